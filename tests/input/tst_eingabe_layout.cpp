// The input window's controls, captions, limits and lists, its loading, resizing and unloading, and
// screenshots of its four tabs.

#include "FakeMainServices.h"
#include "TestOutput.h"
#include "input/EingabeDesign.h"
#include "input/EingabeRules.h"
#include "input/mdiEINGABE.h"

#include "data/ControlArray.h"
#include "data/clsDATEN.h"
#include "pages/CodedLists.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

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

namespace {

// How many characters a box takes when they are typed one by one (the box is emptied first).
int characterLimit(QLineEdit* box, const QString& character = QStringLiteral("x"))
{
    // Text already in the box would use up part of the limit and be counted as taken.
    box->clear();
    // Each insert() passes the box's own limits as typing does. A hundred tries are twice the
    // largest limit tested here, 50, so a box without a limit would show up as 100.
    for (int i = 0; i < 100; ++i)
        box->insert(character);
    // Counted in code points, because text().size() counts UTF-16 units and would report two for
    // each emoji.
    const int taken = int(box->text().toUcs4().size());
    // The box is left empty, so a caller that measures twice or goes on using the window starts
    // from no text.
    box->clear();
    return taken;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven tests
// around each row. So every run has its own directory, template copy and services, and nothing
// entered in one test can reach the next. Tests of a lone window get it from loaded(); those that
// need an MDI area create it themselves and call Form_Load() on it.
class TestEingabeLayout : public QObject
{
    Q_OBJECT

private:
    // Declared before m_main, so it is destroyed after it: the services that opened the copy go
    // first, then the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Windows are built on a reference to this object, so each test must be rid of its windows
    // before cleanup() resets it.
    std::unique_ptr<FakeMainServices> m_main;

    // Returns a window that is loaded but not shown and that the caller owns. Language 3 gives the
    // German captions and 1 the English ones, as languages() checks.
    std::unique_ptr<mdiEINGABE> loaded(int language = 3)
    {
        // Set before the window is built and loaded. The services are shared, so a second call
        // changes the setting while an earlier window still exists.
        m_main->setSPRACHE(language);
        auto window = std::make_unique<mdiEINGABE>(*m_main);
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Form_Load();
        return window;
    }

private slots:
    void init()
    {
        // The directory has to exist first, because the template is copied to its path.
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
    }
    void cleanup()
    {
        // A test whose own checks all passed still fails here if the scripted part of the services
        // recorded something unexpected; the description then says what it was.
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
        // The services are released before the directory, since QTemporaryDir removes its files
        // when it is destroyed.
        m_main.reset();
        m_dir.reset();
    }

    // Every test code has its planned and carried-out check box with its captions, and every named test
    // a right-aligned result box of 12 characters. The further test's boxes have no caption of their own.
    void testControls_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("carriedOut");
        // Planned and carried-out captions are kept apart because they can differ: ATT is written
        // out in the first and shortened in the second.
        const struct
        {
            const char* code;
            const char* planned;
            const char* carriedOut;
        } rows[] = {
            {"SA", "Siebanalyse", "Siebanalyse"},
            {"AR", "Aräometerversuch", "Aräometerversuch"},
            {"ATT", "Atterbergsche Zustandsgrenzen", "Att. Zustandsgrenzen"},
            {"GV", "Glühverlust", "Glühverlust"},
            {"GVD", "Glühverlustdifferenz", "Glühverlustdifferenz"},
            {"TD", "Trockendichte", "Trockendichte"},
            {"WG", "Wassergehalt", "Wassergehalt"},
            {"FD", "Feststoffdichte", "Feststoffdichte"},
            {"LL", "Lockerste Lagerung", "Lockerste Lagerung"},
            {"PV", "Proctorversuch", "Proctorversuch"},
            {"RV", "Rüttelversuch", "Rüttelversuch"},
            {"KSVO", "ohne Wiederbelastung", "ohne Wiederbelastung"},
            {"KSVM", "mit Wiederbelastung", "mit Wiederbelastung"},
            {"ED", "Einaxialer Druckversuch", "Einaxialer Druckversuch"},
            {"RSVEA", "einmaliges Abscheren", "einmaliges Abscheren"},
            {"RSVMA", "mehrmaliges Abscheren", "mehrmaliges Abscheren"},
            {"DAVD", "D - Versuch", "D - Versuch"},
            {"DAVCU", "CU - Versuch", "CU - Versuch"},
            {"DAVUU", "UU - Versuch", "UU - Versuch"},
            {"DLVF", "fallende Druckhöhe", "fallende Druckhöhe"},
            {"DLVK", "konstante Druckhöhe", "konstante Druckhöhe"},
            {"WV", "", ""},
        };
        // The code doubles as the row's name, so a failure names the test code concerned. The
        // captions contain umlauts and are read as UTF-8; the codes are plain ASCII.
        for (const auto& row : rows) {
            QTest::newRow(row.code) << QString::fromLatin1(row.code) << QString::fromUtf8(row.planned)
                                    << QString::fromUtf8(row.carriedOut);
        }
    }
    void testControls()
    {
        QFETCH(QString, code);
        QFETCH(QString, planned);
        QFETCH(QString, carriedOut);
        const auto window = loaded();
        // Index 0 is the planned box and must lie in frame 2, index 1 the carried-out box in frame
        // 3.
        for (int index = 0; index < 2; ++index) {
            QCheckBox* box = window->chk(code, index);
            QVERIFY(box);
            // Both boxes of a code share one object name, such as chkSA, and only the control
            // index tells them apart.
            QCOMPARE(box->objectName(), QStringLiteral("chk") + code);
            QCOMPARE(controlIndex(*box), index);
            QVERIFY(!box->isChecked());
            QVERIFY(window->fraREITER(2 + index)->isAncestorOf(box));
        }
        QCOMPARE(window->chk(code, 0)->text(), planned);
        QCOMPARE(window->chk(code, 1)->text(), carriedOut);
        QLineEdit* result = window->resultBox(code);
        QVERIFY(result);
        QCOMPARE(characterLimit(result), 12);
        // alignment() also holds the vertical flag, so the one bit is tested instead of comparing
        // the whole value.
        QVERIFY(result->alignment() & Qt::AlignRight);
        QVERIFY(result->text().isEmpty());
        QVERIFY(window->fraREITER(3)->isAncestorOf(result));
        QCOMPARE(result->objectName(),
                 code == QLatin1String("WV") ? QStringLiteral("txtWV") : QStringLiteral("txt") + code);
    }

    // The comment's 50 characters are characters: an emoji counts one, typed or read from the table.
    void limitsCountCharacters()
    {
        const auto window = loaded();
        // This character lies outside the basic plane and takes two UTF-16 units, which is what
        // separates counting characters from counting units.
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // Fifty emojis are 100 UTF-16 units. A plain maxLength of 50 would stop after 25 of them.
        QCOMPARE(characterLimit(window->txtKOM(), emoji), 50);
        // "Probe " has 6 characters and the emojis add 44, which makes exactly 50 characters but
        // 94 UTF-16 units. setText() must keep all of it.
        const QString stored = QStringLiteral("Probe ") + emoji.repeated(44);
        window->txtKOM()->setText(stored);
        QCOMPARE(window->txtKOM()->text(), stored);
        QCOMPARE(characterLimit(window->txtKEN(), emoji), 8);
    }

    void limitsAndLists()
    {
        const auto window = loaded();
        QCOMPARE(characterLimit(window->txtKEN()), 8);
        QCOMPARE(characterLimit(window->txtKOM()), 50);
        QCOMPARE(characterLimit(window->txtWV(0)), 30);
        QCOMPARE(characterLimit(window->txtWV(1)), 12);
        for (const QString& name :
             {QStringLiteral("txtBP"), QStringLiteral("txtGB"), QStringLiteral("txtBA"), QStringLiteral("txtTP")})
            QCOMPARE(characterLimit(window->textBox(name)), 15);
        // The parameters of the planned tests have no limit of their own.
        for (const QString& name : {QStringLiteral("txtSIKO"), QStringLiteral("txtEDD"), QStringLiteral("txtDLVFI"),
                                    QStringLiteral("txtDLVKI")}) {
            QVERIFY(window->textBox(name));
            // 32767 is QLineEdit's default. It is read directly because characterLimit() stops at
            // 100 tries and could not show it.
            QCOMPARE(window->textBox(name)->maxLength(), 32767);
            QVERIFY(window->textBox(name)->alignment() & Qt::AlignRight);
            QVERIFY(window->fraREITER(2)->isAncestorOf(window->textBox(name)));
        }
        // The window is compared with the shared lists: each combo box is found as "cbo" plus the
        // column name and must hold the same entries in the same order.
        for (const CodedList& coded : codedLists()) {
            QComboBox* combo = window->comboBox(QStringLiteral("cbo") + coded.column);
            QVERIFY(combo);
            // Without an edit field only an entry of the list can be chosen.
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->currentIndex(), 0);
            // Together with index 0 this requires the first entry of each list to be empty, so a
            // new window shows no choice.
            QCOMPARE(combo->currentText(), QString());
            QCOMPARE(combo->count(), coded.entries.size());
            for (int i = 0; i < combo->count(); ++i)
                QCOMPARE(combo->itemText(i), coded.entries.at(i));
        }
        // The loop above would also pass if a list itself were wrong, as both sides come from it.
        // These literal counts and entries pin the lists down; index 21 is the last of 22.
        QComboBox* ral = window->comboBox(QStringLiteral("cboRAL"));
        QCOMPARE(ral->count(), 22);
        QCOMPARE(ral->itemText(21), QStringLiteral("8028 Terrabraun"));
        QCOMPARE(window->comboBox(QStringLiteral("cboPRG"))->count(), 3);
        QCOMPARE(window->comboBox(QStringLiteral("cboBZ"))->itemText(11), QStringLiteral("fest"));
        QCOMPARE(window->SSTab()->currentIndex(), 0);
        QCOMPARE(window->SSTab()->count(), 4);
        const QStringList tabs{QStringLiteral("Entnahmedaten"), QStringLiteral("Visuelle Beurteilung"),
                               QStringLiteral("Vorges. Lab.versuche"), QStringLiteral("Durchgef. Lab.versuche")};
        for (int tab = 0; tab < 4; ++tab)
            QCOMPARE(window->SSTab()->tabText(tab), tabs.at(tab));
    }

    void groupAndUnitLabels()
    {
        const auto window = loaded();
        const QList<QPair<QString, QString>> groups{
            {QStringLiteral("lblKV"), QStringLiteral("Kornverteilung:")},
            {QStringLiteral("lblKSV"), QStringLiteral("Kompressionsversuch:")},
            {QStringLiteral("lblRSV"), QStringLiteral("Rahmenscherversuch:")},
            {QStringLiteral("lblDAV"), QStringLiteral("Dreiaxialversuch:")},
            {QStringLiteral("lblDLV"), QStringLiteral("Durchlässigkeitsversuch:")},
            {QStringLiteral("lblWV"), QStringLiteral("Weiterer Versuch:")}};
        for (const auto& [name, caption] : groups) {
            // Each group caption stands twice, once among the planned tests in frame 2 and once
            // among the carried-out ones in frame 3.
            for (int index = 0; index < 2; ++index) {
                QLabel* label = window->groupLabel(name, index);
                QVERIFY2(label, qPrintable(name));
                QCOMPARE(label->text(), caption);
                QVERIFY(window->fraREITER(2 + index)->isAncestorOf(label));
            }
        }
        // Finds a label by object name at any depth below the window.
        const auto label = [&](const QString& name) { return window->findChild<QLabel*>(name); };
        QCOMPARE(label(QStringLiteral("lblTPE"))->text(), QStringLiteral("[kN/m²]"));
        QCOMPARE(label(QStringLiteral("lblKOE"))->text(), QStringLiteral("[kN/m²]"));
        QCOMPARE(label(QStringLiteral("lblEDDCM"))->text(), QStringLiteral("[cm]"));
        QCOMPARE(label(QStringLiteral("lblSIKO"))->text(), QStringLiteral("σ"));
        QCOMPARE(label(QStringLiteral("lblMAX1"))->text(), QStringLiteral("max"));
        QCOMPARE(label(QStringLiteral("lblMAX2"))->text(), QStringLiteral("max"));
        // The blank at the end belongs to the caption, and the comparison fails without it.
        QCOMPARE(label(QStringLiteral("lblBP"))->text(), QStringLiteral("Bodenprobe - Kennzeichnung "));
        QVERIFY(label(QStringLiteral("lblBP"))->alignment() & Qt::AlignRight);
        // A subscript stands lower than the letter it belongs to.
        QVERIFY(label(QStringLiteral("lblMAX1"))->geometry().bottom() >
                label(QStringLiteral("lblSIKO"))->geometry().center().y());
    }

    // English changes exactly the identification labels and the grid buttons.
    void languages()
    {
        // Both windows exist side by side, and the captions are read only after the second one is
        // loaded. The German window must therefore keep its texts although the shared language
        // setting has changed.
        const auto german = loaded(3);
        const auto english = loaded(1);
        // Collects the visible texts of a window under keys that are the same in every window, so
        // that two windows can be compared entry by entry.
        const auto captions = [](const mdiEINGABE& window) {
            QMap<QString, QString> all;
            int unnamed = 0;
            for (QWidget* w : window.findChildren<QWidget*>()) {
                // The index follows the slash, as in "cmdH/0" and "cmdH/1". A control without an
                // index keeps the bare slash, as in "lblKEN/".
                QString key = w->objectName() + QLatin1Char('/') +
                              (hasControlIndex(*w) ? QString::number(controlIndex(*w)) : QString());
                // Nameless widgets would overwrite each other under one key. They are numbered in
                // the order findChildren() returns them, which matches between windows built the
                // same way.
                if (w->objectName().isEmpty())
                    key += QString::number(++unnamed);
                // QAbstractButton covers check boxes as well as push buttons. For a combo box the
                // item's position is added to the key, giving one entry per item.
                if (auto* label = qobject_cast<QLabel*>(w))
                    all.insert(key, label->text());
                else if (auto* button = qobject_cast<QAbstractButton*>(w))
                    all.insert(key, button->text());
                else if (auto* combo = qobject_cast<QComboBox*>(w))
                    for (int i = 0; i < combo->count(); ++i)
                        all.insert(key + QString::number(i), combo->itemText(i));
            }
            // Tab captions are asked from the tab control itself and get keys of their own, "tab0"
            // to "tab3".
            for (int tab = 0; tab < window.SSTab()->count(); ++tab)
                all.insert(QStringLiteral("tab%1").arg(tab), window.SSTab()->tabText(tab));
            return all;
        };
        const QMap<QString, QString> de = captions(*german);
        const QMap<QString, QString> en = captions(*english);
        // Checked first, because the loop below walks only the German keys: a control found only
        // in the English window would go unnoticed there.
        QCOMPARE(en.keys(), de.keys());
        QStringList changed;
        for (auto it = de.cbegin(); it != de.cend(); ++it)
            if (en.value(it.key()) != it.value())
                changed.append(it.key() + QStringLiteral(" -> ") + en.value(it.key()));
        changed.sort();
        // The whole list is compared, so one caption too many in English fails just like a missing
        // one.
        QCOMPARE(changed, (QStringList{QStringLiteral("cmdH/0 -> Insert row"), QStringLiteral("cmdH/1 -> Insert row"),
                                       QStringLiteral("cmdW/0 -> Remove row"), QStringLiteral("cmdW/1 -> Remove row"),
                                       QStringLiteral("lblKEN/ -> File"), QStringLiteral("lblKOM/ -> comment")}));
        QCOMPARE(german->lblKEN()->text(), QStringLiteral("Datensatz"));
        QCOMPARE(german->cmdW(1)->text(), QStringLiteral("Zeile entfernen"));
        // Any other language keeps the German design.
        const auto other = loaded(7);
        QCOMPARE(captions(*other), de);
    }

    // Widths are in twips. Less the 11985 of the tab control and halved, they give left edges of
    // 1507.5, 255 and -1492.5.
    void resize_data()
    {
        QTest::addColumn<double>("innerWidth");
        QTest::newRow("wide") << 15000.0;
        QTest::newRow("design") << 12495.0;
        QTest::newRow("narrower than the tab control") << 9000.0;
    }
    void resize()
    {
        QFETCH(double, innerWidth);
        // The rule is checked on its own first, without a window. With 615 as the third argument
        // the expected tops are 922.5, which is 1.5 times 615, and 215.25, which is 0.35 times it,
        // whatever the width.
        const auto placement = EingabeRules::Form_Resize(false, innerWidth, 615, 11985);
        QVERIFY(placement);
        QCOMPARE(placement->tabTop, 922.5);
        QCOMPARE(placement->frameTop, 215.25);
        // In the narrow row this is negative: the tab control stays centred and sticks out equally
        // on both sides.
        QCOMPARE(placement->tabLeft, (innerWidth - 11985) / 2);
        QCOMPARE(placement->frameLeft, placement->tabLeft);
        // With true as the first argument there is no placement at all, so the caller has nothing
        // to move.
        QVERIFY(!EingabeRules::Form_Resize(true, innerWidth, 615, 11985));

        const auto window = loaded();
        window->resize(Twips::toPixelsX(window.get(), innerWidth), 700);
        // Called by hand because the window is never shown, and Qt holds back the resize event of
        // a hidden widget.
        window->Form_Resize();
        // The expected value goes through the same conversion from twips to pixels, so rounding
        // cannot make the two differ.
        QCOMPARE(window->SSTab()->x(), Twips::toPixelsX(window.get(), placement->tabLeft));
        QCOMPARE(window->SSTab()->y(), Twips::toPixelsY(window.get(), 922.5));
        QCOMPARE(window->fraKEN()->x(), window->SSTab()->x());
        QCOMPARE(window->fraKEN()->y(), Twips::toPixelsY(window.get(), 215.25));
        // No size is changed.
        QCOMPARE(window->SSTab()->width(), Twips::toPixelsX(window.get(), 11985));
    }

    // Minimised in the MDI area nothing moves; restored, the tab control is centred again.
    void minimiseAndRestore()
    {
        QMdiArea area;
        area.resize(1100, 800);
        // Not taken from loaded(): addSubWindow() hands the window to the area, which deletes it
        // at the end of the test, before cleanup() releases the services.
        auto* window = new mdiEINGABE(*m_main);
        window->Form_Load();
        QMdiSubWindow* sub = area.addSubWindow(window);
        area.show();
        sub->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QPoint before = window->SSTab()->pos();
        // One pixel of tolerance, since halving whole pixels and converting from twips can round
        // differently.
        QVERIFY(qAbs(before.x() - (window->width() - window->SSTab()->width()) / 2) <= 1);
        sub->showMinimized();
        QCoreApplication::processEvents();
        QCOMPARE(window->SSTab()->pos(), before);
        // The area shrinks while the window is minimised. The position must still not change until
        // the window is restored.
        area.resize(900, 700);
        QCoreApplication::processEvents();
        QCOMPARE(window->SSTab()->pos(), before);
        sub->showMaximized();
        QCoreApplication::processEvents();
        // Measured against the window's present width, so keeping the position from before the
        // area shrank would fail.
        QVERIFY(qAbs(window->SSTab()->x() - (window->width() - window->SSTab()->width()) / 2) <= 1);
        QCOMPARE(window->fraKEN()->x(), window->SSTab()->x());
    }

    // Unloading keeps nothing: the next window is empty, on tab 0, with fresh grids.
    void unloadAndShowAgain()
    {
        QMdiArea area;
        area.resize(1000, 760);
        area.show();
        // The QPointer turns null when the window is destroyed, which is how the test sees that
        // closing really deleted it.
        QPointer<mdiEINGABE> first = new mdiEINGABE(*m_main);
        first->Form_Load();
        area.addSubWindow(first)->showMaximized();
        // One change of each kind follows, in a text box, a list, a check box, the current tab and
        // a grid cell, so that anything carried over shows in the second window.
        first->txtKEN()->setText(QStringLiteral("P1"));
        first->comboBox(QStringLiteral("cboRAL"))->setCurrentIndex(5);
        first->chk(QStringLiteral("SA"), 0)->setChecked(true);
        first->SSTab()->setCurrentIndex(2);
        FlexGrid(first->msgFLX(0)).setTextMatrix(1, 1, QStringLiteral("100"));
        area.closeAllSubWindows();
        QCoreApplication::processEvents();
        // Deletion after closing is deferred to the event loop, so this keeps processing events
        // until the pointer is null or the time runs out.
        QTRY_VERIFY(!first);

        // Built on the same services and the same template copy as the first window, so only the
        // unloading can account for the empty state.
        auto* second = new mdiEINGABE(*m_main);
        second->Form_Load();
        area.addSubWindow(second)->showMaximized();
        QCOMPARE(second->txtKEN()->text(), QString());
        QCOMPARE(second->comboBox(QStringLiteral("cboRAL"))->currentIndex(), 0);
        QVERIFY(!second->chk(QStringLiteral("SA"), 0)->isChecked());
        QCOMPARE(second->SSTab()->currentIndex(), 0);
        // A fresh grid has two rows, and the cell (1, 1) filled in the first window is empty
        // again.
        QCOMPARE(FlexGrid(second->msgFLX(0)).Rows(), 2);
        QCOMPARE(FlexGrid(second->msgFLX(0)).TextMatrix(1, 1), QString());
        QVERIFY(second->daten(1));
        QCOMPARE(second->daten(5)->ETABELLE(), QStringLiteral("E5"));
    }

    void screenshots()
    {
        QMdiArea area;
        // A fixed size keeps the pictures of different runs comparable.
        area.resize(960, 720);
        auto* window = new mdiEINGABE(*m_main);
        window->Form_Load();
        QMdiSubWindow* sub = area.addSubWindow(window);
        area.show();
        sub->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        for (int tab = 0; tab < 4; ++tab) {
            window->SSTab()->setCurrentIndex(tab);
            // Lets the newly chosen tab lay itself out and paint before the area is grabbed.
            QCoreApplication::processEvents();
            const QString file = test::testOutputDir() + QStringLiteral("/eingabe_tab%1.png").arg(tab);
            // Only the saving is checked. The pictures, eingabe_tab0.png to eingabe_tab3.png, are
            // not compared with anything.
            QVERIFY(area.grab().save(file));
        }
    }
};

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEingabeLayout)
#include "tst_eingabe_layout.moc"
