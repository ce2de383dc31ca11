// Header and footer, printing, keys, activation and the carried-out flags of the single-sample pages.

#include "PageFixture.h"
#include "PdfText.h"

#include "drawing/clsKOPFFUSS.h"
#include "pages/CarriedOutHitTest.h"
#include "pages/PageKeys.h"
#include "pages/TestCodes.h"
#include "platform/Clock.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace plova;
using namespace plova::test;

namespace {

// Two samples stand in the database, ids 7 and 8. The tests load their page for sample 7: its
// identification is what the header must show, and the queries on [E5] ask for [ID]=7. Sample 8 is
// there so that a page which picks up a second sample is noticed.
struct Fixture : PageFixture
{
    Fixture()
    {
        // Id and text are both relied on further down: 7 in the [E5] queries, B7/1.5 in the
        // expected header line.
        addSample(7, QStringLiteral("B7/1.5"));
        addSample(8, QStringLiteral("B8/2.0"), false);
        main.setPROJEKT(QStringLiteral("BV-2024.07"));
        main.setBEARBEITER(QStringLiteral("M. Albrecht"));
    }

    // Texts drawn on the page's own surface, which is where the header goes. Texts inside the
    // picture boxes are not among them, so the list is empty when the header is switched off.
    static QStringList surfaceTexts(SingleSamplePage& page) { return texts(*page.surface()); }
};

// A printer that refuses its paper, as one without a usable device does.
class RefusingPrinter : public RecordingTarget
{
public:
    // Declares itself a printer while still recording, so that a test can check afterwards that
    // nothing was drawn on it.
    RefusingPrinter() : RecordingTarget(TargetKind::Printer) {}
    // The refusal comes as an exception out of the paper setup. The page has to catch it and
    // report it as "VB-Error: 482" in a message box.
    void setPaperSize(int) override { throw VbError(ErrorNumber::PrinterError); }
};

} // namespace

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. The page tests build a Fixture of their own, so flags, panel
// clicks and queued answers do not pass from one to the next.
class tst_PageOutput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, failed ones included. Without it
    // a time fixed by one test would stay in force for the following ones.
    void cleanup() { Clock::reset(); }

    void headerNumbersThePagesAndShowsOneIdentification_data();
    void headerNumbersThePagesAndShowsOneIdentification();
    void headerShowsTheTimeOfItsDrawing();
    void keysOfThePage_data();
    void keysOfThePage();
    void hitTest_data();
    void hitTest();
    void clickTogglesTheFlagAndMarksTheProjectChanged();
    void aDisabledPageTakesNoInput();
    void aDisabledPageThatKeepsTheKeysRunsNothing();
    void printsOnePageLowerThanTheScreen();
    void cancelledPrintGivesNoPageAndKeepsTheScreenUsable();
    void printAskedForWhileAPassDrawsIsRefusedAloud();
    void printThatCannotBeWrittenSaysWhyAndLeavesNoFile();
};

void tst_PageOutput::headerNumbersThePagesAndShowsOneIdentification_data()
{
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("numbered");
    // An empty text means that no header text may contain "Seite" at all, not that an empty text
    // is drawn.
    QTest::addColumn<QString>("pageText");
    QTest::newRow("result page") << true << true << "Seite 2/2";
    QTest::newRow("input page") << false << true << "Seite 1/2";
    QTest::newRow("result page, no numbers") << true << false << "";
    QTest::newRow("input page, no numbers") << false << false << "";
}

void tst_PageOutput::headerNumbersThePagesAndShowsOneIdentification()
{
    QFETCH(bool, result);
    QFETCH(bool, numbered);
    QFETCH(QString, pageText);
    Fixture f;
    // Several samples active: the page still names only its own.
    f.db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=1"));
    // Loaded after the update, so the page is built while both samples carry the flag.
    SingleSamplePage& page = f.load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
    // The first switch is the header, the second the page number. The two colours are handed back
    // as they are, so nothing but the numbering changes.
    if (!numbered)
        page.KONTEXT(true, false, page.FARBEMDI(), page.FARBEPIC());
    const QStringList texts = Fixture::surfaceTexts(page);
    QVERIFY2(texts.contains(QStringLiteral("Projekt BV-2024.07")), qPrintable(texts.join(QLatin1Char('|'))));
    // Joining the matches checks text and number at once: no match gives an empty string, and a
    // page number drawn twice would give "Seite 2/2|Seite 2/2" and fail.
    QCOMPARE(texts.filter(QStringLiteral("Seite")).join(QLatin1Char('|')), pageText);
    QVERIFY2(texts.contains(QStringLiteral("Datensatz B7/1.5")), qPrintable(texts.join(QLatin1Char('|'))));
    // Searched in the joined string, because contains() on the list compares whole entries and
    // would miss the identification inside a longer text such as "Datensatz B8/2.0".
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("B8/2.0")));
    QCOMPARE(page.header()->identifications(), QStringList({QStringLiteral("B7/1.5")}));
    QVERIFY(texts.contains(QStringLiteral("Bearbeiter: M. Albrecht")));
    QVERIFY(!f.dialogs().unexpected());
}

void tst_PageOutput::headerShowsTheTimeOfItsDrawing()
{
    Fixture f;
    // The clock must be fixed before the page is loaded, since loading already draws the header.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 41)));
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    QVERIFY(Fixture::surfaceTexts(page).contains(QStringLiteral("09:41")));
    Fixture::savePng(page, QStringLiteral("pageoutput_header"));

    // Drawn again later: the later time, and still one header.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    page.KOPFFUSSAUSGABE(0);
    const QStringList texts = Fixture::surfaceTexts(page);
    QVERIFY(texts.contains(QStringLiteral("14:05")));
    QVERIFY(!texts.contains(QStringLiteral("09:41")));
    // A count of one shows that the second drawing replaced the first; a header drawn over the old
    // one would leave the project line there twice.
    QCOMPARE(texts.count(QStringLiteral("Projekt BV-2024.07")), 1);
}

void tst_PageOutput::keysOfThePage_data()
{
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("key");
    // The modifiers are added up as bits: 1 Shift, 2 Ctrl, 4 Alt. So 3 is Ctrl+Shift and 6 is
    // Alt+Ctrl.
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("effect"); // "panel n", "quit", "switch" or ""
    // The rows fix these rules: the page keys work just in the direction where the other page
    // lies, Ctrl does not hinder PageDown, and a letter does nothing without its modifier. P runs
    // with Ctrl or Ctrl+Shift, but not alone or with Alt.
    const struct
    {
        const char* name;
        bool result;
        int key;
        int shift;
        const char* effect;
    } cases[] = {
        {"PageDown on the result page", true, 34, 0, "switch"},
        {"PageDown with Ctrl on the result page", true, 34, 2, "switch"},
        {"PageUp on the result page", true, 33, 0, ""},
        {"PageUp on the input page", false, 33, 0, "switch"},
        {"PageDown on the input page", false, 34, 0, ""},
        {"Esc", true, 27, 0, "panel 15"},
        {"Esc with Shift", false, 27, 1, "panel 15"},
        {"Alt+Q", true, 'Q', 4, "quit"},
        {"Alt+Ctrl+Q", false, 'Q', 6, "quit"},
        {"Q", true, 'Q', 0, ""},
        {"Ctrl+A", true, 'A', 2, "panel 14"},
        {"Ctrl+C", true, 'C', 2, "panel 12"},
        {"Ctrl+P", false, 'P', 2, "panel 11"},
        {"Ctrl+Shift+P", true, 'P', 3, "panel 11"},
        {"P", true, 'P', 0, ""},
        {"Alt+P", true, 'P', 4, ""},
        {"Ctrl+S", true, 'S', 2, "panel 10"},
        {"Ctrl+W", false, 'W', 2, "panel 13"},
        {"Ctrl+X", true, 'X', 2, ""},
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.result << c.key << c.shift << QString::fromLatin1(c.effect);
}

void tst_PageOutput::keysOfThePage()
{
    QFETCH(bool, result);
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(QString, effect);
    Fixture f;
    SingleSamplePage& other = f.load(result ? SinglePageDescriptor::input() : SinglePageDescriptor::result());
    SingleSamplePage& page = f.load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
    // isVisible() is true just when the parents are shown too, so the switch could not be
    // recognised without showing the area.
    f.area.show();
    // Start from one visible page. A switch is then seen as both visibilities having changed over.
    other.hidePage();
    page.showPage();

    // Called directly with key code and modifier bits, so neither focus nor an active window is
    // needed here.
    page.Form_KeyDown(key, shift);
    // Stays empty when the key has no effect, which is what the rows with "" expect.
    QString seen;
    if (!f.main.panelClicks().isEmpty())
        seen = QStringLiteral("panel %1").arg(f.main.panelClicks().first());
    else if (f.main.beendenCalls() > 0)
        seen = QStringLiteral("quit");
    else if (other.isVisible() && !page.isVisible())
        seen = QStringLiteral("switch");
    QCOMPARE(seen, effect);
    // The chain above stops at the first effect it finds. This check catches a key that gives two
    // panel commands, or a panel command and quitting together.
    QVERIFY(f.main.panelClicks().size() + f.main.beendenCalls() <= 1);
}

void tst_PageOutput::hitTest_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("code");
    // The column is open at both ends: x 1 and x 4 miss, 1.01 and 3.99 hit. A row owns its upper
    // edge but not its lower one: SA is hit at y 66 and 70, while 72 already belongs to AR. Label
    // rows between the groups give no test although x lies in the column.
    const struct
    {
        const char* name;
        float x, y;
        const char* code;
    } cases[] = {
        {"x 1", 1.0f, 70.0f, ""},
        {"x 4", 4.0f, 70.0f, ""},
        {"x 1.01", 1.01f, 70.0f, "SA"},
        {"x 3.99", 3.99f, 70.0f, "SA"},
        {"top of the SA row", 2.0f, 66.0f, "SA"},
        {"row boundary belongs to the lower row", 2.0f, 72.0f, "AR"},
        {"last row", 2.0f, 227.9f, "WV"},
        {"above the tests", 2.0f, 65.9f, ""},
        {"label row Kompress.versuch", 2.0f, 135.0f, ""},
        {"label row Einaxialer Druckversuch", 2.0f, 150.0f, ""},
        {"label row Rahmenscherversuch", 2.0f, 163.0f, ""},
        {"label row Dreiaxialversuch", 2.0f, 181.0f, ""},
        {"label row Durchlässigkeitsversuch", 2.0f, 205.0f, ""},
        {"below the table", 2.0f, 230.0f, ""},
        {"above the picture", 2.0f, -0.5f, ""},
        {"outside the column", 20.0f, 70.0f, ""},
        {"KSVO", 2.0f, 140.0f, "KSVO"},
        {"DLVK", 3.0f, 216.0f, "DLVK"},
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.x << c.y << QString::fromLatin1(c.code);
}

void tst_PageOutput::hitTest()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, code);
    const TestCode* test = carriedOutTestAt(x, y);
    // No hit is a null pointer and becomes a null QString, which compares equal to the empty code
    // in the table.
    QCOMPARE(test ? test->code : QString(), code);
}

void tst_PageOutput::clickTogglesTheFlagAndMarksTheProjectChanged()
{
    Fixture f;
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    // Reads the stored flag from the database, not the state of the picture.
    auto flag = [&](const QString& code) {
        return f.db().scalar(QStringLiteral("SELECT [%1] FROM [E5] WHERE [ID]=7").arg(code)).toLong();
    };
    // Counts all lines in the picture, not ticks alone. The number therefore means something just
    // in comparison with the count taken before the first click.
    auto ticks = [&] { return page.picBILD12()->drawn(DrawPrimitive::Kind::Line).size(); };
    const auto before = ticks();
    // There is no [E5] row for the sample yet, so the first click has to create one and not merely
    // update it.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM [E5] WHERE [ID]=7")), 0);

    // A click into the SA box: the row is made with the flag set, the tick drawn, the project changed.
    page.picBILD12_MouseDown(Qt::RightButton, 0, 2.5f, 69.0f);
    QCOMPARE(flag(QStringLiteral("SA")), 1);
    QVERIFY(ticks() > before);
    QVERIFY(f.main.GEAENDERT());
    // Again: cleared, the tick gone.
    page.picBILD12_MouseDown(Qt::LeftButton, 0, 2.5f, 69.0f);
    QCOMPARE(flag(QStringLiteral("SA")), 0);
    QCOMPARE(ticks(), before);

    // Scrolled to the end: the click toggles the test under the pointer, found through the scroll offset.
    QScrollBar* bar = page.vscBILD11();
    // The window is not shown in this test, so isVisible() would be false. isVisibleTo() asks
    // whether the bar would appear together with the page.
    QVERIFY(bar->isVisibleTo(&page));
    bar->setValue(bar->maximum());
    // The frame's offset is negative once the picture is scrolled. Its negation is the distance in
    // mm by which the content has moved up.
    const float shift = -page.diagram(12)->frame().YVERSATZ;
    QVERIFY(shift > 1.0f);
    // The WV row contains y 224 in the unscrolled picture. With a shift of 10, for example, it
    // lies under the pointer at 214, and the page must add the 10 again to find the test.
    page.picBILD12_MouseDown(Qt::LeftButton, 0, 2.0f, 224.0f - shift);
    QCOMPARE(flag(QStringLiteral("WV")), 1);

    // A box outside the band does nothing.
    page.picBILD12_MouseDown(Qt::LeftButton, 0, 10.0f, 224.0f - shift);
    // A click that counted would have toggled the flag back to 0, so an unchanged 1 proves that it
    // was ignored.
    QCOMPARE(flag(QStringLiteral("WV")), 1);
    QVERIFY(!f.dialogs().unexpected());
}

// While a command keeps the window disabled, a click into a carried-out box and the page's keys
// run nothing of the page's: no flag toggled, no panel command, no other page. Enabled again, the
// same click toggles the flag.
void tst_PageOutput::aDisabledPageTakesNoInput()
{
    Fixture f;
    SingleSamplePage& other = f.load(SinglePageDescriptor::input());
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    f.area.show();
    // Keys sent to the window handle reach the focus widget just when the window is really up and
    // active, hence both waits.
    QVERIFY(QTest::qWaitForWindowExposed(&f.area));
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    other.hidePage();
    page.showPage();
    page.setFocus(Qt::OtherFocusReason);
    // QTest clicks at pixel positions, whereas the table is laid out in mm, so the point in the SA
    // box is converted first.
    const QPoint box = page.picBILD12()->toPixels(QPointF(2.5, 69.0)).toPoint();
    // Gives 0 both when the row does not exist and when the flag is cleared, so it can be asked
    // before any click has made a row.
    const auto flag = [&] { return f.count(QStringLiteral("SELECT COUNT(*) FROM [E5] WHERE [ID]=7 AND [SA]=1")); };

    // Disabling the parent disables the page and its pictures with it.
    f.area.setEnabled(false);
    QTest::mouseClick(page.picBILD12(), Qt::LeftButton, {}, box);
    // On an enabled result page these keys would in turn switch the page, give panel command 10,
    // quit, and give panel command 15. None of them is without effect by itself.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_PageDown), Qt::ControlModifier | Qt::Key_S,
                                      Qt::AltModifier | Qt::Key_Q, QKeyCombination(Qt::Key_Escape)}) {
        // As the window system delivers them, to the window that has the keys, and straight at the page.
        QTest::keyClick(f.area.windowHandle(), key.key(), key.keyboardModifiers());
        QTest::keyClick(&page, key.key(), key.keyboardModifiers());
    }
    QCOMPARE(flag(), 0);
    QVERIFY(!f.main.GEAENDERT());
    QCOMPARE(f.main.panelClicks(), QList<int>());
    QCOMPARE(f.main.beendenCalls(), 0);
    QVERIFY(page.isVisible() && !other.isVisible());

    f.area.setEnabled(true);
    // The same point as before. That it toggles now shows that the earlier click was aimed at the
    // box and was held back by the disabled window.
    QTest::mouseClick(page.picBILD12(), Qt::LeftButton, {}, box);
    QCOMPARE(flag(), 1);
    QVERIFY(!f.dialogs().unexpected());
}

// Qt hands a key to the event filters before a disabled widget refuses it. setEnabled moves the keys
// away from the page first; a page disabled while it keeps them shows that its own filter refuses the
// key as well.
void tst_PageOutput::aDisabledPageThatKeepsTheKeysRunsNothing()
{
    Fixture f;
    f.load(SinglePageDescriptor::input());
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    f.area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.area));
    f.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    page.showPage();
    page.setFocus(Qt::OtherFocusReason);
    // The precondition of the test: the page must hold the focus before it is disabled.
    QCOMPARE(QApplication::focusWidget(), &page);

    // Sets the bare attribute in place of calling setEnabled(false), which would take the focus
    // from the page and so bypass the case tested here.
    page.setAttribute(Qt::WA_Disabled, true);
    for (const QKeyCombination key :
         {Qt::ControlModifier | Qt::Key_S, Qt::AltModifier | Qt::Key_Q, QKeyCombination(Qt::Key_Escape)})
        QTest::keyClick(&page, key.key(), key.keyboardModifiers());
    QCOMPARE(f.main.panelClicks(), QList<int>());
    QCOMPARE(f.main.beendenCalls(), 0);

    page.setAttribute(Qt::WA_Disabled, false);
    QTest::keyClick(&page, Qt::Key_Escape);
    // The list was empty until now, so exactly one entry comes from this Esc and shows that the
    // filter lets keys through again.
    QCOMPARE(f.main.panelClicks().size(), 1);
    QVERIFY(!f.dialogs().unexpected());
}

void tst_PageOutput::printsOnePageLowerThanTheScreen()
{
    Fixture f;
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    const QString pdf = testOutputDir() + QStringLiteral("/pageoutput_print.pdf");
    // The name is the same on every run. Removing an old file makes the later exists() check speak
    // for this print.
    QFile::remove(pdf);
    // Screen positions (mm from the window's top) of the title and of the first label.
    const double titleOnScreen = 30.0 + page.picBILD13()->drawn(DrawPrimitive::Kind::Text).first().p1.y();
    double labelOnScreen = 0.0;
    for (const DrawPrimitive& p : page.picBILD11()->drawn(DrawPrimitive::Kind::Text)) {
        if (p.text == QStringLiteral("Bodenprobe - Datensatz")) {
            labelOnScreen = 36.0 + p.p1.y();
            break;
        }
    }
    // If the label is not found the value stays 0, and the test stops here before comparing
    // positions that mean nothing.
    QVERIFY(labelOnScreen > 36.0);
    {
        PrinterTarget printer(pdf);
        page.setPrinter(&printer);
        QVERIFY(page.DRUCKEN());
        // The printer lives in this block while the page lives on, so the page must let go of the
        // pointer before the block ends.
        page.setPrinter(nullptr);
    }
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(pdfPageCount(pdf), 1);
    const QSizeF sheet = pdfPageSize(pdf);
    // A4 upright in mm, with half a millimetre allowed for rounding.
    QVERIFY2(qAbs(sheet.width() - 210) < 0.5 && qAbs(sheet.height() - 297) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(sheet.width()).arg(sheet.height())));

    const QList<PdfWord> words = pdfWords(pdf);
    auto top = [&](const QString& text) {
        const PdfWord word = pdfWord(words, text);
        // A word that is not found gives -1 and not the top of an empty box, so the comparisons
        // below fail clearly.
        return word.text.isEmpty() ? -1.0 : word.box.top();
    };
    const double title = top(QStringLiteral("Durchgeführte"));
    const double label = top(QStringLiteral("Bodenprobe"));
    // The title stands 5 mm lower on paper and the label 4 mm lower. A title at 32 mm on the
    // screen, for example, has to land between 36 and 38 mm.
    QVERIFY2(qAbs(title - (titleOnScreen + 5.0)) < 1.0,
             qPrintable(QStringLiteral("%1 %2").arg(title).arg(titleOnScreen)));
    QVERIFY2(qAbs(label - (labelOnScreen + 4.0)) < 1.0,
             qPrintable(QStringLiteral("%1 %2").arg(label).arg(labelOnScreen)));
    // Header on paper, 15 mm from the top.
    QVERIFY(!pdfWord(words, QStringLiteral("2/2")).text.isEmpty());
    const double project = top(QStringLiteral("Projekt"));
    QVERIFY2(project > 14.0 && project < 20.0, qPrintable(QString::number(project)));
    // The screen is drawn again afterwards.
    QCOMPARE(page.diagram(12)->EOBJEKT(), static_cast<DrawTarget*>(page.picBILD12()));
    QVERIFY(!f.dialogs().unexpected());
}

void tst_PageOutput::cancelledPrintGivesNoPageAndKeepsTheScreenUsable()
{
    Fixture f;
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());

    // The header switch off: nothing of the header on paper.
    page.KONTEXT(false, true, page.FARBEMDI(), page.FARBEPIC());
    RecordingTarget paper(TargetKind::Printer);
    page.setPrinter(&paper);
    QVERIFY(page.DRUCKEN());
    QStringList printed;
    for (const DrawPrimitive& p : paper.texts())
        printed << p.text;
    QVERIFY(printed.contains(QStringLiteral("Durchgeführte Versuche")));
    QVERIFY(!printed.join(QLatin1Char('|')).contains(QStringLiteral("Projekt")));
    // The switch holds for the screen as well: nothing is left on the page's surface.
    QVERIFY(Fixture::surfaceTexts(page).isEmpty());

    // A printer that refuses its paper, Cancel in the box: no page, the screen keeps its image and a click
    // still toggles the flag on the screen's frame.
    RefusingPrinter refusing;
    page.setPrinter(&refusing);
    // The answer has to be queued before printing, because the box opens and is answered inside
    // DRUCKEN.
    f.dialogs().queueMessage(MsgResult::Cancel);
    const int clears = page.picBILD12()->clearCount();
    QVERIFY(!page.DRUCKEN());
    page.setPrinter(nullptr);
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Drucken von Seite 1"));
    QCOMPARE(f.dialogs().lastMessage().text, QStringLiteral("VB-Error: 482\r\nDruckerfehler"));
    QVERIFY(refusing.primitives().isEmpty());
    // An unchanged count means the picture was not cleared, so the image from before the attempt
    // is still there.
    QCOMPARE(page.picBILD12()->clearCount(), clears);
    // y 75 lies in the AR row, which begins at 72. The hit is found just when the diagram's frame
    // still fits the screen and not the paper.
    page.picBILD12_MouseDown(Qt::LeftButton, 0, 2.5f, 75.0f);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT [AR] FROM [E5] WHERE [ID]=7")).toLong(), 1);
    QVERIFY(!f.dialogs().unexpected());
}

void tst_PageOutput::printAskedForWhileAPassDrawsIsRefusedAloud()
{
    Fixture f;
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    RecordingTarget paper(TargetKind::Printer);
    page.setPrinter(&paper);
    f.dialogs().queueMessage(MsgResult::Ok);
    bool ran = false;
    // Starts as true, so the later check holds just when DRUCKEN really returned false.
    bool printed = true;
    // The value column's frame-row write lets this run in the middle of its screen pass; the row
    // differs from the frame, so that the pass writes it.
    f.db().execute(QStringLiteral("UPDATE [G0] SET [XMAX]=1 WHERE [IDOBJEKT]=12"));
    // A zero timer fires as soon as events are processed. The test itself runs no event loop
    // before checking, so the print request can come in nowhere but inside the BILD12 call below.
    QTimer::singleShot(0, &page, [&] {
        printed = page.DRUCKEN();
        ran = true;
    });
    page.BILD12(PictureOutput::Screen, 0, 0);
    page.setPrinter(nullptr);
    // Guards the test's own set-up: if the pass had processed no events, the request would never
    // have been made and the checks below would prove nothing.
    QVERIFY(ran);
    QVERIFY(!printed);
    QVERIFY(paper.primitives().isEmpty());
    QCOMPARE(f.dialogs().lastMessage().text,
             QStringLiteral("Die Seite wird gerade gezeichnet und kann erst danach gedruckt werden!"));
    QVERIFY(!f.dialogs().unexpected());
    // Once the pass is over the page prints.
    RecordingTarget later(TargetKind::Printer);
    // A fresh target, so that whatever is recorded on it comes from this second print.
    page.setPrinter(&later);
    QVERIFY(page.DRUCKEN());
    page.setPrinter(nullptr);
    QVERIFY(!later.primitives().isEmpty());
}

void tst_PageOutput::printThatCannotBeWrittenSaysWhyAndLeavesNoFile()
{
    Fixture f;
    SingleSamplePage& page = f.load(SinglePageDescriptor::input());
    QTemporaryDir dir;
    // Into a folder that is not there: the file cannot be made.
    const QString pdf = dir.filePath(QStringLiteral("fehlt/seite.pdf"));
    f.dialogs().queueMessage(MsgResult::Ok);
    {
        PrinterTarget printer(pdf);
        page.setPrinter(&printer);
        QVERIFY(!page.DRUCKEN());
        page.setPrinter(nullptr);
    }
    QCOMPARE(f.dialogs().messages().size(), 1);
    // The input page names itself "Eingabeseite 1" in the title, where the result page says "Seite
    // 1".
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Drucken von Eingabeseite 1"));
    const QString text = f.dialogs().lastMessage().text;
    // The cause in the program's language.
    QCOMPARE(text, QStringLiteral("VB-Error: 76\r\nPfad nicht gefunden: ") + pdf);
    QVERIFY(!QFileInfo::exists(pdf));
    // The screen is drawn again all the same.
    QCOMPARE(page.diagram(12)->EOBJEKT(), static_cast<DrawTarget*>(page.picBILD12()));
    QVERIFY(!f.dialogs().unexpected());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_PageOutput)
#include "tst_pageoutput.moc"
