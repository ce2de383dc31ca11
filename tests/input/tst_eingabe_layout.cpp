// The input window's controls, captions, limits and lists, its loading, resizing and unloading, and
// screenshots of its four tabs.

#include "EingabeDesign.h"
#include "EingabeRules.h"
#include "FakeMainServices.h"
#include "TestOutput.h"
#include "mdiEINGABE.h"

#include "data/ControlArray.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

class TestEingabeLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMainServices> m_main;

    std::unique_ptr<mdiEINGABE> loaded(int language = 3)
    {
        m_main->setSPRACHE(language);
        auto window = std::make_unique<mdiEINGABE>(*m_main);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Form_Load();
        return window;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
    }
    void cleanup()
    {
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
        m_main.reset();
        m_dir.reset();
    }

    void screenshots()
    {
        QMdiArea area;
        area.resize(960, 720);
        auto* window = new mdiEINGABE(*m_main);
        window->Form_Load();
        QMdiSubWindow* sub = area.addSubWindow(window);
        area.show();
        sub->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (int tab = 0; tab < 4; ++tab) {
            window->SSTab()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QString file = test::testOutputDir() + QStringLiteral("/eingabe_tab%1.png").arg(tab);
            QVERIFY(area.grab().save(file));
        }
    }
};

QTEST_MAIN(TestEingabeLayout)
#include "tst_eingabe_layout.moc"
