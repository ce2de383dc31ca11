/*
 * Runs the two comparison pages inside a real main window and checks what they load, show, print
 * and report back. A test fills a fixture with samples, builds the Windows helper around the
 * fixture's main services and loads page 1, which brings page 2 along hidden. From there it drives
 * the pages with key events, mouse clicks, scroll bar moves or direct calls. Results are read from
 * the widgets themselves, from the fake main services, which record progress steps, panel clicks
 * and messages, and from a recording target or a PDF that takes the place of paper.
 */
#include "ComparisonFixture.h"

#include "PdfText.h"
#include "SuiteFixture.h"
#include "TestOutput.h"
#include "comparison/ComparisonWindows.h"
#include "comparison/mdiMSEITE.h"
#include "drawing/ScrollBarPlacement.h"
#include "frame/frmKONTEXT.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace plova;

namespace {

// A main window with an MDI area, as the program shows the pages.
struct Windows
{
    // The windows member takes area here, before the body makes it the central widget, so area
    // must already have been created by its own initializer. The window is shown at once because a
    // child widget counts as visible only when its ancestors are.
    explicit Windows(MainServices& main) : windows(main, area, [this] { ++activations; })
    {
        window.resize(1120, 800);
        window.setCentralWidget(area);
        window.show();
    }
    // Any number other than 1 means page 2. The result is null while that page is not loaded,
    // which several tests rely on.
    mdiMSEITE* page(int number) const
    {
        return windows.page(number == 1 ? QStringLiteral("mdiMSEITE1") : QStringLiteral("mdiMSEITE2"));
    }
    // Visibility is asked of the widget that wraps the page in the MDI area, not of the page. A
    // page that is not loaded counts as not shown.
    static bool shown(mdiMSEITE* page) { return page && page->parentWidget()->isVisible(); }

    QMainWindow window;
    // Must stay declared above windows, since members are initialized in the order of declaration
    // and windows is given this pointer. The main window owns the area once it is the central
    // widget, so it is not deleted here; windows, declared later, is destroyed before it.
    QMdiArea* area = new QMdiArea;
    ComparisonWindows windows;
    int activations = 0;
};

// Sends the event straight to the widget, so neither focus nor a visible page is needed. The call
// returns after the key has been handled, and the next line can check the effect.
void press(QWidget* page, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(page, &event);
}

} // namespace

// Qt Test runs the private slots one by one and feeds otherKeys with the rows of otherKeys_data.
// The slots share no members: each builds its own main services and windows, so none depends on
// what another left behind.
class TestComparisonWindows : public QObject
{
    Q_OBJECT

private slots:
    void pageOneLoadsPageTwoHidden();
    void pageKeys();
    void otherKeys_data();
    void otherKeys();
    void closedPageIsLoadedAgain();
    void failedLoadLeavesNoPage();
    void contextDialogFromAClick();
    void aClickOnADisabledPageReachesNoCode();
    void printingAPage();
    void printAskedForWhileAPassDrawsIsRefusedAloud();
    void barRedrawsWhenLetGo();
    void printedOnA4PortraitWhateverTheDialogLeft();
    void demoSamplesRenderToPngAndPdf();
};

void TestComparisonWindows::pageOneLoadsPageTwoHidden()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    f.addSample(2, QStringLiteral("B"), true);
    Windows w(f.main);
    PageWindow* first = w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    QVERIFY(first);
    QCOMPARE(first->windowName(), QStringLiteral("mdiMSEITE1"));
    QVERIFY(w.page(2));
    QVERIFY(!Windows::shown(w.page(2)));
    // The first four steps belong to page 1 and the last four to page 2: closedPageIsLoadedAgain
    // reloads page 1 alone and sees just 5, 10, 20, 40.
    QCOMPARE(f.main.progress().history(), (QList<int>{5, 10, 20, 40, 50, 55, 70, 95}));
    // The controls carry their names; the pictures stand where the page lays them out.
    mdiMSEITE* page = w.page(1);
    QVERIFY(page->findChild<PictureBoxTarget*>(QStringLiteral("picBILD130")));
    QVERIFY(page->findChild<QScrollBar*>(QStringLiteral("hscBILD120")));
    QVERIFY(w.page(2)->findChild<PictureBoxTarget*>(QStringLiteral("picBILD220")));
    // The layout is given in millimetres, at about 56.7 twips each (1440 twips per inch / 25.4).
    // The label picture starts at 15 mm and is 54 mm wide, so it ends at 69 mm, exactly where the
    // matrix begins.
    QCOMPARE(page->pictureTwips(ComparisonPicture::Matrix), QRectF(69 * 56.7, 36 * 56.7, 68 * 56.7, 124 * 56.7));
    QCOMPARE(page->pictureTwips(ComparisonPicture::Label), QRectF(15 * 56.7, 36 * 56.7, 54 * 56.7, 124 * 56.7));
    // With only two samples there is nothing to scroll sideways, so only the vertical bar shows.
    QVERIFY(!ScrollBarPlacement::isVisible(*page->horizontalBar()));
    QVERIFY(ScrollBarPlacement::isVisible(*page->verticalBar()));
    QCOMPARE(page->pictureNumbers(), (QList<int>{110, 120, 130}));
    QVERIFY(!f.main.scripted().unexpected());
}

void TestComparisonWindows::pageKeys()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    w.page(1)->showPage();
    QVERIFY(Windows::shown(w.page(1)));
    // PageDown on page 1 and PageUp on page 2 do nothing.
    press(w.page(1), Qt::Key_PageDown);
    QVERIFY(Windows::shown(w.page(1)));
    press(w.page(1), Qt::Key_PageUp);
    QVERIFY(!Windows::shown(w.page(1)));
    QVERIFY(Windows::shown(w.page(2)));
    press(w.page(2), Qt::Key_PageUp);
    QVERIFY(Windows::shown(w.page(2)));
    // Shift is held on purpose: it must not keep the key from changing the page.
    press(w.page(2), Qt::Key_PageDown, Qt::ShiftModifier);
    QVERIFY(Windows::shown(w.page(1)));
    QVERIFY(!Windows::shown(w.page(2)));
    // Changing pages stays between the two pages and must not reach the main services as a panel
    // click.
    QVERIFY(f.main.panelClicks().isEmpty());
}

void TestComparisonWindows::otherKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The panel numbers that one key press must report, in order; an empty list means the key
    // reports nothing.
    QTest::addColumn<QList<int>>("panels");
    QTest::addColumn<int>("quits");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << QList<int>{15} << 0;
    // Esc counts with or without modifiers, and Ctrl+Shift+S below counts like Ctrl+S: extra
    // modifiers do no harm.
    QTest::newRow("Ctrl+Alt+Esc") << int(Qt::Key_Escape) << int(Qt::ControlModifier | Qt::AltModifier) << QList<int>{15}
                                  << 0;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << QList<int>{10} << 0;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << QList<int>{10}
                                  << 0;
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << QList<int>{11} << 0;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << QList<int>{12} << 0;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << QList<int>{13} << 0;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << QList<int>{14} << 0;
    // A letter without Ctrl does nothing. The last two rows hold quitting to Alt+Q and show that
    // Ctrl+Q is ignored.
    QTest::newRow("S alone") << int(Qt::Key_S) << 0 << QList<int>{} << 0;
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << QList<int>{} << 1;
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << QList<int>{} << 0;
}

void TestComparisonWindows::otherKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, panels);
    QFETCH(int, quits);
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    for (int number : {1, 2}) {
        // Both pages report to the same main services, so the counts go on from page 1 to page 2
        // and only the growth is compared. For Ctrl+S the list holds {10} after page 1; before is
        // then 1 for page 2, and mid(1) gives just the new click.
        const int before = int(f.main.panelClicks().size());
        const int quitsBefore = f.main.beendenCalls();
        press(w.page(number), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.main.panelClicks().mid(before), panels);
        QCOMPARE(f.main.beendenCalls() - quitsBefore, quits);
    }
}

void TestComparisonWindows::closedPageIsLoadedAgain()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    mdiMSEITE* second = w.page(2);
    second->showPage();
    // Page 1 is closed; PageDown on page 2 loads it again.
    delete w.page(1)->parentWidget();
    QVERIFY(!w.page(1));
    // Drops the steps of the first load, so that the check at the end sees only those of the
    // reload.
    f.main.progress().clearHistory();
    press(second, Qt::Key_PageDown);
    QVERIFY(w.page(1));
    QVERIFY(Windows::shown(w.page(1)));
    QVERIFY(!Windows::shown(second));
    // Page 2 stays the one that was loaded.
    QCOMPARE(w.page(2), second);
    QCOMPARE(f.main.progress().history(), (QList<int>{5, 10, 20, 40}));
}

void TestComparisonWindows::failedLoadLeavesNoPage()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), false);
    Windows w(f.main);
    QVERIFY_THROWS_EXCEPTION(VbError, w.windows.loadPage(QStringLiteral("mdiMSEITE1")));
    // No event loop runs here, so objects given to deleteLater would still exist. This carries out
    // those deletions before the pages are looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.page(1));
    QVERIFY(!w.page(2));
}

void TestComparisonWindows::contextDialogFromAClick()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    mdiMSEITE* page = w.page(1);
    // The two switches and two colours must come back unchanged from the page and then reach the
    // dialog: the switches as the tags "1" and "0", the colours at index 0 and 1 in the order
    // given.
    page->KONTEXT(true, false, 0x00336699, 0x00CCDDEE);
    QCOMPARE(page->FARBEMDI(), 0x00336699);
    QCOMPARE(page->FARBEPIC(), 0x00CCDDEE);
    QVERIFY(page->HBOKF());
    QVERIFY(!page->HBOKFS());
    page->Form_Click();
    frmKONTEXT* dialog = frmKONTEXT::loaded(f.main);
    QVERIFY(dialog);
    QCOMPARE(dialog->rules().BOKFTag(), QStringLiteral("1"));
    QCOMPARE(dialog->rules().BOKFSTag(), QStringLiteral("0"));
    QCOMPARE(dialog->rules().color(0), 0x00336699);
    QCOMPARE(dialog->rules().color(1), 0x00CCDDEE);
    dialog->cmdABBRECHEN_Click();
}

// While a command keeps the windows disabled, the page ignores a click as its pictures do: no
// context dialog opens in the middle of the command.
void TestComparisonWindows::aClickOnADisabledPageReachesNoCode()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    mdiMSEITE* page = w.page(1);
    auto* surface = page->findChild<QWidget*>(QStringLiteral("surface"));
    QVERIFY(surface);
    QWidget* window = page->window();
    // Disabling the top window also disables its children, the clicked surface among them.
    window->setEnabled(false);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!frmKONTEXT::loaded(f.main));

    // The same click at the same point now opens the dialog. This shows that the first click
    // failed because of the disabled window and not because it missed.
    window->setEnabled(true);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(frmKONTEXT::loaded(f.main));
    frmKONTEXT::loaded(f.main)->cmdABBRECHEN_Click();
}

void TestComparisonWindows::printingAPage()
{
    test::ComparisonFixture f;
    for (int i = 1; i <= 6; ++i)
        f.addSample(i, QStringLiteral("K%1").arg(i), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    mdiMSEITE* page = w.page(2);
    page->horizontalBar()->setValue(10000); // redraws the matrix at once
    // The column counts from 0, so 2 means that K3 is the first in view; of six samples, K3 to K6
    // are left to print.
    QCOMPARE(page->page().firstPrintedColumn(), 2.0f);
    RecordingTarget printer(TargetKind::Printer);
    page->setPrinter(&printer);
    page->KONTEXT(false, true, 0xFFFFFF, 0xFFFFFF);
    QVERIFY(page->DRUCKEN());
    QStringList texts;
    for (const DrawPrimitive& t : printer.texts())
        texts.append(t.text);
    // No header with the switch off; the title strip and the four columns from the first in view.
    QVERIFY(!texts.contains(QStringLiteral("Seite 2/2")));
    QVERIFY(texts.contains(QStringLiteral("Durchgeführte Versuche")));
    QStringList columns;
    // Keeps only the sample names, two characters starting with K, out of all the texts the page
    // prints.
    for (const QString& t : texts)
        if (t.size() == 2 && t.startsWith(QLatin1Char('K')))
            columns.append(t);
    QCOMPARE(columns, (QStringList{"K3", "K4", "K5", "K6"}));
    // The screen is drawn again at the same scroll position.
    QCOMPARE(page->horizontalBar()->value(), 10000);
    QVERIFY(!f.main.scripted().unexpected());
}

void TestComparisonWindows::printAskedForWhileAPassDrawsIsRefusedAloud()
{
    test::ComparisonFixture f;
    // Selects the language in which the English message below is expected.
    f.main.setSPRACHE(1);
    f.addSample(1, QStringLiteral("A"), true);
    f.addSample(2, QStringLiteral("B"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    mdiMSEITE* page = w.page(2);
    RecordingTarget paper(TargetKind::Printer);
    page->setPrinter(&paper);
    // The refusal shows a message, which needs a queued answer; otherwise it could not be told
    // from an unexpected one.
    f.main.scripted().queueMessage(MsgResult::Ok);
    bool ran = false;
    // Starts as true so that the later check passes only if DRUCKEN really returned false.
    bool printed = true;
    // The matrix's frame-row write lets this run in the middle of its screen pass; the rows differ
    // from the frames, so that the pass writes them.
    f.db().execute(QStringLiteral("UPDATE [G0] SET [XMAX]=1"));
    // A zero timer fires the next time events are processed. Nothing between here and the check of
    // ran does that except BILD, so a set flag proves that DRUCKEN was called from inside the
    // drawing pass.
    QTimer::singleShot(0, page, [&] {
        printed = page->DRUCKEN();
        ran = true;
    });
    page->BILD(220, 0, 0, 0);
    QVERIFY(ran);
    QVERIFY(!printed);
    QVERIFY(paper.primitives().isEmpty());
    QCOMPARE(f.main.scripted().lastMessage().title, QStringLiteral("Drucken von Seite 2"));
    QCOMPARE(f.main.scripted().lastMessage().text,
             QStringLiteral("The page is still being drawn and can be printed only when it is done!"));
    // Once the pass is over the page prints.
    QVERIFY(page->DRUCKEN());
    page->setPrinter(nullptr);
    QVERIFY(!paper.primitives().isEmpty());
    QVERIFY(!f.main.scripted().unexpected());
}

void TestComparisonWindows::barRedrawsWhenLetGo()
{
    test::ComparisonFixture f;
    for (int i = 1; i <= 6; ++i)
        f.addSample(i, QStringLiteral("K%1").arg(i), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    QScrollBar* bar = w.page(1)->horizontalBar();
    // Dragged: nothing is drawn again until the bar is let go.
    bar->setSliderDown(true);
    bar->setSliderPosition(10000);
    QCOMPARE(w.page(1)->page().firstPrintedColumn(), 0.0f);
    bar->setSliderDown(false);
    // Letting go takes over the dragged position. The result is the same column that
    // setValue(10000) gives in printingAPage, where the redraw follows at once.
    QCOMPARE(w.page(1)->page().firstPrintedColumn(), 2.0f);
}

void TestComparisonWindows::printedOnA4PortraitWhateverTheDialogLeft()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    f.addSample(2, QStringLiteral("B"), true);
    Windows w(f.main);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    PrinterTarget printer(pdf);
    // The print dialog was left on Letter, landscape.
    printer.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    w.page(1)->setPrinter(&printer);
    QVERIFY(w.page(1)->DRUCKEN());
    w.page(1)->setPrinter(nullptr);
    const QSizeF sheet = test::pdfPageSize(pdf);
    // Half a millimetre is allowed because PDF page sizes are held in points: 595 x 842 points
    // come to about 209.9 x 297.0 mm.
    QVERIFY2(qAbs(sheet.width() - 210) < 0.5 && qAbs(sheet.height() - 297) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(sheet.width()).arg(sheet.height())));
}

void TestComparisonWindows::demoSamplesRenderToPngAndPdf()
{
    test::SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    test::FakeMainServices main;
    main.environment().setLocale(QLocale(QLocale::German, QLocale::Germany));
    main.environment().setProductName(QStringLiteral("PLOVA Bodenmechanik"));
    main.environment().setLegalCopyright(QStringLiteral("Alle Rechte vorbehalten"));
    main.environment().setLegalTrademarks(QStringLiteral("Ingenieurbüro für Geotechnik"));
    main.setPROJEKT(QStringLiteral("BV-2024.07"));
    main.setBEARBEITER(QStringLiteral("Dipl.-Ing. M. Albrecht"));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("PLOVA.mdb"));
    // The statements below change the data, so they run on a copy and leave the suite's project
    // database as it was.
    QVERIFY(QFile::copy(suite.projectDatabase(), copy));
    main.openX(copy);
    // Marks all samples but the one with ID 0. The remark table is then emptied and given one
    // known row, so that the output does not depend on what the database held.
    main.cnnX()->execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
    main.cnnX()->execute(QStringLiteral("DELETE FROM [M1]"));
    main.cnnX()->execute(
        QStringLiteral("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Vergleich der Proben aus B1, B2 und den Schürfen')"));

    Windows w(main);
    w.window.resize(1100, 1000);
    w.windows.loadPage(QStringLiteral("mdiMSEITE1"));
    const QDir out(test::testOutputDir());
    for (int number : {1, 2}) {
        mdiMSEITE* page = w.page(number);
        page->showPage();
        // Lets pending resize and layout events run; before that the page may not yet have the
        // size that is compared and grabbed.
        QApplication::processEvents();
        // A page has no caption: it fills the main window's client area, where its header and footer lie.
        QCOMPARE(page->size(), w.area->viewport()->size());
        const QString png = out.filePath(QStringLiteral("comparison-page%1.png").arg(number));
        QVERIFY(page->grab().save(png));

        const QString pdf = out.filePath(QStringLiteral("comparison-page%1.pdf").arg(number));
        // A PDF left by an earlier run could otherwise satisfy the size and text checks even if
        // nothing was printed.
        QFile::remove(pdf);
        PrinterTarget printer(pdf);
        page->setPrinter(&printer);
        QVERIFY(page->DRUCKEN());
        // The printer ends with this pass of the loop while the page lives on, so the page has to
        // give up the pointer first.
        page->setPrinter(nullptr);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString content = test::pdfText(pdf);
        QVERIFY2(content.contains(page->kind().title), qPrintable(content.left(400)));
        // No call to KONTEXT is made here, and the header is printed; printingAPage shows it
        // missing once the switch is off.
        QVERIFY2(content.contains(QStringLiteral("Seite %1/2").arg(number)), qPrintable(content.left(400)));
    }
    QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestComparisonWindows)
#include "tst_comparisonwindows.moc"
