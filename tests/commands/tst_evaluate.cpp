// The Evaluate menu and the commands that build the input page and the result page of the active sample.

#include "ProgramFixture.h"
#include "TestOutput.h"

#include "commands/EvaluateMenu.h"
#include "commands/PageBuildingCommands.h"
#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "pages/PageBuilder.h"
#include "pages/SinglePageDescriptor.h"
#include "pages/SingleSamplePage.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Drives the Evaluate menu and its click handlers on a started main window and checks what they
// leave behind in item states, database rows, message boxes, the busy display and the shown pages.
// A test builds its own Fixture, fills [E1] with samples and [A1] with their BONEU values, then
// opens the menu, triggers an item, or calls a handler directly with PageBuildingParts whose load
// or evaluate step it replaces. Samples must be in the tables before the menu opens, because
// opening it reads them and may add rows. The order of this list fixes the digit positions in the
// state strings: "10001" means mnuEINGABEGRAFIK and mnuNEUBERECHNEN are on and the three between
// are off.
const QStringList menuItems = {QStringLiteral("mnuEINGABEGRAFIK"), QStringLiteral("mnuBERECHNEN"),
                               QStringLiteral("mnuMBERECHNEN"), QStringLiteral("mnuFBERECHNEN"),
                               QStringLiteral("mnuNEUBERECHNEN")};

// The started main window on a developer suite with empty sample tables.
struct Fixture : ProgramFixture
{
    // The locale is that of the session. Tests that compare German titles or texts rely on the
    // de_DE default.
    explicit Fixture(const SuiteFixture::Options& options = developerSuite(),
                     const QString& locale = QStringLiteral("de_DE"))
        : ProgramFixture(options, locale)
    {
        QVERIFY(start());
    }

    // The main window's own connection, so rows written by a test are the ones the menu handlers
    // read.
    Connection& db() { return *main->cnnX(); }

    // KOM is derived from the name: "B1" gives "Probe B1". Several samples may be added as active,
    // which is how the multi-sample cases are set up.
    void addSample(int id, const QString& ken, bool active)
    {
        db().execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
                     {Variant(std::int32_t(id)), Variant(ken), Variant(QStringLiteral("Probe ") + ken),
                      Variant(std::int32_t(active ? 1 : 0))});
    }
    // One statement switches the wanted sample on and every other row off, record 0 included. With
    // 1 and 2 active, activate(2) leaves only 2. An id without a row would leave no sample active.
    void activate(int id)
    {
        db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=CASE WHEN [ID]=? THEN 1 ELSE 0 END"),
                     {Variant(std::int32_t(id))});
    }
    // Adds a row without replacing an earlier one, so calling it twice with the same id gives the
    // sample two rows. The value is a Variant so that a test can also store null.
    void addA1(int id, const Variant& boneu)
    {
        db().execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,?)"),
                     {Variant(std::int32_t(id)), boneu});
    }
    int count(const QString& sql, const QList<Variant>& values = {}) { return db().scalar(sql, values).toLong(); }
    // BONEU of the sample's A1 rows, in row order ("1", "0", "" for an empty value).
    QStringList boneu(int id)
    {
        QStringList values;
        // A sample without rows gives an empty list, while a row with an empty value gives a list
        // of one empty string. Joined to text both become "", so a test that must tell them apart
        // has to compare the lists.
        RecordSet rows(db(), QStringLiteral("SELECT [BONEU] FROM [A1] WHERE [ID]=?"), {Variant(std::int32_t(id))});
        for (; !rows.atEnd(); rows.moveNext()) {
            const Variant v = rows.field(0);
            // Null is tested before toBool() so that an empty value stays distinct from a stored
            // false.
            values << (v.isNull() ? QString() : v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return values;
    }

    // What the user sees when the menu drops down: the items' states, "1" on, "0" off, in menu order.
    QString openMenu()
    {
        QMenu* menu = main->menu(QStringLiteral("mnuAUSWERTEN"));
        // popup() returns without waiting for a choice, unlike exec(), and QMenu announces that it
        // is about to show before it appears. The item states set at that moment remain after
        // hide(), so they can be read afterwards.
        menu->popup(QPoint(0, 0));
        menu->hide();
        return states();
    }
    // Reads the items as they stand, without opening the menu, and so without refreshing them.
    QString states() const
    {
        QString result;
        for (const QString& item : menuItems)
            result += main->menuItem(item)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return result;
    }

    SingleSamplePage* page(const QString& name) { return findSingleSamplePage(*main->mdiArea(), name); }
    // Null when no subwindow is active, and also when the active one holds something other than a
    // single-sample page, such as the start screen.
    SingleSamplePage* activePage()
    {
        QMdiSubWindow* window = main->mdiArea()->activeSubWindow();
        return window ? qobject_cast<SingleSamplePage*>(window->widget()) : nullptr;
    }

    // The state every build ends in, whichever way it ended.
    void verifyIdle()
    {
        // Undoes-check for each part of the busy display: the window disabled, the bar shown and
        // advanced, the hourglass set. Qt keeps override cursors on a stack, so a single set
        // without its matching restore would leave overrideCursor() non-null here.
        QVERIFY(main->isEnabled());
        QVERIFY(!main->pgbBERECHNEN().isVisible());
        QCOMPARE(main->pgbBERECHNEN().value(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }
    // After a build that showed its page.
    void verifyBuilt(const QString& name)
    {
        verifyIdle();
        // The built page must be the active one, not merely loaded, since two pages can be loaded
        // at the same time.
        SingleSamplePage* shown = activePage();
        QVERIFY(shown);
        QCOMPARE(shown->windowName(), name);
        QVERIFY(shown->isVisible());
        QVERIFY(qobject_cast<QMdiSubWindow*>(shown->parentWidget())->isMaximized());
        for (int n = 10; n <= 15; ++n) {
            // isVisibleTo() asks whether the panel would show whenever the main window does, so
            // the result does not depend on the state of the window itself. The panel number is
            // the failure message, because the loop would otherwise not tell which one failed.
            QVERIFY2(main->panel(n)->isVisibleTo(main.get()), qPrintable(QString::number(n)));
            QCOMPARE(main->panel(n)->bevel(), StatusPanel::Bevel::Raised);
        }
        // A shown page counts as a change to be saved and locks mnuDATEI, while mnuAUSWERTEN and
        // mnuEXTRAS stay usable for building further pages.
        QVERIFY(main->GEAENDERT());
        QVERIFY(!main->menuItem(QStringLiteral("mnuDATEI"))->isEnabled());
        QVERIFY(main->menuItem(QStringLiteral("mnuAUSWERTEN"))->isEnabled());
        QVERIFY(main->menuItem(QStringLiteral("mnuEXTRAS"))->isEnabled());
        QVERIFY2(!boxes.unexpected(), qPrintable(boxes.unexpectedDescription()));
    }
};

// Replaces only the load step and keeps the other standard parts. A test can thus watch the load
// or make it fail while the handler around it runs as usual.
PageBuildingParts withLoad(std::function<PageWindow&(frmMAIN&, const SinglePageDescriptor&)> load)
{
    PageBuildingParts parts = PageBuildingParts::standard();
    parts.loadPage = std::move(load);
    return parts;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name without the ending, which then runs
// once per row.
class tst_Evaluate : public QObject
{
    Q_OBJECT

private slots:
    void menuStatesFollowTheActiveSamples_data();
    void menuStatesFollowTheActiveSamples();
    void dataLayerBoxInTheSessionsLanguage_data();
    void dataLayerBoxInTheSessionsLanguage();
    void multiSampleRecordIsMadeOnceAndAgainAfterSelect();
    void emptyBoneuCountsAsEvaluated();
    void menuFailureTitlesItsBoxAndCancelKeepsNoHourglass();
    void buildsShowTheirPageWithTheBusyDisplay_data();
    void buildsShowTheirPageWithTheBusyDisplay();
    void calculateFirstMakesTheRowAgainAndMarksItEvaluated();
    void calculateFirstStopsWhenTheEvaluationFails();
    void failedLoadLeavesTheMainWindowUsable_data();
    void failedLoadLeavesTheMainWindowUsable();
    void buildingAgainShowsTheActiveSample();
    void pageKeysWorkAfterTheShownPageIsBuiltAgain_data();
    void pageKeysWorkAfterTheShownPageIsBuiltAgain();
    void menusOfTheRealMainWindowShowBothPagesOfTheDemoSample();
};

void tst_Evaluate::dataLayerBoxInTheSessionsLanguage_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("locale"); // the process locale when the box comes
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Session and process locale are crossed in both rows. If they were equal, a text taken from
    // the wrong one would pass unnoticed.
    QTest::newRow("English session, German locale") << "en_US"
                                                    << "de_DE"
                                                    << "VB-Error: 3000\r\nThe field \"AKT\" does not exist."
                                                    << "&Evaluate";
    QTest::newRow("German session, English locale") << "de_DE"
                                                    << "en_US"
                                                    << "VB-Error: 3000\r\nDas Feld \"AKT\" existiert nicht."
                                                    << "&Auswerten";
}

// What the database refuses reaches the box in the session's language, not the process locale's.
void tst_Evaluate::dataLayerBoxInTheSessionsLanguage()
{
    QFETCH(QString, session);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Fixture f(ProgramFixture::developerSuite(), session);
    // With the column renamed, the table is still there but the menu's query names a field that
    // does not exist, which gives the data layer's own message with the field name in it.
    f.db().execute(QStringLiteral("ALTER TABLE [E1] RENAME COLUMN [AKT] TO [AKTIV]"));
    // Set only after the fixture has started, so that the session has its language already and the
    // process locale differs from it when the box comes.
    QLocale::setDefault(QLocale(locale));
    f.boxes.queueMessage(MsgResult::Ok);
    f.openMenu();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    // One answer was queued, and one box must have used it.
    QCOMPARE(f.boxes.messages().size(), 1);
    QCOMPARE(f.boxes.lastMessage().text, text);
    QCOMPARE(f.boxes.lastMessage().title, title);
}

void tst_Evaluate::menuStatesFollowTheActiveSamples_data()
{
    QTest::addColumn<QList<int>>("active");
    // 1 and 0 are stored as true and false in the row of sample 1; sample 2 gets no row in any
    // case.
    QTest::addColumn<int>("storedBoneu"); // -1 no A1 row
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("boneuAfter");

    // Items in menu order: Eingabegrafik, Berechnen, MBerechnen, FBerechnen, Neuberechnen.
    QTest::newRow("no active sample") << QList<int>{} << -1 << "00000"
                                      << "";
    // The row missing before is there with "1" afterwards: opening the menu creates it as not yet
    // evaluated. The states therefore equal those of the next case, where the row was stored with
    // 1 from the start.
    QTest::newRow("one without A1 row") << QList<int>{1} << -1 << "10001"
                                        << "1";
    QTest::newRow("one not yet evaluated") << QList<int>{1} << 1 << "10001"
                                           << "1";
    QTest::newRow("one evaluated") << QList<int>{1} << 0 << "11001"
                                   << "0";
    // With two active samples only mnuMBERECHNEN is on, although sample 1 is already evaluated.
    // Its "0" must survive the opening.
    QTest::newRow("two") << QList<int>{1, 2} << 0 << "00100"
                         << "0";
}

void tst_Evaluate::menuStatesFollowTheActiveSamples()
{
    QFETCH(QList<int>, active);
    QFETCH(int, storedBoneu);
    QFETCH(QString, states);
    QFETCH(QString, boneuAfter);

    Fixture f;
    f.addSample(1, QStringLiteral("B1"), active.contains(1));
    f.addSample(2, QStringLiteral("B2"), active.contains(2));
    if (storedBoneu >= 0)
        f.addA1(1, Variant(storedBoneu == 1));

    QCOMPARE(f.openMenu(), states);
    QCOMPARE(f.boneu(1).join(QLatin1Char(',')), boneuAfter);
    // Record 0 stands for the joint evaluation. It must appear in both tables from two active
    // samples on, and in neither with one or none.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0")), active.size() >= 2 ? 1 : 0);
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM [A1] WHERE [ID]=0")), active.size() >= 2 ? 1 : 0);
    // Opening the menu changes nothing the user would have to save.
    QVERIFY(!f.main->GEAENDERT());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.boxes.messages().isEmpty());
}

void tst_Evaluate::multiSampleRecordIsMadeOnceAndAgainAfterSelect()
{
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addSample(2, QStringLiteral("B2"), true);
    QCOMPARE(f.openMenu(), QStringLiteral("00100"));
    // The second opening must find the record made by the first; a second insert would show as a
    // recordCount() of 2 below.
    QCOMPARE(f.openMenu(), QStringLiteral("00100"));
    RecordSet record(f.db(), QStringLiteral("SELECT [KEN],[KOM],[AKT] FROM [E1] WHERE [ID]=0"));
    QCOMPARE(record.recordCount(), 1);
    QCOMPARE(record.field(0).toString(), QStringLiteral("M"));
    QCOMPARE(record.field(1).toString(), QStringLiteral("Mehrfachauswertung"));
    QCOMPARE(record.field(2).toLong(), 0);
    record.close();
    // Like a sample's new row, the row of record 0 starts as not yet evaluated.
    QCOMPARE(f.boneu(0), QStringList({QStringLiteral("1")}));

    // Calculate Multiple has run (BONEU false), then Select removed the record: it comes back with the same
    // values while the evaluation state of record 0 stays.
    f.db().execute(QStringLiteral("UPDATE [A1] SET [BONEU]=0 WHERE [ID]=0"));
    // Only the [E1] row goes; the [A1] row with BONEU 0 stays. The next opening must restore the
    // first without resetting the second to 1.
    f.db().execute(QStringLiteral("DELETE FROM [E1] WHERE [ID]=0"));
    QCOMPARE(f.openMenu(), QStringLiteral("00100"));
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0 AND [KEN]='M'")), 1);
    QCOMPARE(f.boneu(0), QStringList({QStringLiteral("0")}));

    // Back to one sample: the single-sample items again.
    f.activate(2);
    // Sample 2 had no [A1] row until now, so this opening makes one with "1" and the states are
    // "10001", not "11001".
    QCOMPARE(f.openMenu(), QStringLiteral("10001"));
    QCOMPARE(f.boneu(2), QStringList({QStringLiteral("1")}));
}

void tst_Evaluate::emptyBoneuCountsAsEvaluated()
{
    // A project database from elsewhere may hold A1 rows without a value; the table of this one refuses
    // them, so the test gives it a table that takes them.
    Fixture f;
    f.db().execute(QStringLiteral("DROP TABLE [A1]"));
    // The same two columns, but BONEU without NOT NULL, so that the null row below can be
    // inserted.
    f.db().execute(QStringLiteral("CREATE TABLE [A1] ([ID] INTEGER NOT NULL, [BONEU] INTEGER)"));
    f.addSample(1, QStringLiteral("B1"), true);
    f.addA1(1, Variant::null());
    QCOMPARE(f.openMenu(), QStringLiteral("11001"));
    // One empty string means the row is still there, still null and still single: the menu treats
    // it as evaluated without writing a value into it.
    QCOMPARE(f.boneu(1), QStringList({QString()}));
}

void tst_Evaluate::menuFailureTitlesItsBoxAndCancelKeepsNoHourglass()
{
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    // [E1] stays readable, so the handler still finds the one active sample and fails only when it
    // turns to the evaluation state.
    f.db().execute(QStringLiteral("DROP TABLE [A1]"));

    // OK goes on after the failed query: the items after it are still set.
    f.boxes.queueMessage(MsgResult::Ok);
    f.main->menuItem(QStringLiteral("mnuMBERECHNEN"))->setEnabled(true);
    f.openMenu();
    // After OK the handler goes on and may run into the missing table again, so more than one box
    // is accepted and only the first is examined.
    QVERIFY(f.boxes.messages().size() >= 1);
    QCOMPARE(f.boxes.messages().first().title, QStringLiteral("&Auswerten"));
    QVERIFY2(f.boxes.messages().first().text.startsWith(QStringLiteral("VB-Error: ")),
             qPrintable(f.boxes.messages().first().text));
    QCOMPARE(f.boxes.messages().first().buttons, MsgButtons::OkCancel);
    QCOMPARE(f.boxes.messages().first().icon, MsgIcon::Warning);

    // Cancel ends the handler where it failed, and leaves no hourglass behind.
    f.boxes.clear();
    // The boxes were cleared just before, so the count below covers this second opening alone.
    f.boxes.queueMessage(MsgResult::Cancel);
    // Switched on by hand because one active sample would normally switch it off. Finding it still
    // on after Cancel shows that the handler stopped before reaching this item.
    f.main->menuItem(QStringLiteral("mnuMBERECHNEN"))->setEnabled(true);
    f.openMenu();
    QVERIFY2(f.boxes.messages().size() == 1, qPrintable(f.boxes.messageTexts().join(QLatin1Char('|'))));
    QVERIFY(f.main->menuItem(QStringLiteral("mnuEINGABEGRAFIK"))->isEnabled());
    QVERIFY(f.main->menuItem(QStringLiteral("mnuMBERECHNEN"))->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.boxes.unexpected());
}

void tst_Evaluate::buildsShowTheirPageWithTheBusyDisplay_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");
    QTest::newRow("Eingabegrafik") << "mnuEINGABEGRAFIK"
                                   << "mdiESEITE1";
    QTest::newRow("Berechnen") << "mnuBERECHNEN"
                               << "mdiSEITE1";
}

void tst_Evaluate::buildsShowTheirPageWithTheBusyDisplay()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addA1(1, Variant(false));
    QCOMPARE(f.openMenu(), QStringLiteral("11001"));
    // Set to the opposite of what verifyBuilt() expects, so that Raised on panel 14 must come from
    // the build and not from the state before it.
    f.main->panel(14)->setBevel(StatusPanel::Bevel::Inset);

    // What the user sees while the page is built: hourglass, main window and bar as the load finds them.
    bool enabledWhileLoading = true;
    // The three flags start with the values that fail the checks below, so a load that is never
    // called cannot pass.
    bool barWhileLoading = false;
    bool hourglassWhileLoading = false;
    // Records the state at the moment of loading, then hands over to the standard load so that a
    // real page results. The local variables are captured by reference, which holds because the
    // handler calls this before it returns.
    PageBuildingParts parts = withLoad([&](frmMAIN& main, const SinglePageDescriptor& descriptor) -> PageWindow& {
        enabledWhileLoading = main.isEnabled();
        barWhileLoading = main.pgbBERECHNEN().isVisible();
        hourglassWhileLoading = QApplication::overrideCursor() != nullptr;
        return PageBuildingParts::standard().loadPage(main, descriptor);
    });
    // Taken before the click so that the comparison measures this build alone: it must add exactly
    // 1500 to the waiting counted by the environment.
    const qint64 waitedBefore = f.env.waitedMilliseconds();
    // Called directly, because triggering the menu item offers no way to pass the changed parts.
    if (item == QLatin1String("mnuEINGABEGRAFIK"))
        mnuEINGABEGRAFIK_Click(*f.main, parts);
    else
        mnuBERECHNEN_Click(*f.main, parts);

    QVERIFY(!enabledWhileLoading);
    QVERIFY(barWhileLoading);
    QVERIFY(hourglassWhileLoading);
    f.verifyBuilt(page);
    QCOMPARE(f.env.waitedMilliseconds() - waitedBefore, 1500);
    QCOMPARE(f.page(page)->sample().KEN, QStringLiteral("B1"));

    // Built again for the same sample: the page already shown comes forward unchanged.
    SingleSamplePage* first = f.page(page);
    f.main->menuItem(item)->trigger();
    QCOMPARE(f.page(page), first);
    f.verifyBuilt(page);
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 2); // the start screen and the page
}

void tst_Evaluate::calculateFirstMakesTheRowAgainAndMarksItEvaluated()
{
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addSample(2, QStringLiteral("B2"), false);
    // Two rows of the sample (left by an older version) and one of another sample.
    f.addA1(1, Variant(false));
    f.addA1(1, Variant(false));
    f.addA1(2, Variant(false));

    QStringList duringEvaluation;
    PageBuildingParts parts = PageBuildingParts::standard();
    // Looks into the table in the middle of the handler. Sample 1 goes from two rows with 0, to a
    // single row with 1 during the evaluation, to that row with 0 after the build. The row of
    // sample 2 must stay as it was.
    parts.evaluate = [&](frmMAIN& main) {
        duringEvaluation = f.boneu(1);
        return PageBuildingParts::standard().evaluate(main);
    };
    mnuNEUBERECHNEN_Click(*f.main, parts);

    QCOMPARE(duringEvaluation, QStringList({QStringLiteral("1")}));
    f.verifyBuilt(QStringLiteral("mdiSEITE1"));
    QCOMPARE(f.boneu(1), QStringList({QStringLiteral("0")}));
    QCOMPARE(f.boneu(2), QStringList({QStringLiteral("0")}));
    // Measured from the fixture's start, with no earlier value subtracted: a single build has run
    // in this test.
    QCOMPARE(f.env.waitedMilliseconds(), 1500);
    // With BONEU now 0, mnuBERECHNEN is offered as well.
    QCOMPARE(f.openMenu(), QStringLiteral("11001"));
}

void tst_Evaluate::calculateFirstStopsWhenTheEvaluationFails()
{
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    QCOMPARE(f.openMenu(), QStringLiteral("10001"));
    PageBuildingParts parts = PageBuildingParts::standard();
    // Reports failure by its return value and throws nothing, so no box is expected, and an
    // unexpected one fails the test at the end.
    parts.evaluate = [](frmMAIN&) { return false; };
    mnuNEUBERECHNEN_Click(*f.main, parts);
    f.verifyIdle();
    // A failed evaluation must end the handler before the load: no page, nothing to save, mnuDATEI
    // still on, and BONEU still 1.
    QVERIFY(!f.page(QStringLiteral("mdiSEITE1")));
    QVERIFY(!f.main->GEAENDERT());
    QCOMPARE(f.boneu(1), QStringList({QStringLiteral("1")}));
    QVERIFY(f.main->menuItem(QStringLiteral("mnuDATEI"))->isEnabled());
    // The next opening offers Calculate First again, not Calculate.
    QCOMPARE(f.openMenu(), QStringLiteral("10001"));
    QVERIFY(!f.boxes.unexpected());
}

void tst_Evaluate::failedLoadLeavesTheMainWindowUsable_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    // Stored as int and turned back into MsgResult in the test, which spares the enum a metatype
    // declaration for the data table.
    QTest::addColumn<int>("answer");
    QTest::newRow("Eingabegrafik, Cancel") << "mnuEINGABEGRAFIK"
                                           << "&Eingabegrafik" << int(MsgResult::Cancel);
    QTest::newRow("Berechnen, Cancel") << "mnuBERECHNEN"
                                       << "&Berechnen" << int(MsgResult::Cancel);
    QTest::newRow("Neuberechnen, Cancel") << "mnuNEUBERECHNEN"
                                          << "&Neuberechnen" << int(MsgResult::Cancel);
    // OK means going on after the error, but without a page there is nothing to show, so the same
    // idle state is expected as after Cancel.
    QTest::newRow("Berechnen, OK") << "mnuBERECHNEN"
                                   << "&Berechnen" << int(MsgResult::Ok);
}

void tst_Evaluate::failedLoadLeavesTheMainWindowUsable()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(int, answer);
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addA1(1, Variant(false));
    // Throws in place of returning a page. The box must show the error's number and text,
    // "VB-Error: 3000" and the message on the next line, under the caption of the chosen item.
    PageBuildingParts parts = withLoad([](frmMAIN&, const SinglePageDescriptor&) -> PageWindow& {
        throw VbError(ErrorNumber::Database, QStringLiteral("Die Tabelle G0 ist gesperrt."));
    });
    f.boxes.queueMessage(MsgResult(answer));
    if (item == QLatin1String("mnuEINGABEGRAFIK"))
        mnuEINGABEGRAFIK_Click(*f.main, parts);
    else if (item == QLatin1String("mnuBERECHNEN"))
        mnuBERECHNEN_Click(*f.main, parts);
    else
        mnuNEUBERECHNEN_Click(*f.main, parts);

    QCOMPARE(f.boxes.messages().size(), 1);
    QCOMPARE(f.boxes.lastMessage().title, title);
    QCOMPARE(f.boxes.lastMessage().text, QStringLiteral("VB-Error: 3000\r\nDie Tabelle G0 ist gesperrt."));
    f.verifyIdle();
    QVERIFY(!f.activePage());
    // The main window takes input: the menu opens and a build goes through. (Calculate First has made the
    // sample's row anew before the load failed, so it must be built first again.)
    QCOMPARE(f.openMenu(),
             item == QLatin1String("mnuNEUBERECHNEN") ? QStringLiteral("10001") : QStringLiteral("11001"));
    // Switched on first, so that verifyBuilt() finds it off only if this build switched it off.
    f.main->menuItem(QStringLiteral("mnuDATEI"))->setEnabled(true);
    // Uses the standard parts this time. The direct call does not depend on the item being
    // enabled, so it also serves the mnuNEUBERECHNEN case, where mnuBERECHNEN is off at this
    // point.
    mnuBERECHNEN_Click(*f.main);
    f.verifyBuilt(QStringLiteral("mdiSEITE1"));
}

void tst_Evaluate::buildingAgainShowsTheActiveSample()
{
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addSample(2, QStringLiteral("B2"), false);
    f.addA1(1, Variant(false));
    f.addA1(2, Variant(false));
    mnuEINGABEGRAFIK_Click(*f.main);
    mnuBERECHNEN_Click(*f.main);
    QCOMPARE(f.page(QStringLiteral("mdiESEITE1"))->sample().KEN, QStringLiteral("B1"));
    QCOMPARE(f.page(QStringLiteral("mdiSEITE1"))->sample().KEN, QStringLiteral("B1"));

    // Another sample made active while the pages are still loaded: both show it when built again.
    f.activate(2);
    // The two pages are built again one after the other, and each is checked while it is the
    // active one.
    mnuBERECHNEN_Click(*f.main);
    f.verifyBuilt(QStringLiteral("mdiSEITE1"));
    QCOMPARE(f.activePage()->sample().KEN, QStringLiteral("B2"));
    mnuEINGABEGRAFIK_Click(*f.main);
    f.verifyBuilt(QStringLiteral("mdiESEITE1"));
    QCOMPARE(f.activePage()->sample().KEN, QStringLiteral("B2"));
    // The start screen and the two pages: changing the sample must not open further windows.
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 3);
}

// Calculate or Graphics of Input Data chosen while its page is already shown: the page's keys work
// at once afterwards, pressed as the user presses them (to whatever has the keyboard focus).
void tst_Evaluate::pageKeysWorkAfterTheShownPageIsBuiltAgain_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The active page after the key; "" no page left, "print" the printer dialog asked for.
    QTest::addColumn<QString>("after");
    const QString input = QStringLiteral("mnuEINGABEGRAFIK");
    const QString result = QStringLiteral("mnuBERECHNEN");
    // The page keys lead from one page to the other, so both must be loaded before the key is
    // pressed.
    QTest::newRow("Berechnen, PageDown") << result << int(Qt::Key_PageDown) << 0 << QStringLiteral("mdiESEITE1");
    QTest::newRow("Eingabegrafik, PageUp") << input << int(Qt::Key_PageUp) << 0 << QStringLiteral("mdiSEITE1");
    // Both pages are loaded when Esc is pressed, and none may remain.
    QTest::newRow("Berechnen, Esc") << result << int(Qt::Key_Escape) << 0 << QString();
    QTest::newRow("Eingabegrafik, Ctrl+P")
        << input << int(Qt::Key_P) << int(Qt::ControlModifier) << QStringLiteral("print");
}

void tst_Evaluate::pageKeysWorkAfterTheShownPageIsBuiltAgain()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    Fixture f;
    f.addSample(1, QStringLiteral("B1"), true);
    f.addA1(1, Variant(false));
    f.main->activateWindow();
    // The window system activates a window with a delay, and without an active window there is no
    // keyboard focus for the key to reach.
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    // Chosen from the menu, which gives the keys back to the main window as it closes.
    const auto choose = [&f](const QString& name) {
        f.openMenu();
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        QVERIFY(f.main->menuItem(name)->isEnabled());
        f.main->menuItem(name)->trigger();
    };
    // Three choices prepare the case: the other page, so that PageDown and PageUp have somewhere
    // to go, then the page under test, then the same page once more while it is already shown.
    choose(item == QLatin1String("mnuBERECHNEN") ? QStringLiteral("mnuEINGABEGRAFIK") : QStringLiteral("mnuBERECHNEN"));
    choose(item);
    const QString page = f.activePage()->windowName();
    choose(item);
    f.verifyBuilt(page);

    // Queued before the key, because the printer dialog is asked for while keyClick() is still
    // running. The cancel answer ends the request without printing.
    if (after == QLatin1String("print"))
        f.boxes.queuePrinterCancel();
    // Sent to the native window and not to the page widget, so that Qt delivers it to whatever has
    // the focus. A key sent straight to the page would work even if the rebuild had left the focus
    // elsewhere.
    QTest::keyClick(f.main->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.boxes.unexpectedDescription()));
    if (after == QLatin1String("print")) {
        QCOMPARE(f.boxes.printRequests().size(), 1);
    } else if (after.isEmpty()) {
        QVERIFY(f.main->loadedPages().isEmpty());
    } else {
        QVERIFY(f.activePage());
        QCOMPARE(f.activePage()->windowName(), after);
    }
}

void tst_Evaluate::menusOfTheRealMainWindowShowBothPagesOfTheDemoSample()
{
    // Default options in place of the developer suite with its empty tables, so the demo's own
    // samples are present.
    Fixture f(SuiteFixture::Options{});
    // A fixed size gives the saved pictures the same dimensions on each run; the events are
    // processed so that the layout has settled before the menu opens.
    f.main->resize(1280, 1000);
    QApplication::processEvents();
    QMenu* menu = f.main->menu(QStringLiteral("mnuAUSWERTEN"));

    // The demo's active sample as the user meets it: Calculate only once it has been built first.
    f.openMenu();
    // Either starting state of the demo sample is accepted. If it still has to be evaluated, this
    // first build is what makes mnuBERECHNEN available further down.
    if (!f.main->menuItem(QStringLiteral("mnuBERECHNEN"))->isEnabled()) {
        f.main->menuItem(QStringLiteral("mnuNEUBERECHNEN"))->trigger();
        f.verifyBuilt(QStringLiteral("mdiSEITE1"));
    }

    // The item is triggered while the menu is still open, unlike in openMenu(), where the menu is
    // closed before anything is chosen.
    menu->popup(QPoint(0, 0));
    QVERIFY(f.main->menuItem(QStringLiteral("mnuEINGABEGRAFIK"))->isEnabled());
    f.main->menuItem(QStringLiteral("mnuEINGABEGRAFIK"))->trigger();
    menu->hide();
    f.verifyBuilt(QStringLiteral("mdiESEITE1"));
    QCOMPARE(f.activePage()->sample().KEN, SuiteFixture::activeDemoSample());
    // Lets pending paint and layout events run, so that the picture shows the finished page.
    QApplication::processEvents();
    f.main->grab().save(testOutputDir() + QStringLiteral("/evaluate_eingabegrafik.png"));

    // Opened again so that the states are refreshed after the previous build.
    menu->popup(QPoint(0, 0));
    QVERIFY(f.main->menuItem(QStringLiteral("mnuBERECHNEN"))->isEnabled());
    f.main->menuItem(QStringLiteral("mnuBERECHNEN"))->trigger();
    menu->hide();
    f.verifyBuilt(QStringLiteral("mdiSEITE1"));
    QCOMPARE(f.activePage()->sample().KEN, SuiteFixture::activeDemoSample());
    QApplication::processEvents();
    f.main->grab().save(testOutputDir() + QStringLiteral("/evaluate_berechnen.png"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Evaluate)
#include "tst_evaluate.moc"
