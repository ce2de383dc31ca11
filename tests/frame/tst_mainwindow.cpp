// The main window's state, menus and status bar.

#include "StandInPages.h"
#include "SuiteFixture.h"
#include "TestOutput.h"
#include "frame/PanelStatusBar.h"
#include "frame/frmINFO.h"
#include "frame/frmMAIN.h"
#include "frame/mdiAUTOSTART.h"

#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/ScriptedDialogService.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using namespace plova;
using namespace plova::test;

namespace {

// Drives a real main window through its start-up, menus, status bar panels and MDI children and
// compares what it shows with fixed tables. Each test builds its own Fixture, which sets up a
// suite folder, a test environment and scripted boxes before the window, so no state passes from
// one test to the next. MDIForm_Load() is the turning point: language, captions, panel visibility,
// start screen and database connection are checked after it, while other tests look at the bare
// window before it. A message box the code will open has to be queued beforehand, because the
// script answers it.
struct ItemRow
{
    // The object name is the key for every lookup. A name beginning with mnuTRENN marks a
    // separator, for which the remaining columns are not compared.
    const char* name;
    const char* german;
    const char* english;
    // Not unique, 30 stands in several rows, so it cannot serve as a key for finding an item.
    int helpContext;
    // The item's own flag, not that of the menu around it: mnuTEXT is true here although
    // mnuWERKZEUGE, the menu that holds it, is false.
    bool enabled;
};

// Every menu item in display order: German and English caption, help context, enabled at start.
const ItemRow MenuTable[] = {
    {"mnuDATEI", "&Datei", "&File", 0, true},
    {"mnuNEU", "&Neu", "&New", 11, true},
    {"mnuOEFFNEN", "&Öffnen", "&Open", 12, true},
    {"mnuAUSWAHL", "&Auswahl", "&Select", 13, true},
    {"mnuTRENN0", "", "", 0, true},
    {"mnuEXPIMP", "&Export-Import", "&Export-Import", 14, true},
    {"mnuEXPINF", "Export-&Inf.system", "Export-&Inf.system", 0, false},
    {"mnuLOESCHEN", "&Löschen", "&Delete", 16, true},
    {"mnuSCHLIESSEN", "&Schließen", "&Done", 17, true},
    {"mnuTRENN1", "", "", 0, true},
    {"mnuSPEICHERN", "&Speichern", "&Save", 18, true},
    {"mnuBEENDEN", "&Beenden", "&Quit", 19, true},
    {"mnuAUSWERTEN", "&Auswerten", "&Evaluate", 20, true},
    {"mnuEINGABEGRAFIK", "&Eingabegrafik", "&Graphics of Input Data", 21, false},
    {"mnuBERECHNEN", "&Berechnen", "&Calculate", 22, true},
    {"mnuMBERECHNEN", "&MBerechnen", "Calculate &Multiple", 23, false},
    {"mnuFBERECHNEN", "&FBerechnen", "Calculate &Next", 24, false},
    {"mnuNEUBERECHNEN", "&Neuberechnen", "Calculate &First", 25, true},
    {"mnuEXTRAS", "E&xtras", "Tools", 30, true},
    {"mnuVVORGABEN", "&Vorgaben", "Preset Data", 30, false},
    {"mnuVEVORGABEN", "&Elektronikvorgaben", "Preset Electronic Data", 32, false},
    {"mnuTRENN2", "", "", 0, true},
    {"mnuWERKZEUGE", "&Werkzeuge", "Grafic Tools", 33, false},
    {"mnuTEXT", "&Text", "Text", 30, true},
    {"mnuPOLYGON", "&Polygon", "Polygon", 30, true},
    {"mnuKREIS", "&Kreisbogen", "Circle", 30, true},
    {"mnuKOMPRIMIEREN", "&Komprimieren", "Compact Database", 34, true},
    {"mnuFRAGEZEICHEN", "&?", "&?", 0, true},
    {"mnuHILFE", "&Hilfe", "Help", 0, true},
    {"mnuREADME", "&ReadMe", "&ReadMe", 42, true},
    {"mnuHINWEISE", "Hin&weise", "Hin&weise", 43, true},
    {"mnuTRENN4", "", "", 0, true},
    {"mnuINFO", "&Info", "&Info", 44, true},
};

// A row carries no panel number. Its position gives it: index 0 is panel 8 and index 7 is panel
// 15, so rows must not be reordered or left out.
struct PanelRow
{
    const char* german;
    const char* english;
    const char* tipGerman;
    const char* tipEnglish;
    // In twips, 1440 to the inch, and therefore compared with widthTwips() and not with the pixel
    // width.
    int width;
};

// The command panels 8 to 15.
const PanelRow CommandPanels[] = {
    {"OK", "OK", "Eingabedaten speichern", "Save input-data", 1300},
    {"Abbrechen", "Cancel", "Eingabedaten verwerfen", "Discard input-data", 1300},
    {"Anzeigen", "Show", "Ausgabeseite anzeigen", "Show another page", 1300},
    {"Drucken", "Print", "Ausgabeseite drucken", "Print loaded pages", 1300},
    {"Kopie", "Copy", "Bildschirmkopie speichern", "Save Screenshot", 1300},
    {"Word", "Word", "Ausgabeseite in ein Word-Dokument übertragen", "Send current page to word", 1300},
    {"AutoCAD", "AutoCAD", "Ausgabeseite in eine AutoCAD-Zeichnung übertragen", "Send current page to AutoCAD", 1300},
    {"Schließen", "Close", "Zurück zum Startbildschirm", "Back to the front window", 1300},
};

// Writes one row into the sample table. A null Variant for the comment stores no comment at all,
// which the panel test needs as a case of its own. The window shows such a row only if it was
// there before MDIForm_Load() or after a call of DATENSATZANZEIGE().
void addSample(Connection& db, int id, const QString& ken, const Variant& kom, bool active)
{
    // The values are bound by position, so their order has to follow the column list; the active
    // flag goes in as the integer 1 or 0.
    db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
               {Variant(std::int32_t(id)), Variant(ken), kom, Variant(std::int32_t(active ? 1 : 0))});
}

// Without the demo samples the table starts empty, so tests can number their own rows from 1 and a
// fresh window shows "-" as its active sample.
SuiteFixture::Options developerSuite()
{
    SuiteFixture::Options options;
    options.developerMode = true;
    options.demoSamples = false;
    return options;
}

// A main window on a developer-mode suite with empty sample tables, with scripted boxes.
struct Fixture
{
    // Members are destroyed in reverse order, so the window goes first, while the boxes, the
    // environment and the suite folder it was built on still exist.
    SuiteFixture suite{developerSuite()};
    Environment env = Environment::forTests();
    ScriptedDialogService boxes;
    // Held by pointer because the window may be built only after the constructor body has prepared
    // the environment.
    std::unique_ptr<frmMAIN> main;

    // The locale decides the language that start-up picks; tests that do not care about it get
    // German.
    explicit Fixture(const QString& locale = QStringLiteral("de_DE"))
    {
        // The environment has to know the suite and the locale before the window is constructed
        // from it.
        suite.configure(env);
        env.setLocale(QLocale(locale));
        main = std::make_unique<frmMAIN>(env, boxes);
    }

    QString unexpected() const { return boxes.unexpectedDescription(); }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a slot with the rows
// of the slot of the same name ending in _data.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuCaptions_data();
    void menuCaptions();
    void menuOrderAndSeparators();
    void commandPanels_data();
    void commandPanels();
    void panelsAtStart();
    void mouseDownInsetsCommandPanelAndWaits();
    void everyMouseButtonPressesAndClicks_data();
    void everyMouseButtonPressesAndClicks();
    void clickRunsCommandPanelsOnly();
    void menuCommandsRunWhenChosen();
    void loadedWindowsAreTheMdiPages();
    void activeSamplesPanel_data();
    void activeSamplesPanel();
    void workingCopyPathCreatesTheUsersFolder();
    void databasePathWithoutValueIsEmpty();
    void fixedStateAndLocaleItems();
    void progressBarBeforeAndAfterStartScreen();
    void infoShowsTheAboutBox();
    void screenshot();
};

void TestMainWindow::menuCaptions_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << "de_DE" << false;
    QTest::newRow("English") << "en_US" << true;
}

// Walks the whole table once per language. A failed QVERIFY2 prints the item's name, so the row at
// fault can be told from the output.
void TestMainWindow::menuCaptions()
{
    QFETCH(QString, locale);
    QFETCH(bool, english);
    Fixture f(locale);
    // The language is settled here: a window that has not been loaded reports 0 for SPRACHE().
    QVERIFY(f.main->MDIForm_Load().running);
    // Checked before the captions, so that a box nobody queued is reported with its own text and
    // not as some later mismatch.
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(f.main->SPRACHE(), english ? 1 : 3);
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Brinnow"));

    for (const ItemRow& row : MenuTable) {
        const QString name = QString::fromLatin1(row.name);
        QAction* item = f.main->menuItem(name);
        // Must come before the first use of the pointer; on failure the macro leaves the test, so
        // a missing item cannot be dereferenced.
        QVERIFY2(item, row.name);
        QCOMPARE(item->objectName(), name);
        if (name.startsWith(QLatin1String("mnuTRENN"))) {
            QVERIFY(item->isSeparator());
            continue;
        }
        // The table holds UTF-8. Read as Latin-1, the two bytes of "Ö" in "&Öffnen" would become
        // two characters and the comparison would fail.
        const QString expected = QString::fromUtf8(english ? row.english : row.german);
        QCOMPARE(item->text(), expected);
        QCOMPARE(f.main->caption(name), expected);
        QCOMPARE(frmMAIN::helpContext(item), row.helpContext);
        QVERIFY2(item->isEnabled() == row.enabled, row.name);
        QVERIFY(item->shortcut().isEmpty());
        // Only items that open a submenu have a QMenu. Its title is a second copy of the caption
        // and has to change language along with the action.
        if (QMenu* menu = f.main->menu(name))
            QCOMPARE(menu->title(), expected);
    }
}

// Compares object names and not captions, so the result does not depend on the language. The
// window is not loaded here, which shows that the structure stands once it is constructed.
void TestMainWindow::menuOrderAndSeparators()
{
    Fixture f;
    QStringList titles;
    for (QAction* action : f.main->menuBar()->actions())
        titles << action->objectName();
    QCOMPARE(titles, QStringList({"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS", "mnuFRAGEZEICHEN"}));

    QStringList file;
    for (QAction* action : f.main->menu(QStringLiteral("mnuDATEI"))->actions())
        file << action->objectName();
    QCOMPARE(file, QStringList({"mnuNEU", "mnuOEFFNEN", "mnuAUSWAHL", "mnuTRENN0", "mnuEXPIMP", "mnuEXPINF",
                                "mnuLOESCHEN", "mnuSCHLIESSEN", "mnuTRENN1", "mnuSPEICHERN", "mnuBEENDEN"}));
    QStringList tools;
    for (QAction* action : f.main->menu(QStringLiteral("mnuWERKZEUGE"))->actions())
        tools << action->objectName();
    QCOMPARE(tools, QStringList({"mnuTEXT", "mnuPOLYGON", "mnuKREIS"}));
    // The compaction item comes after the tools submenu and closes the menu.
    QCOMPARE(f.main->menu(QStringLiteral("mnuEXTRAS"))->actions().last()->objectName(),
             QStringLiteral("mnuKOMPRIMIEREN"));

    // Nothing beyond the table.
    QSet<QString> names;
    // The search is recursive and so reaches the items of nested menus too. Separators count as
    // well, since each has a name of its own.
    for (const QAction* action : f.main->findChildren<QAction*>())
        if (action->objectName().startsWith(QLatin1String("mnu")))
            names.insert(action->objectName());
    // Comparing the number is enough: menuCaptions() finds each table name in the window, so an
    // equal count means that there is no further item.
    QCOMPARE(names.size(), int(std::size(MenuTable)));
}

void TestMainWindow::commandPanels_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << "de_DE" << false;
    QTest::newRow("English") << "en_GB" << true;
}

// The captions are compared after start-up, which sets them in the chosen language. The panels
// need not be visible for this.
void TestMainWindow::commandPanels()
{
    QFETCH(QString, locale);
    QFETCH(bool, english);
    Fixture f(locale);
    QVERIFY(f.main->MDIForm_Load().running);
    QCOMPARE(f.main->stbMAIN()->count(), 15);
    for (int n = 8; n <= 15; ++n) {
        // Panels count from 1 and the table from 0: panel 11 reads CommandPanels[3], the row
        // "Drucken".
        const PanelRow& row = CommandPanels[n - 8];
        StatusPanel* p = f.main->panel(n);
        QCOMPARE(p->text(), QString::fromUtf8(english ? row.english : row.german));
        QCOMPARE(p->toolTipText(), QString::fromUtf8(english ? row.tipEnglish : row.tipGerman));
        QCOMPARE(p->widthTwips(), row.width);
    }
}

// Looks at the same panels twice, before and after start-up, to show which texts are only
// placeholders: panel 4 goes from "Programm" to "PLOVA" and panel 6 from "Datensatz" to "-".
void TestMainWindow::panelsAtStart()
{
    Fixture f;
    // Before the start-up: the design texts.
    const char* design[] = {"Projektspfad\\", "Projekt", "/", "Programm", "/", "Datensatz", ""};
    // Widths in twips as designed. They are read before start-up, since panel 7 is stretched once
    // the window is laid out.
    const int widths[] = {1395, 795, 180, 1170, 180, 1125, 6880};
    for (int n = 1; n <= 7; ++n) {
        QCOMPARE(f.main->panel(n)->text(), QString::fromLatin1(design[n - 1]));
        QCOMPARE(f.main->panel(n)->toolTipText(), QString());
        QCOMPARE(f.main->panel(n)->widthTwips(), widths[n - 1]);
    }
    QVERIFY(f.main->MDIForm_Load().running);
    // isVisible() is true only while every ancestor is shown too, so this also proves that
    // start-up has shown the window.
    for (int n = 1; n <= 7; ++n)
        QVERIFY2(f.main->panel(n)->isVisible(), qPrintable(QString::number(n)));
    for (int n = 8; n <= 15; ++n)
        QVERIFY2(!f.main->panel(n)->isVisible(), qPrintable(QString::number(n)));
    // Panel 7 takes up what the others leave.
    QVERIFY(f.main->panel(7)->width() > f.main->panel(6)->width());
    QCOMPARE(f.main->panel(4)->text(), QStringLiteral("PLOVA"));
    QCOMPARE(f.main->panel(4)->toolTipText(), QStringLiteral("Sarnel"));
    // The dash stands for no active sample, as the fixture's table is empty.
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("-"));
}

// Follows one click through its two halves: the press insets the panel and waits, the release runs
// the command and raises the panel. The variants after it cover a double click, a release outside
// and a panel without a command.
void TestMainWindow::mouseDownInsetsCommandPanelAndWaits()
{
    Fixture f;
    QVERIFY(f.main->MDIForm_Load().running);
    StatusPanel* print = f.main->panel(11);
    // Start-up leaves panels 8 to 15 hidden, so the panel is shown before it gets mouse events.
    print->show();
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);

    QList<StatusPanel::Bevel> seen;
    // The command records the bevel at the moment it runs, so the list gives both the number of
    // runs and the look during each.
    f.main->setPanelCommand(Panel::Print, [&] { seen << print->bevel(); });
    // The counter runs on from start-up, so only the difference belongs to the press.
    const qint64 before = f.env.waitedMilliseconds();
    QTest::mousePress(print, Qt::LeftButton);
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Inset);
    // The whole wait lies in the press: the button has not been released yet.
    QCOMPARE(f.env.waitedMilliseconds() - before, 250);
    QTest::mouseRelease(print, Qt::LeftButton);
    // The command ran with the pressed look; afterwards the panel stands raised again.
    QCOMPARE(seen, QList<StatusPanel::Bevel>{StatusPanel::Bevel::Inset});
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);

    // A double click runs the command once; a press that ends away from the panel runs nothing and
    // leaves it raised.
    seen.clear();
    const QPointF inside(print->rect().center());
    QTest::mouseClick(print, Qt::LeftButton);
    // Qt reports a double click as press, release, double click, release. mouseClick() sent the
    // first two and these hand-made events are the other two. The double-click event has the left
    // button held, the release has none.
    QMouseEvent second(QEvent::MouseButtonDblClick, inside, print->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(print, &second);
    QMouseEvent up(QEvent::MouseButtonRelease, inside, print->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(print, &up);
    // The first release ran the command and the one after the double click did not, otherwise the
    // size would be 2.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);
    QTest::mousePress(print, Qt::LeftButton);
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Inset);
    // The point is in the panel's own coordinates, five pixels left of and above its corner. The
    // count stays at 1 from the double click.
    QTest::mouseRelease(print, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);

    // An information panel keeps its bevel.
    QTest::mousePress(f.main->panel(2), Qt::LeftButton);
    QCOMPARE(f.main->panel(2)->bevel(), StatusPanel::Bevel::Inset);
    QTest::mouseRelease(f.main->panel(2), Qt::LeftButton);
    QCOMPARE(f.main->panel(2)->bevel(), StatusPanel::Bevel::Inset);
}

void TestMainWindow::everyMouseButtonPressesAndClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// The release only counts when it is of the button that went down, whichever that is.
void TestMainWindow::everyMouseButtonPressesAndClicks()
{
    QFETCH(Qt::MouseButton, button);
    Fixture f;
    QVERIFY(f.main->MDIForm_Load().running);
    StatusPanel* close = f.main->panel(15);
    close->show();
    QList<StatusPanel::Bevel> seen;
    f.main->setPanelCommand(Panel::ClosePages, [&] { seen << close->bevel(); });

    const qint64 before = f.env.waitedMilliseconds();
    QTest::mousePress(close, button);
    QCOMPARE(close->bevel(), StatusPanel::Bevel::Inset);
    QCOMPARE(f.env.waitedMilliseconds() - before, 250);
    // Another button going up meanwhile is no click.
    QTest::mouseRelease(close, button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton);
    // While left is held the other button is right; while right or middle is held it is left. The
    // panel goes on waiting for its own button.
    QVERIFY(seen.isEmpty());
    QTest::mouseRelease(close, button);
    QCOMPARE(seen, QList<StatusPanel::Bevel>{StatusPanel::Bevel::Inset});
    QCOMPARE(close->bevel(), StatusPanel::Bevel::Raised);
}

// Calls the click handler directly, without mouse events, so it needs neither a loaded window nor
// a visible panel.
void TestMainWindow::clickRunsCommandPanelsOnly()
{
    Fixture f;
    QList<int> ran;
    // The number is captured by value because the loop variable has moved on by the time a command
    // runs.
    for (int n = 8; n <= 15; ++n)
        f.main->setPanelCommand(Panel(n), [&ran, n] { ran << n; });
    // A command for a panel that runs none is a fault of the program and fails at once.
    for (int n : {0, 1, 6, 7, 16})
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, f.main->setPanelCommand(Panel(n), [] {}));
    for (int n = 1; n <= 15; ++n) {
        // Each panel starts inset, so a raised one afterwards was raised by the handler and one
        // still inset was left alone.
        f.main->panel(n)->setBevel(StatusPanel::Bevel::Inset);
        f.main->stbMAIN_PanelClick(Panel(n));
    }
    // Each command panel ran once and in click order; clicks on panels 1 to 7 added nothing.
    QCOMPARE(ran, QList<int>({8, 9, 10, 11, 12, 13, 14, 15}));
    for (int n = 8; n <= 15; ++n)
        QCOMPARE(f.main->panel(n)->bevel(), StatusPanel::Bevel::Raised);
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(f.main->panel(n)->bevel(), StatusPanel::Bevel::Inset);

    // A panel without a command runs nothing and still stands raised; a command's escaped error
    // shows the error box instead of leaving the event.
    Fixture g;
    // A second window is needed because the first has a command on each of the panels 8 to 15.
    g.main->panel(14)->setBevel(StatusPanel::Bevel::Inset);
    g.main->stbMAIN_PanelClick(Panel::NoAction);
    QCOMPARE(g.main->panel(14)->bevel(), StatusPanel::Bevel::Raised);
    g.main->setPanelCommand(Panel::ScreenCopy, [] { throw VbError(ErrorNumber::PathNotFound); });
    // The answer has to be queued before the click, since the error box opens inside the handler.
    g.boxes.queueMessage(MsgResult::Ok);
    g.main->stbMAIN_PanelClick(Panel::ScreenCopy);
    QCOMPARE(g.boxes.messages().size(), 1);
    QVERIFY(g.boxes.lastMessage().text.startsWith(QStringLiteral("VB-Error: 76\r\n")));
}

void TestMainWindow::menuCommandsRunWhenChosen()
{
    Fixture f;
    QStringList ran;
    f.main->setMenuCommand(QStringLiteral("mnuAUSWAHL"), [&] { ran << QStringLiteral("first"); });
    f.main->setMenuCommand(QStringLiteral("mnuAUSWAHL"), [&] { ran << QStringLiteral("second"); });
    // trigger() takes the same path as a user's choice and does nothing on a disabled action, so
    // the items used here must be enabled.
    f.main->menuItem(QStringLiteral("mnuAUSWAHL"))->trigger();
    // Installing again replaces the command.
    QCOMPARE(ran, QStringList{QStringLiteral("second")});
    // A misspelt item fails at once instead of leaving the menu item without its command.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.main->setMenuCommand(QStringLiteral("mnuAUSWAL"), [] {}));
    // Not only near misses are refused but also a name that resembles no item.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.main->setMenuCommand(QStringLiteral("mnuGIBTSNICHT"), [] {}));

    // A menu command that throws ends in the same error box as a panel command; the exception does
    // not come out of trigger().
    f.main->setMenuCommand(QStringLiteral("mnuLOESCHEN"), [] { throw VbError(ErrorNumber::PathNotFound); });
    f.boxes.queueMessage(MsgResult::Ok);
    f.main->menuItem(QStringLiteral("mnuLOESCHEN"))->trigger();
    QCOMPARE(f.boxes.messages().size(), 1);
    QVERIFY(f.boxes.lastMessage().text.startsWith(QStringLiteral("VB-Error: 76\r\n")));
}

// The pages are the MDI children whose widget is a page, in load order, hidden ones included; the
// active child is named by its page name, other children by their object name.
void TestMainWindow::loadedWindowsAreTheMdiPages()
{
    Fixture f;
    QVERIFY(f.main->MDIForm_Load().running);
    QMdiArea* area = f.main->mdiArea();
    // The calls go through the interface and not through frmMAIN, as other code that asks for the
    // loaded windows would make them.
    LoadedWindows& windows = *f.main;
    // Asks anew on each call, so every comparison sees the windows as they are at that point.
    auto names = [&] {
        QStringList list;
        for (PageWindow* page : windows.loadedPages())
            list << page->windowName();
        return list;
    };
    // The start screen is already an MDI child here, but it is no page and so does not appear.
    QCOMPARE(names(), QStringList());

    // The area takes ownership of the subwindow and the subwindow of the page, so neither is
    // deleted by the test at its end.
    QMdiSubWindow* result = area->addSubWindow(new StandInPage(QStringLiteral("mdiSEITE1")));
    result->show();
    QMdiSubWindow* input = area->addSubWindow(new StandInPage(QStringLiteral("mdiESEITE1")));
    input->show();
    // Set explicitly so that the test does not depend on which window show() activates.
    area->setActiveSubWindow(input);
    QCOMPARE(names(), QStringList({QStringLiteral("mdiSEITE1"), QStringLiteral("mdiESEITE1")}));
    QCOMPARE(windows.activeWindowName(), QStringLiteral("mdiESEITE1"));

    area->setActiveSubWindow(result);
    // The other window is activated first, so hiding this one does not decide which is active.
    input->hide();
    QCOMPARE(names(), QStringList({QStringLiteral("mdiSEITE1"), QStringLiteral("mdiESEITE1")}));
    QCOMPARE(windows.activeWindowName(), QStringLiteral("mdiSEITE1"));

    // Deleting the subwindow takes its page along and removes both from the area.
    delete result;
    QCOMPARE(names(), QStringList{QStringLiteral("mdiESEITE1")});
    // The list is in order of creation, so its first entry is the start screen that start-up added
    // before the two pages.
    area->setActiveSubWindow(area->subWindowList().constFirst());
    QCOMPARE(windows.activeWindowName(), QStringLiteral("mdiAUTOSTART"));
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
}

void TestMainWindow::activeSamplesPanel_data()
{
    QTest::addColumn<QStringList>("kens");
    QTest::addColumn<QStringList>("koms"); // "<null>" for no comment
    // The three lists run in parallel: entry i of each describes the same sample.
    QTest::addColumn<QList<bool>>("active");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("none active") << QStringList{"B1", "B2"} << QStringList{"Lehm", "Sand"} << QList<bool>{false, false}
                                 << "-"
                                 << "";
    QTest::newRow("empty table") << QStringList{} << QStringList{} << QList<bool>{} << "-"
                                 << "";
    QTest::newRow("one with comment") << QStringList{"B1", "B2"} << QStringList{"Lehm", "Sand"}
                                      << QList<bool>{true, false} << "B1"
                                      << "Lehm";
    QTest::newRow("one without comment") << QStringList{"B1"} << QStringList{"<null>"} << QList<bool>{true} << "B1"
                                         << "";
    // The rows go in as B3, B1, B2, X9 with numbers 1 to 4. X9 is inactive, and the others must
    // come out sorted by name and not by number: "B1,..." on the panel and "B1, B2, B3" in its
    // tooltip.
    QTest::newRow("several, sorted") << QStringList{"B3", "B1", "B2", "X9"}
                                     << QStringList{"Ton", "Lehm", "Sand", "Kies"}
                                     << QList<bool>{true, true, true, false} << "B1,..."
                                     << "B1, B2, B3";
}

// The tooltip changes its meaning with the count: for one active sample it is the comment, for
// several the list of names, and for none it is empty.
void TestMainWindow::activeSamplesPanel()
{
    QFETCH(QStringList, kens);
    QFETCH(QStringList, koms);
    QFETCH(QList<bool>, active);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    Fixture f;
    {
        // The inner block releases this connection before the window opens its own.
        auto project = f.suite.openProject();
        for (int i = 0; i < kens.size(); ++i)
            addSample(*project, i + 1, kens[i], koms[i] == "<null>" ? Variant::null() : Variant(koms[i]), active[i]);
    }
    QVERIFY(f.main->MDIForm_Load().running);
    QCOMPARE(f.main->panel(6)->text(), text);
    QCOMPARE(f.main->panel(6)->toolTipText(), tooltip);

    // A later change of the active samples shows after the next refresh.
    f.main->cnnX()->execute(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
    // The update went past the window, which does not watch the table, so the panel keeps the old
    // sample until this call.
    f.main->DATENSATZANZEIGE();
    QCOMPARE(f.main->panel(6)->text(), QStringLiteral("-"));
    QCOMPARE(f.main->panel(6)->toolTipText(), QString());
}

// Asking for the path has a side effect: it creates the folders leading to the file, but not the
// file.
void TestMainWindow::workingCopyPathCreatesTheUsersFolder()
{
    Fixture f;
    // Set after the window was built, so the name is read from the environment when asked and not
    // kept from construction.
    f.env.setUserName(QStringLiteral("LABUSER"));
    const QString users = f.suite.suiteFolder() + QStringLiteral("/BENUTZER");
    const QString copy = users + QStringLiteral("/LABUSER/PLOVA.mdb");
    // Not even the parent folder exists yet, so the call has to create two levels.
    QVERIFY(!QFileInfo::exists(users));
    QCOMPARE(f.main->BENUTZER(), QStringLiteral("LABUSER"));
    QCOMPARE(f.main->XMDBPFAD(), copy);
    QVERIFY(QFileInfo(users + QStringLiteral("/LABUSER")).isDir());
    QVERIFY(!QFileInfo::exists(copy));
    // Asking again with both folders present gives the same path.
    QCOMPARE(f.main->XMDBPFAD(), copy);
}

// The second window has an environment of its own and shares only the suite, so the value it reads
// must have been stored there and not in the first window.
void TestMainWindow::databasePathWithoutValueIsEmpty()
{
    Fixture f;
    QCOMPARE(f.main->DATENBANKPFAD(), QString());
    f.main->setDATENBANKPFAD(QStringLiteral("/srv/lab/db"));
    QCOMPARE(f.main->DATENBANKPFAD(), QStringLiteral("/srv/lab/db"));
    Environment other = Environment::forTests();
    f.suite.configure(other);
    frmMAIN again(other, f.boxes);
    QCOMPARE(again.DATENBANKPFAD(), QStringLiteral("/srv/lab/db"));
}

// Reads a window that was never loaded: no language, no connection, nothing changed.
void TestMainWindow::fixedStateAndLocaleItems()
{
    // Swiss German is a useful case because its decimal sign is a point, unlike in the German of
    // Germany.
    Fixture f(QStringLiteral("de_CH"));
    QCOMPARE(f.main->EBOINF(), false);
    QCOMPARE(f.main->SPRACHE(), 0);
    QCOMPARE(f.main->tag(), QString());
    QCOMPARE(f.main->GEAENDERT(), false);
    QCOMPARE(f.main->RUECKKEHR(), false);
    QVERIFY(!f.main->cnnX());
    QCOMPARE(f.main->LANDESEINSTELLUNG(0, 0x59), QStringLiteral("de"));
    QCOMPARE(f.main->LANDESEINSTELLUNG(0, 0x0E), QStringLiteral("."));
    // An item number the function does not cover gives an empty string and no error.
    QCOMPARE(f.main->LANDESEINSTELLUNG(0, 0x1234), QString());
    f.main->setTag(QStringLiteral("O"));
    QCOMPARE(f.main->tag(), QStringLiteral("O"));
    // Without a working connection the refresh fails into its caller's error box.
    QVERIFY_THROWS_EXCEPTION(VbError, f.main->DATENSATZANZEIGE());
}

// The indicator can be used before the widget that draws it exists: the 30 set early is handed to
// the start screen's bar, and from then on both show the same value.
void TestMainWindow::progressBarBeforeAndAfterStartScreen()
{
    Fixture f;
    ProgressIndicator& bar = f.main->pgbBERECHNEN();
    QCOMPARE(bar.maximum(), 100);
    QVERIFY(!bar.isVisible());
    bar.setValue(30);
    QVERIFY(f.main->MDIForm_Load().running);
    QProgressBar* widget = f.main->startScreen()->pgbBERECHNEN();
    QCOMPARE(widget->value(), 30);
    // isHidden() reads the widget's own flag, whereas isVisible() would also be false if a parent
    // were not shown.
    QVERIFY(widget->isHidden());
    bar.setVisible(true);
    bar.setValue(70);
    QVERIFY(!widget->isHidden());
    QCOMPARE(widget->value(), 70);
    QCOMPARE(bar.value(), 70);
    bar.setVisible(false);
    QVERIFY(widget->isHidden());
}

void TestMainWindow::infoShowsTheAboutBox()
{
    Fixture f(QStringLiteral("en_US"));
    QVERIFY(f.main->MDIForm_Load().running);
    QString title;
    QString version;
    // The values are copied out of the box and compared after it has closed, since a failing macro
    // inside the lambda would only leave the lambda.
    bool owned = false;
    // The box is modal: read it and close it from inside its own event loop.
    QTimer::singleShot(0, [&] {
        // The cast gives null when no modal window is open or when it is of another type.
        auto* info = qobject_cast<frmINFO*>(QApplication::activeModalWidget());
        if (!info)
            return;
        title = info->windowTitle();
        version = info->lblINFO(4)->text();
        owned = info->parentWidget() == f.main.get();
        // Ends the box's event loop and thereby lets the trigger() below return.
        info->cmdSCHLIESSEN()->click();
    });
    // Does not return until the box is closed, which is why the timer is armed first.
    f.main->menuItem(QStringLiteral("mnuINFO"))->trigger();
    QCOMPARE(title, QStringLiteral("Info of PLOVA"));
    QCOMPARE(version, QStringLiteral("Version February 2003"));
    QVERIFY(owned);
    QVERIFY(!QApplication::activeModalWidget());
}

// Writes a picture for a person to look at. Its content is not compared; the test only requires
// that it can be saved.
void TestMainWindow::screenshot()
{
    Fixture f;
    {
        auto project = f.suite.openProject();
        addSample(*project, 1, QStringLiteral("B1"), Variant("Lehm"), true);
        addSample(*project, 2, QStringLiteral("B2"), Variant("Sand"), true);
    }
    // Resized before start-up, so the start screen is laid out at this size from the beginning.
    f.main->resize(1280, 900);
    QVERIFY(f.main->MDIForm_Load().running);
    // Lets pending layout and paint events run before the window is grabbed.
    QTest::qWait(50);
    QVERIFY(f.main->startScreen());
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(f.main->mdiArea()->subWindowList().first()->isMaximized());
    QVERIFY(f.main->grab().save(QDir(testOutputDir()).filePath(QStringLiteral("main-window.png"))));
}

// The tests use widgets and so need the full QApplication this macro creates. The moc file is
// included because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
