// Fonts, caption markup, the caption picture and tooltips of the grid editor, and a picture of the input
// form's two stage-list grids in test-output/.

#include "GridWindow.h"
#include "TestOutput.h"
#include "grid/CaptionText.h"
#include "platform/RecordingTarget.h"

#include <QDir>
#include <QLocale>
#include <QScrollBar>

using namespace plova;
using namespace plova::test;

namespace {

// The part of a drawn piece that the expectations compare. The position is left out because it
// follows from the measured text width; the tests that need it read it from the drawn pieces
// themselves.
struct Run
{
    QString text;
    int slot;
    double shift;
};

// Drops the pieces without text, so that an expected row lists only what can be seen in the
// caption. Order is kept, since the rows compare the pieces from left to right.
QList<Run> withoutEmpty(const QList<CaptionRun>& runs)
{
    QList<Run> result;
    for (const CaptionRun& run : runs) {
        if (!run.text.isEmpty())
            result.append({run.text, run.slot, run.shift});
    }
    return result;
}

// Writes the runs as one string for a comparison with readable failures: "{g,1}s{t,1}3" becomes
// "s|3|0 3|4|-0.35". QString::arg ignores the default locale for a plain %3, so the shift keeps
// its decimal point under the German locale set below.
QString describe(const QList<Run>& runs)
{
    QStringList parts;
    for (const Run& run : runs)
        parts.append(QString("%1|%2|%3").arg(run.text).arg(run.slot).arg(run.shift));
    return parts.join(' ');
}

// The input form's configuration of one stage-list grid.
void configureStageList(GridWindow& w, const QString& stressCaption, const QString& stressTooltip)
{
    w.attach();
    w.flx.setELSB(list({12.5, 12.5}));
    w.flx.setELST1(list({"Lfd.", stressCaption}));
    w.flx.setELST2(list({"Nr.", "[kN/m²]"}));
    w.flx.setELSTTT(list({"Laufende Nummer", stressTooltip}));
    // Type 1 makes the first column an index column with running numbers; type 0 leaves the second
    // to typed values.
    w.flx.setELSTYP(list({1, 0}));
    w.flx.setELFORMAT(list({"#0", "#0"}));
    w.flx.setELA(list({1, 2}));
    // Has to follow setELST2: the header row gets its double height only here, when the font
    // settings read the second caption line. BESCHRIFTEN then draws on a header of the final
    // height.
    w.flx.SCHRIFTEINSTELLUNGEN("", 9, false, false, false, 0);
    w.flx.BESCHRIFTEN();
}

} // namespace

// Each test builds its own windows, so nothing but the default locale carries over from one to the
// next.
class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Slots 2 and 3 hold the text and Symbol fonts in the grid's size, slots 4 and 5 the same pair
    // reduced for raised and lowered pieces. The reduced size is the grid's size divided by 1.175
    // and rounded to a whole point.
    void fontDefaultsAndReducedSizes()
    {
        GridWindow w(2);
        w.attach();
        // Held across the settings call below: the later checks read the new sizes through this
        // same reference, so the call must show its changes to a caller who already holds the
        // slots.
        const FontSlots& fonts = w.flx.SCHRIFTEN();
        QCOMPARE(w.grid().Font().name, QString("Arial"));
        QCOMPARE(w.grid().Font().size, 11.0);
        QCOMPARE(fonts[2]->size, 11.0);
        QCOMPARE(fonts[3]->name, QString("Symbol"));
        QCOMPARE(fonts[4]->size, 9.0); // 11 / 1.175 = 9.36
        w.flx.SCHRIFTEINSTELLUNGEN("", 9, true, false, false, -5);
        QCOMPARE(w.grid().Font().size, 9.0);
        QVERIFY(w.grid().Font().bold);
        QCOMPARE(w.grid().ForeColor(), QColor(Qt::black)); // a negative colour gives black
        QCOMPARE(fonts[4]->size, 8.0);                     // 9 / 1.175 = 7.66
        QCOMPARE(fonts[5]->size, 8.0);
        QCOMPARE(fonts[5]->name, QString("Symbol"));
        QVERIFY(fonts[5]->bold);
        // The text box and the combo box take the grid's font size as well.
        QCOMPARE(w.txt->font().pointSizeF(), 9.0);
        QCOMPARE(w.cbo->font().pointSizeF(), 9.0);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void secondCaptionLineDoublesTheHeader()
    {
        GridWindow w(2);
        w.attach();
        const int one = w.grid().RowHeight(0);
        w.flx.setELST2(list({"Nr.", "[kN/m²]"}));
        QCOMPARE(w.grid().RowHeight(0), one); // only the font settings read it
        w.flx.SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
        // The line height is read after the settings call, so the comparison holds whatever font
        // that call leaves in the grid.
        QCOMPARE(w.grid().RowHeight(0), 2 * w.grid().lineHeight());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The slot tells the font and the shift the offset from the line, as a fraction of the text
    // height: positive raises, negative lowers.
    void captionMarkupGivesRuns_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("runs"); // text|slot|shift of each non-empty piece

        QTest::newRow("plain") << "Lfd."
                               << "Lfd.|2|0";
        QTest::newRow("sigma") << "{g,1}s"
                               << "s|3|0";
        QTest::newRow("sigma 3") << "{g,1}s{t,1}3"
                                 << "s|3|0 3|4|-0.35";
        QTest::newRow("superscript") << "m{h,1}2"
                                     << "m|2|0 2|4|0.25";
        // Here the number is a character code, not a length: 176 is the degree sign, which comes
        // out as a piece of its own before the "C".
        QTest::newRow("character code") << "{c,176}C"
                                        << "°|2|0 C|2|0";
        // An unknown code raises no error and its text is still drawn. The slot depends on what
        // came before: 0 when the caption opens with the code, 2 after the Greek piece in the next
        // row.
        QTest::newRow("other code first") << "{x,2}ab"
                                          << "ab|0|0";
        QTest::newRow("other code after Greek") << "{g,1}s{x,2}ab"
                                                << "s|3|0 ab|2|0";
        QTest::newRow("Greek subscript") << "E{gt,1}e"
                                         << "E|2|0 e|5|-0.35";
    }

    void captionMarkupGivesRuns()
    {
        QFETCH(QString, caption);
        QFETCH(QString, runs);
        GridWindow w(2);
        w.attach();
        RecordingTarget target;
        // Set before drawing and measuring, so that the width taken below is in the same unit as
        // the recorded positions.
        target.setScaleMode(ScaleMode::Twips);
        QList<CaptionRun> drawn;
        drawCaption(target, w.flx.SCHRIFTEN(), QPointF(1000, 0), caption, 1, 0, &drawn);
        QCOMPARE(describe(withoutEmpty(drawn)), runs);
        // Centred on the text without its tokens, in the target's own font.
        const double width = target.textWidth(Markup::measuringText(caption));
        // Uses the unfiltered list, because the first piece marks the start of the caption even if
        // it is empty. A width of 200 puts it at 1000 - 100 = 900.
        QVERIFY(qAbs(drawn.first().position.x() - (1000 - width / 2)) < 0.01);
        // Greek letters are shown as such.
        if (caption.startsWith("{g,1}s"))
            QCOMPARE(target.texts().first().shownText, QString(QChar(0x03C3)));
    }

    void subscriptIsLoweredInItsOwnFont()
    {
        GridWindow w(2);
        w.attach();
        w.flx.SCHRIFTEINSTELLUNGEN("", 9, false, false, false, 0);
        RecordingTarget target;
        target.setScaleMode(ScaleMode::Twips);
        QList<CaptionRun> drawn;
        drawCaption(target, w.flx.SCHRIFTEN(), QPointF(0, 100), "{g,1}s{t,1}3", 0, 0, &drawn);
        const QList<DrawPrimitive> texts = target.texts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(1).font.size, 8.0);
        // The shift is measured in the height of the reduced font, and y grows downwards: with a
        // text height of 200 the "3" lands at 100 + 70 = 170.
        QVERIFY(qAbs(texts.at(1).p1.y() - (100 + 0.35 * texts.at(1).textHeight)) < 0.01);
        // With alignment 0 the caption starts at the given x, here 0, so the second piece begins
        // exactly where the first one ends.
        QVERIFY(qAbs(texts.at(1).p1.x() - texts.at(0).textWidth) < 0.01);
        // The target's own font comes back after each piece.
        QCOMPARE(target.font(), TargetFont());
    }

    void tokenWithoutCommaStopsTheCaptionWithOneBox()
    {
        GridWindow w(2);
        configureStageList(w, "{g,1}s", "Sigma");
        // Replaces the first caption only after a clean drawing with valid ones, so the box
        // counted below can come only from the malformed token.
        w.flx.setELST1(list({"Lfd{x}ab", "{g,1}s"}));
        w.dialogs.queueMessage(MsgResult::Ok);
        w.flx.BESCHRIFTEN();
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(w.dialogs.lastMessage().title, QString("MSFlexGrid / Text"));
        VERIFY_NO_UNEXPECTED_BOX(w);

        RecordingTarget target;
        QList<CaptionRun> drawn;
        // Called directly, the drawing throws, while BESCHRIFTEN turned the same caption into a
        // message box. The text before the token is already drawn and recorded by then, hence the
        // "Lfd" below.
        QVERIFY_THROWS_EXCEPTION(VbError, drawCaption(target, w.flx.SCHRIFTEN(), QPointF(), "Lfd{x}ab", 0, 0, &drawn));
        QCOMPARE(describe(withoutEmpty(drawn)), QString("Lfd|2|0"));
    }

    void pictureCoversTheVisibleColumnsUpToTheGridsEdge()
    {
        // Columns narrower than the grid: the picture is as wide as the columns.
        {
            GridWindow w(2, QSize(300, 200));
            configureStageList(w, "{g,1}s", "Sigma");
            const FlexGrid g = w.grid();
            QCOMPARE(w.pic->widthTwips(), double(g.ColWidth(0) + g.ColWidth(1)));
            QCOMPARE(w.pic->heightTwips(), double(g.RowHeight(0)));
            // 56.7 twips are 1 mm, so the picture starts half a millimetre inside the grid. The
            // tolerance of 15 twips is one pixel at 96 dpi.
            QVERIFY(qAbs(w.pic->leftTwips() - (g.Left() + 28.35)) < 15.0);
            VERIFY_NO_UNEXPECTED_BOX(w);
        }
        // Wider columns: it ends 1 mm before the grid's edge while all rows are in view, 5.5 mm before it
        // when a vertical scroll bar is needed.
        {
            GridWindow w(4, QSize(200, 200));
            w.attach();
            w.flx.setELSB(list({30.0, 30.0, 30.0, 30.0}));
            w.flx.BESCHRIFTEN();
            QVERIFY(qAbs(w.pic->widthTwips() - (w.grid().Width() - 56.7)) < 0.01);
            // Forty rows cannot fit into 200 pixels of height, which brings in the vertical scroll
            // bar and the larger margin of 5.5 x 56.7 = 311.85 twips.
            w.grid().setRows(40);
            w.flx.BESCHRIFTEN();
            QVERIFY(qAbs(w.pic->widthTwips() - (w.grid().Width() - 5.5 * 56.7)) < 0.01);
            VERIFY_NO_UNEXPECTED_BOX(w);
        }
    }

    void captionsFollowAHorizontalScroll()
    {
        GridWindow w(4, QSize(200, 200));
        w.attach();
        w.flx.setELSB(list({30.0, 30.0, 30.0, 30.0}));
        w.flx.setELST1(list({"A", "B", "C", "D"}));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.grid().setLeftCol(2);
        QVERIFY(!w.grid().ColIsVisible(0));
        QVERIFY(w.grid().ColIsVisible(2));
        // No tooltip texts are set yet; the call must get by without a box.
        w.flx.TOOLTIP(10, 0);
        w.flx.setELSTTT(list({"a", "b", "c", "d"}));
        // x counts from the left edge of the view, not of the first column: after the scroll, 10
        // lies in column 2 and gives "c".
        w.flx.TOOLTIP(10, 0);
        QCOMPARE(w.table->toolTip(), QString("c"));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void scrollingRedrawsTheCaptionsOfTheColumnsInView()
    {
        // Scrolled two columns to the right, the picture shows what an unscrolled grid with the third and
        // fourth captions in front shows.
        auto make = [](const Variant& captions) {
            auto w = std::make_unique<GridWindow>(6, QSize(200, 120));
            w->attach();
            w->flx.setELSB(list({20.0, 20.0, 20.0, 20.0, 20.0, 20.0}));
            w->flx.setELST1(captions);
            w->window.show();
            return w;
        };
        auto scrolled = make(list({"A", "B", "C", "D", "E", "F"}));
        auto reference = make(list({"C", "D", "E", "F", "A", "B"}));
        QVERIFY(QTest::qWaitForWindowExposed(&scrolled->window));
        QVERIFY(QTest::qWaitForWindowExposed(&reference->window));
        // Only the scrolled window needs its events routed; the reference is drawn once and stays
        // put.
        scrolled->flx.routeEvents();
        scrolled->flx.BESCHRIFTEN();
        reference->flx.BESCHRIFTEN();
        // Guards the final comparison: two blank or equal pictures at this point would let it pass
        // without any redraw.
        QVERIFY(scrolled->pic->image() != reference->pic->image());
        // The scroll bar gets its range only once the table is laid out, and setValue would cut
        // the 2 down to a smaller maximum.
        QTRY_VERIFY(scrolled->table->horizontalScrollBar()->maximum() > 2);
        scrolled->table->horizontalScrollBar()->setValue(2);
        QVERIFY(!scrolled->grid().ColIsVisible(1));
        // BESCHRIFTEN is not called after the scroll, so the new picture must come from the scroll
        // event itself.
        QCOMPARE(scrolled->pic->image(), reference->pic->image());
        VERIFY_NO_UNEXPECTED_BOX(*scrolled);
    }

    void tooltipOfTheColumnUnderThePointer()
    {
        GridWindow w(2);
        configureStageList(w, "{g,1}s", "Sigma");
        const int first = w.grid().ColWidth(0);
        w.flx.TOOLTIP(float(first - 10), 0);
        QCOMPARE(w.table->toolTip(), QString("Laufende Nummer"));
        QCOMPARE(w.pic->toolTip(), QString("Laufende Nummer"));
        w.flx.TOOLTIP(float(first + 10), 0);
        QCOMPARE(w.table->toolTip(), QString("Sigma"));
        // Right of the last column there is no text to show. Coming after "Sigma", this proves
        // that the old tooltip is cleared from both the grid and the picture.
        w.flx.TOOLTIP(float(first + w.grid().ColWidth(1) + 10), 0);
        QCOMPARE(w.table->toolTip(), QString());
        QCOMPARE(w.pic->toolTip(), QString());
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void inputFormGridsPicture()
    {
        // The input form's two stage-list grids, 1425 x 1185 twips each, side by side.
        QWidget form;
        form.resize(260, 130);
        form.setStyleSheet("QWidget { background: #ececec; }");
        // 1425 and 1185 twips at 15 twips a pixel give 95 x 79 pixels.
        GridWindow shear(2, QSize(95, 79));
        GridWindow triaxial(2, QSize(95, 79));
        // The windows are members of the GridWindows, not heap objects. This works because form is
        // declared first and so destroyed last: each window has left its parent before form would
        // delete its children.
        shear.window.setParent(&form);
        triaxial.window.setParent(&form);
        shear.window.setGeometry(10, 10, 120, 110);
        triaxial.window.setGeometry(130, 10, 120, 110);
        configureStageList(shear, "{g,1}s", "Sigma");
        configureStageList(triaxial, "{g,1}s{t,1}3", "Sigma 3");
        shear.setColumn(1, {"50", "100", "200"});
        shear.flx.AKTUALISIEREN();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        shear.flx.BESCHRIFTEN();
        triaxial.flx.BESCHRIFTEN();
        const QString file = QDir(testOutputDir()).filePath("grid_inputform.png");
        // Enlarged three times, to 780 x 390 pixels, to make the small captions readable. A file
        // that cannot be written fails the test.
        QVERIFY(form.grab().scaled(form.size() * 3).save(file));
        VERIFY_NO_UNEXPECTED_BOX(shear);
        VERIFY_NO_UNEXPECTED_BOX(triaxial);
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
