// The commands installed on the main window.

#include "ProgramFixture.h"
#include "StandInPages.h"

#include "frame/frmANZEIGEN.h"
#include "frame/frmMAIN.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// The started program on a developer-mode suite with every command installed.
struct Fixture : ProgramFixture
{
    Fixture() : ProgramFixture(developerSuite()) {}

    void loadPage(const QString& name) { main->mdiArea()->addSubWindow(new StandInPage(name))->show(); }
};

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    // Panel 10 opens the page list over the pages loaded now, owned by the main window; a second click
    // brings the same list forward.
    void panel10ShowsThePageList()
    {
        Fixture f;
        QVERIFY(f.start());
        f.loadPage(QStringLiteral("mdiSEITE1"));
        f.loadPage(QStringLiteral("mdiESEITE1"));

        f.main->stbMAIN_PanelClick(10);
        frmANZEIGEN* list = frmANZEIGEN::loaded(*f.main);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->parentWidget(), f.main.get());
        QCOMPARE(list->rules().count(), 2);

        f.main->stbMAIN_PanelClick(10);
        QCOMPARE(frmANZEIGEN::loaded(*f.main), list);
        QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
