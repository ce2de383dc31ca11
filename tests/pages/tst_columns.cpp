// The label column, the value column and the check box of the single-sample pages, read from what the
// pages draw in millimetres.

#include "PageFixture.h"

#include "drawing/MarkupText.h"
#include "drawing/clsGRAFIK.h"
#include "pages/CheckBox.h"
#include "pages/LabelColumn.h"
#include "pages/ValueColumn.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include "CLibraryLocale.h"
#include "PdfText.h"
#include "SuiteFixture.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>

#include <map>

using namespace plova;
using namespace plova::test;

// Loads the single-sample pages on a fresh copy of the project database and checks, in
// millimetres, which texts and lines their columns draw. A test first writes rows to the sample
// tables, then loads a page, then draws a column into a RecordingTarget or reads the recording of
// a screen picture. rowsOnPaper() sorts the texts into table rows, while hasSegment() and
// tickCount() look at the lines. Message boxes go to scripted dialogs, so an expected box needs
// its answer queued before the draw that raises it.
Q_DECLARE_METATYPE(plova::Variant)

namespace {

// The texts of one table row on paper, with where their runs start and end.
struct RowTexts
{
    QString text;               // the runs in drawing order, joined
    // Starts beyond any position on the paper, so std::min takes over the first run found. Like
    // the lists below, it is measured in mm from the column's left edge.
    double left = 1e9;          // left end of the first run
    QList<double> runRightEnds; // right end of each run
    QList<double> runLefts;     // left end of each run
    QStringList runs;           // the text of each run
};

// Texts of a column printed at (left, top) mm, grouped by table row (row i's texts start 1 mm below
// 6 i; subscripts sit a little lower in the same row).
std::map<int, RowTexts> rowsOnPaper(const RecordingTarget& paper, double left, double top, double right)
{
    std::map<int, RowTexts> rows;
    for (const DrawPrimitive& p : paper.texts()) {
        // Only the start of a run decides whether it belongs to the column; a run that begins
        // inside and reaches past the right edge still counts.
        if (p.p1.x() < left - 0.01 || p.p1.x() > right)
            continue;
        // A text of row 13 in a column at 36 mm lies at 36 + 79 = 115 mm, and 79 / 6 = 13.17 gives
        // 13. With floor, a text above the column falls into row -1, whereas a plain cast would
        // put it into row 0.
        const int row = int(std::floor((p.p1.y() - top) / 6.0));
        // Rows get an entry only when a run falls into them, so callers can read a missing key as
        // a row without text.
        RowTexts& r = rows[row];
        r.text += p.text;
        r.left = std::min(r.left, p.p1.x() - left);
        r.runRightEnds << p.p1.x() + p.textWidth - left;
        r.runLefts << p.p1.x() - left;
        r.runs << p.text;
    }
    return rows;
}

int tickCount(const QList<DrawPrimitive>& lines)
{
    // A tick is two segments drawn 0.4 mm wide; everything else of the columns is one pixel.
    int thick = 0;
    for (const DrawPrimitive& line : lines)
        thick += line.drawWidth > 1 ? 1 : 0;
    // Six thick segments make three ticks; an odd one left over is dropped by the integer
    // division.
    return thick / 2;
}

// Paper positions are compared to 0.01 mm; the tests on scrolled screen pictures pass 0.02.
bool hasSegment(const QList<DrawPrimitive>& lines, QPointF a, QPointF b, double tolerance = 0.01)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const DrawPrimitive& line) { return sameSegment(line, a, b, tolerance); });
}

} // namespace

class TestColumns : public QObject
{
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), which Qt Test calls around every data row, so no
    // row sees the samples of another.
    std::unique_ptr<PageFixture> f;

    void verifyNoUnexpectedBox()
    {
        // A failing QVERIFY2 leaves only this helper and not the calling test, which is why the
        // tests call it as their last step.
        QVERIFY2(!f->dialogs().unexpected(), qPrintable(f->dialogs().unexpectedDescription()));
    }

    // The value column of a page printed without offsets: the column at 69/36 mm.
    std::unique_ptr<RecordingTarget> printValueColumn(SingleSamplePage& page)
    {
        auto paper = std::make_unique<RecordingTarget>(TargetKind::Printer);
        page.setPrinter(paper.get());
        page.BILD12(PictureOutput::Printer, 0, 0);
        // The page holds a plain pointer while the caller owns the recording. It is taken back
        // here so that a later draw cannot reach a target that is gone.
        page.setPrinter(nullptr);
        return paper;
    }

    // The value text of a row, which starts 1 mm right of the column's left edge.
    QString valueText(SingleSamplePage& page, int row)
    {
        const auto paper = printValueColumn(page);
        // The window ends 5.5 mm into the column. Value texts start at 1 mm and are caught; result
        // texts start at 6 mm and stay out.
        const auto rows = rowsOnPaper(*paper, 69, 36, 69 + 5.5);
        const auto it = rows.find(row);
        // A row without a text gives an empty string, which is what the data rows for hidden
        // values expect.
        if (it == rows.end())
            return {};
        // A text in the wrong place comes back with its position in front, so the caller's
        // comparison fails and its message shows where the text stood.
        if (!near(it->second.left, 1.0, 0.01))
            return QStringLiteral("at x %1: %2").arg(it->second.left).arg(it->second.text);
        return it->second.text;
    }

private slots:
    void init()
    {
        // The default locale holds for the whole process. It is set before each data row because
        // valueTextsOfTheSample() may have switched it to English.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        f = std::make_unique<PageFixture>();
    }

    void cleanup()
    {
        // The fixture's members go in reverse order: the MDI area with its pages first, then the
        // services with the database, and the temporary folder last.
        f.reset();
        QLocale::setDefault(QLocale::c());
    }

    void labelColumnOnPaperMatchesTheTable_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("row13");
        QTest::newRow("input page") << false << 5 << "Atterbergsche Zustandsgrenzen";
        QTest::newRow("result page") << true << 22 << "Att. Zustandsgrenzen";
    }

    void labelColumnOnPaperMatchesTheTable()
    {
        QFETCH(bool, result);
        QFETCH(int, units);
        QFETCH(QString, row13);
        // In E2, TWV holds the name of the further test, which the label column shows in row 37.
        // In E5 the column of the same name holds that test's result text.
        f->addSample(1, "P1", true, {"TWV"}, {Variant("Kalkgehalt")});
        SingleSamplePage& page = f->load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
        RecordingTarget paper(TargetKind::Printer);
        page.setPrinter(&paper);
        page.BILD11(PictureOutput::Printer, 0, 0);
        page.setPrinter(nullptr);
        const LabelVariant variant = result ? LabelVariant::CarriedOut : LabelVariant::Planned;

        const auto rows = rowsOnPaper(paper, 15, 36, 15 + 54);
        // Where each unit ends, mm from the column's left edge; the input page shows only those of the
        // test parameters (rows 22, 25, 27, 30 and 34).
        const std::map<int, double> unitRightEnds{
            {13, 53.0}, {14, 52.0}, {15, 52.5}, {16, 51.0}, {17, 51.5}, {18, 51.5}, {19, 52.1}, {20, 51.5},
            {21, 51.5}, {22, 52.1}, {25, 51.5}, {26, 51.5}, {27, 51.5}, {28, 50.5}, {29, 50.5}, {30, 52.0},
            {31, 50.5}, {32, 50.5}, {33, 51.5}, {34, 52.2}, {35, 51.5}, {36, 51.5}};
        const QList<int> plannedUnits{22, 25, 27, 30, 34};
        int unitsSeen = 0;
        for (const LabelRow& row : labelRows()) {
            // The row of the further test has no fixed label and takes the name passed in; the
            // other parts come from the label table.
            const QString label = row.labelFor(variant, "Kalkgehalt");
            QString expected = label + row.secondText;
            if (row.showsUnit(variant))
                expected += Markup::measuringText(row.unit);
            const auto it = rows.find(row.row);
            // An empty row must not occur on the paper at all, and rowsOnPaper() makes no entry
            // for it, so there is nothing further to compare.
            if (expected.isEmpty()) {
                QVERIFY2(it == rows.end(), qPrintable(QString::number(row.row)));
                continue;
            }
            QVERIFY2(it != rows.end(), qPrintable(QString::number(row.row)));
            QCOMPARE(it->second.text, expected);
            // A label starts 1.5 mm into the column. A row without one begins with its second
            // text, at that text's own position.
            const double left = !label.isEmpty() ? 1.5 : row.secondX;
            QVERIFY2(near(it->second.left, left, 0.01), qPrintable(QString::number(row.row)));
            // The literal lists decide which rows show a unit, independently of showsUnit(), which
            // is compared with them on the next line.
            const bool unitShown = result ? unitRightEnds.count(row.row) > 0 : plannedUnits.contains(row.row);
            QCOMPARE(row.showsUnit(variant), unitShown);
            if (unitShown) {
                ++unitsSeen;
                // The unit's runs end the row; its box, measured without the markup in Arial 9, ends at
                // the unit's right end.
                const QString plain = Markup::measuringText(row.unit);
                QString tail;
                int first = it->second.runs.size();
                // Markup splits a unit into several runs, so the runs are collected from the end
                // until they are as long as the plain unit. For a unit drawn as two runs, first
                // ends up two before the end and names the run where the unit begins.
                while (tail.size() < plain.size() && first > 0)
                    tail.prepend(it->second.runs.at(--first));
                QCOMPARE(tail, plain);
                TargetFont arial;
                arial.size = 9;
                paper.setFont(arial);
                const double right = it->second.runLefts.at(first) + paper.textWidth(plain);
                QVERIFY2(near(right, unitRightEnds.at(row.row), 0.05),
                         qPrintable(QString("%1: %2").arg(row.row).arg(right)));
            }
        }
        // The loop visits only rows that labelRows() contains; the count shows that none of the
        // expected units was passed over.
        QCOMPARE(unitsSeen, units);
        // Only the beginning is compared, because on the result page the unit follows the label in
        // the same row.
        QCOMPARE(rows.at(13).text.left(row13.size()), row13);
        QCOMPARE(rows.at(37).text, QString("Kalkgehalt"));
        // Greek letters and subscripts come from the markup.
        bool rho = false;
        // The recorded text keeps the character as the markup has it; shownText is what the reader
        // sees, so the Greek letter is looked for there. Only the result page is expected to have
        // it.
        for (const DrawPrimitive& text : paper.texts())
            rho = rho || text.shownText == QString::fromUtf16(u"ρ");
        QCOMPARE(rho, result);

        const QList<DrawPrimitive> lines = paper.primitives(DrawPrimitive::Kind::Line);
        // One rule closes each of the 38 rows, from 36 + 6 = 42 mm for row 0 to 36 + 228 = 264 mm
        // for row 37.
        for (int i = 0; i < 38; ++i) {
            const double y = 36 + 6 + 6 * i;
            QVERIFY2(hasSegment(lines, {15.5, y}, {68, y}), qPrintable(QString::number(i)));
        }
        // Given as x1, y1, x2, y2 from the column's corner at 15/36 mm. The lines at 17.5 and 65.5
        // run half a millimetre above the rules at 18 and 66 and so double them, setting off the
        // rows 0 to 2 and 3 to 10.
        const double frame[][4] = {{0, 0, 53.5, 0},         {0.5, 0.5, 53, 0.5},   {53.5, 0.5, 53.5, 228},
                                   {53, 0.5, 53, 228},      {0, 0, 0, 228.5},      {0.5, 0.5, 0.5, 228},
                                   {0, 228.5, 53.5, 228.5}, {0.5, 17.5, 53, 17.5}, {0.5, 65.5, 53, 65.5}};
        for (const auto& l : frame)
            QVERIFY(hasSegment(lines, {15 + l[0], 36 + l[1]}, {15 + l[2], 36 + l[3]}));
        // The exact number rules out further lines, which the searches above would not notice.
        QCOMPARE(lines.size(), 38 + 9);
        verifyNoUnexpectedBox();
    }

    void furtherTestNameTooWideForTheColumnIsLeftOut()
    {
        f->addSample(1, "P1", true, {"TWV"}, {Variant("WASSERDURCHLÄSSIGKEIT WAND")});
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // The scroll bar limits the value to its maximum, so this goes to the very bottom. The
        // last row must be in view, or the missing name would prove nothing.
        page.vscBILD11()->setValue(10000);
        const QStringList texts = PageFixture::texts(*page.picBILD11());
        QVERIFY(!texts.contains("WASSERDURCHLÄSSIGKEIT WAND"));
        // Its rule is drawn all the same.
        QVERIFY(hasSegment(page.picBILD11()->drawn(DrawPrimitive::Kind::Line), {0.5, 228 - 114.76}, {53, 228 - 114.76},
                           0.02));
    }

    void bottomOfTheColumnsAfterScrolling()
    {
        // With no name in TWV, the last row falls back to "Weiterer Versuch"; the flag in WV gives
        // that row the only tick.
        f->addSample(1, "P1", true, {"WV"}, {Variant(std::int16_t(1))});
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // Before scrolling, the last row lies below the picture and its text is not drawn at all,
        // so finding it later is the effect of the scroll bar.
        QVERIFY(!PageFixture::texts(*page.picBILD11()).contains("Weiterer Versuch"));
        // Kept from before the scrolling, to show further down that the title strip does not move
        // with the columns.
        const QList<DrawPrimitive> title = page.picBILD13()->drawn();
        page.vscBILD11()->setValue(page.vscBILD11()->maximum());

        // The last row and the bottom frame lines, 114.76 mm higher up.
        const double shift = -114.76;
        bool lastRow = false;
        for (const DrawPrimitive& text : page.picBILD11()->drawn(DrawPrimitive::Kind::Text)) {
            if (text.text == "Weiterer Versuch") {
                lastRow = true;
                // The text of row 37 stands at 1 + 6 * 37 = 223 mm in the column, here at 108.24
                // mm.
                QVERIFY(near(text.p1.y(), 223 + shift, 0.02));
            }
        }
        QVERIFY(lastRow);
        QVERIFY(hasSegment(page.picBILD11()->drawn(DrawPrimitive::Kind::Line), {0, 228.5 + shift},
                           {53.5, 228.5 + shift}, 0.02));
        const QList<DrawPrimitive> valueLines = page.picBILD12()->drawn(DrawPrimitive::Kind::Line);
        QVERIFY(hasSegment(valueLines, {0, 228.5 + shift}, {30, 228.5 + shift}, 0.02));
        // This is the tick of the further test, the only flag set for this sample.
        QCOMPARE(tickCount(valueLines), 1);
        // Rows scrolled out at the top show no text.
        QVERIFY(!PageFixture::texts(*page.picBILD11()).contains("Bodenprobe - Datensatz"));
        QVERIFY(!PageFixture::texts(*page.picBILD12()).contains("P1"));
        // The title strip is as it was.
        QCOMPARE(page.picBILD13()->drawn().size(), title.size());
        QCOMPARE(page.picBILD13()->drawn(DrawPrimitive::Kind::Text).first().text, QString("Vorgesehene Versuche"));
        verifyNoUnexpectedBox();
    }

    void valueColumnGridAndFrame()
    {
        // The sample gets no row in E5. The result page must still draw the whole grid with its 22
        // boxes, all of them without a tick.
        f->addSample(1, "P1");
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        const auto paper = printValueColumn(page);
        const QList<DrawPrimitive> lines = paper->primitives(DrawPrimitive::Kind::Line);
        for (int r = 1; r <= 38; ++r)
            QVERIFY2(hasSegment(lines, {69, 36 + 6.0 * r}, {69 + 29.5, 36 + 6.0 * r}), qPrintable(QString::number(r)));
        // Measured from the column's corner at 69/36 mm. As in the label column, the lines at 17.5
        // and 65.5 double the rules below them.
        const double frame[][4] = {{0, 0, 30, 0},        {30, 0, 30, 228.5},     {0, 228.5, 30, 228.5},
                                   {0, 0.5, 29.5, 0.5},  {29.5, 0.5, 29.5, 228}, {0, 17.5, 29.5, 17.5},
                                   {0, 65.5, 29.5, 65.5}};
        for (const auto& l : frame)
            QVERIFY(hasSegment(lines, {69 + l[0], 36 + l[1]}, {69 + l[2], 36 + l[3]}));
        // No left frame line: the label column's double line stands there.
        QVERIFY(!hasSegment(lines, {69, 36}, {69, 36 + 228.5}));
        // 22 boxes of four sides each, after the 38 rules and 7 frame lines.
        QCOMPARE(lines.size(), 38 + 7 + 22 * 4);
        QCOMPARE(tickCount(lines), 0);
        verifyNoUnexpectedBox();
    }

    void valueTextsOfTheSample_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<Variant>>("values");
        QTest::addColumn<StageRows>("stages");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");

        using S = StageRows;
        const QList<Variant> none;
        QTest::newRow("TP German") << "de" << QStringList{"TP"} << QList<Variant>{Variant(2.5)} << S{} << 10 << "2,50";
        QTest::newRow("TP English") << "en" << QStringList{"TP"} << QList<Variant>{Variant(2.5)} << S{} << 10 << "2.50";
        // An exact 0 leaves the row empty, while 0.001 in the next data row shows as "0,00": the
        // stored value decides, not its rounded text.
        QTest::newRow("TP 0") << "de" << QStringList{"TP"} << QList<Variant>{Variant(0.0)} << S{} << 10 << "";
        QTest::newRow("TP 0.001") << "de" << QStringList{"TP"} << QList<Variant>{Variant(0.001)} << S{} << 10 << "0,00";
        QTest::newRow("TP negative") << "de" << QStringList{"TP"} << QList<Variant>{Variant(-1.25)} << S{} << 10
                                     << "-1,25";
        QTest::newRow("SIKO") << "de" << QStringList{"SIKO"} << QList<Variant>{Variant(250.0)} << S{} << 22 << "250";
        // Halves as the input window stores them, singles: a value cut to its whole part shows.
        QTest::newRow("SIKO half") << "de" << QStringList{"SIKO"} << QList<Variant>{Variant(50.5f)} << S{} << 22
                                   << "51";
        // 2.125 is exact in binary, so this is a true half, and it goes up to 2,13.
        QTest::newRow("TP half") << "de" << QStringList{"TP"} << QList<Variant>{Variant(2.125f)} << S{} << 10 << "2,13";
        QTest::newRow("EDD half") << "de" << QStringList{"EDD"} << QList<Variant>{Variant(2.25f)} << S{} << 25 << "2,3";
        // Halves are rounded away from zero: 0.5 and 2.5 give 1 and 3, where rounding to the even
        // neighbour would give 0 and 2.
        QTest::newRow("gradients half") << "de" << QStringList{"DLVFI", "DLVKI"}
                                        << QList<Variant>{Variant(0.5f), Variant(2.5f)} << S{} << 34 << "1, 3";
        QTest::newRow("half stages") << "de" << QStringList{} << none << S{{0, 50.5}, {1, 2.5}, {2, 100.25}} << 27
                                     << "51, 3, 100";
        QTest::newRow("EDD") << "de" << QStringList{"EDD"} << QList<Variant>{Variant(3.6)} << S{} << 25 << "3,6";
        // A gradient of 0 is shown as long as the other one is not 0; only when both are 0 does
        // the row stay empty.
        QTest::newRow("gradients 0 and 5") << "de" << QStringList{"DLVFI", "DLVKI"}
                                           << QList<Variant>{Variant(0.0), Variant(5.0)} << S{} << 34 << "0, 5";
        QTest::newRow("gradients 5 and 0") << "de" << QStringList{"DLVFI", "DLVKI"}
                                           << QList<Variant>{Variant(5.0), Variant(0.0)} << S{} << 34 << "5, 0";
        QTest::newRow("gradients both 0")
            << "de" << QStringList{"DLVFI", "DLVKI"} << QList<Variant>{Variant(0.0), Variant(0.0)} << S{} << 34 << "";
        QTest::newRow("one stage") << "de" << QStringList{} << none << S{{0, 50}} << 27 << "50";
        QTest::newRow("two stages") << "de" << QStringList{} << none << S{{0, 50}, {1, 100}} << 27 << "50, 100";
        QTest::newRow("three stages") << "de" << QStringList{} << none << S{{0, 50}, {1, 100}, {2, 200}} << 27
                                      << "50, 100, 200";
        // At most three stages fit. From the fourth on, the text ends in " ... " with a blank
        // after the dots, which the comparison includes.
        QTest::newRow("four stages") << "de" << QStringList{} << none << S{{0, 50}, {1, 100}, {2, 200}, {3, 400}} << 27
                                     << "50, 100, 200 ... ";
        QTest::newRow("five stages") << "de" << QStringList{} << none
                                     << S{{0, 50}, {1, 100}, {2, 200}, {3, 400}, {4, 800}} << 27 << "50, 100, 200 ... ";
        // The stage numbered 0 decides whether anything is shown: if it is 0 or missing, the row
        // stays empty even though later stages have values.
        QTest::newRow("first stage 0") << "de" << QStringList{} << none << S{{0, 0}, {1, 100}} << 27 << "";
        QTest::newRow("first stage missing") << "de" << QStringList{} << none << S{{1, 100}, {2, 200}} << 27 << "";
        // Stages go to their place by NR, not by the order of the records, so the missing number 1
        // shows as 0 between 50 and 200.
        QTest::newRow("gap shows 0") << "de" << QStringList{} << none << S{{0, 50}, {2, 200}} << 27 << "50, 0, 200";
        QTest::newRow("colour") << "de" << QStringList{"RAL"} << QList<Variant>{Variant(std::int16_t(21))} << S{} << 7
                                << "8028 Terrabraun";
        QTest::newRow("consistency") << "de" << QStringList{"BZ"} << QList<Variant>{Variant(std::int16_t(11))} << S{}
                                     << 9 << "fest";
        QTest::newRow("designation") << "de" << QStringList{"BP"} << QList<Variant>{Variant("B1 GP 2.0")} << S{} << 1
                                     << "B1 GP 2.0";
        // Row 0 shows the identification from E1, so this case needs no values of its own.
        QTest::newRow("identification") << "de" << QStringList{} << none << S{} << 0 << "P1";
    }

    void valueTextsOfTheSample()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, columns);
        QFETCH(QList<Variant>, values);
        QFETCH(StageRows, stages);
        QFETCH(int, row);
        QFETCH(QString, text);
        QLocale::setDefault(locale == "en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : QLocale(QLocale::German, QLocale::Germany));
        // The lab's C library too, whatever the language: its decimal sign is a comma.
        const CLibraryLocale german("de_DE.UTF-8");
        QVERIFY2(german.isSet(), "the locale de_DE.UTF-8 is not generated (scripts/install-deps)");
        // addSample() writes an E2 row only when it is given columns. Cases without any get an
        // empty BP, so that the sample has its E2 row all the same.
        f->addSample(1, "P1", true, columns.isEmpty() ? QStringList{"BP"} : columns,
                     columns.isEmpty() ? QList<Variant>{Variant("")} : values);
        // Both stage tables get the same stages, so the rows 27 and 30 have to show the same text.
        f->addStages("E3", 1, stages);
        f->addStages("E4", 1, stages);
        // The values belong to the sample and not to the kind of page, so the input and the result
        // page must agree on each of them.
        for (const SinglePageDescriptor* descriptor :
             {&SinglePageDescriptor::input(), &SinglePageDescriptor::result()}) {
            SingleSamplePage& page = f->load(*descriptor);
            QCOMPARE(valueText(page, row), text);
            if (row == 27)
                QCOMPARE(valueText(page, 30), text);
        }
        verifyNoUnexpectedBox();
    }

    void checkBoxesShowTheFlags_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<int>>("flags"); // per test code; empty: no row
        QTest::addColumn<int>("ticks");

        const QList<int> noRow;
        // Only a flag of exactly 1 gives a tick. Of the five flags set here, the 2 and the -1 do
        // not count, which leaves SA, ED and WV.
        QList<int> mixed(TestCodeCount, 0);
        mixed[0] = 1;  // SA
        mixed[1] = 2;  // AR
        mixed[2] = -1; // ATT
        mixed[13] = 1; // ED
        mixed[21] = 1; // WV
        QTest::newRow("input page, no planned tests") << false << QList<int>(TestCodeCount, 0) << 0;
        QTest::newRow("input page, all planned") << false << QList<int>(TestCodeCount, 1) << 22;
        QTest::newRow("input page, only 1 ticks") << false << mixed << 3;
        QTest::newRow("result page, no row") << true << noRow << 0;
        QTest::newRow("result page, only 1 ticks") << true << mixed << 3;
        QTest::newRow("result page, all carried out") << true << QList<int>(TestCodeCount, 1) << 22;
    }

    void checkBoxesShowTheFlags()
    {
        QFETCH(bool, result);
        QFETCH(QList<int>, flags);
        QFETCH(int, ticks);
        f->addSample(1, "P1");
        // An empty list stands for a sample without a row in the flag table, unlike a list of
        // zeros, which writes a row with no flag set.
        if (!flags.isEmpty()) {
            QStringList columns;
            QList<Variant> values;
            for (int i = 0; i < TestCodeCount; ++i) {
                // The flag's column is named after the test code itself, in E2 for planned tests
                // and in E5 for those carried out.
                columns << testCodes()[std::size_t(i)].code;
                values << Variant(std::int16_t(flags.at(i)));
            }
            f->insert(result ? "E5" : "E2", 1, columns, values);
        }
        SingleSamplePage& page = f->load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
        const auto paper = printValueColumn(page);
        const QList<DrawPrimitive> lines = paper->primitives(DrawPrimitive::Kind::Line);
        QCOMPARE(tickCount(lines), ticks);
        // Each box where its row puts it: 3 mm square, lower edge 1.5 mm above the row's rule.
        for (const TestCode& test : testCodes()) {
            // checkBoxY() is the lower edge of the box: for SA, 36 + 70.5 = 106.5 mm, with the
            // upper edge at 103.5 mm.
            const double y = 36 + test.checkBoxY();
            QVERIFY2(hasSegment(lines, {70, y}, {70, y - 3}), qPrintable(test.code));
            QVERIFY(hasSegment(lines, {70, y - 3}, {73, y - 3}));
            const int i = *testCodeIndex(test.code);
            const bool ticked = !flags.isEmpty() && flags.at(i) == 1;
            bool tick = false;
            // A tick starts on the left side of its box at half height, 1.5 mm above the lower
            // edge. The height therefore tells which test a thick segment belongs to, which the
            // total alone does not.
            for (const DrawPrimitive& line : lines)
                tick = tick || (line.drawWidth > 1 && near(line.p1.x(), 70, 0.01) && near(line.p1.y(), y - 1.5, 0.01));
            QVERIFY2(tick == ticked, qPrintable(test.code));
        }
        // The result page has no result texts without an E5 row, the input page none at all.
        const auto rows = rowsOnPaper(*paper, 69 + 5.5, 36, 69 + 200);
        QVERIFY(rows.empty());
        verifyNoUnexpectedBox();
    }

    void resultPageReadsCarriedOutFlagsAtEveryDraw()
    {
        // SA is planned in E2 but set to 0 in E5, so the two pages must differ: no tick on the
        // result page, one on the input page at the end.
        f->addSample(1, "P1", true, {"SA"}, {Variant(std::int16_t(1))});
        f->insert("E5", 1, {"SA", "TSA", "TWV", "TDLVK"},
                  {Variant(std::int16_t(0)), Variant("UL, s'"), Variant("12 %"), Variant("2,4E-04")});
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(tickCount(page.picBILD12()->drawn(DrawPrimitive::Kind::Line)), 0);
        // Flag and result text are changed together behind the loaded page. The next draw must
        // follow the flag but keep the text read at loading.
        f->db().execute("UPDATE [E5] SET [SA]=1, [TSA]='geändert' WHERE [ID]=1");
        page.BILD12(PictureOutput::Screen, 0, 0);
        QCOMPARE(tickCount(page.picBILD12()->drawn(DrawPrimitive::Kind::Line)), 1);
        // Result texts are those of the load, at x 6 of their rows.
        const auto paper = printValueColumn(page);
        const auto rows = rowsOnPaper(*paper, 69 + 5.5, 36, 69 + 200);
        QCOMPARE(rows.at(11).text, QString("UL, s'"));
        // The window starts at 5.5 mm, so 0.5 from there is 6 mm from the column's edge.
        QVERIFY(near(rows.at(11).left, 0.5, 0.01));
        // The diagram writes an exponent as a power of ten.
        QCOMPARE(rows.at(36).text, QString("2,4*10-04"));
        QCOMPARE(rows.at(37).text, QString("12 %"));
        // Only the three tests with a result text have a row in this part of the column; codes
        // without one leave no empty run behind.
        QCOMPARE(int(rows.size()), 3);
        // The input page shows the planned flag.
        SingleSamplePage& input = f->load(SinglePageDescriptor::input());
        QCOMPARE(tickCount(input.picBILD12()->drawn(DrawPrimitive::Kind::Line)), 1);
        verifyNoUnexpectedBox();
    }

    void unreadableCarriedOutFlagShowsTheDataBoxAndTheColumnGoesOn()
    {
        // A results table from an older file: SA without a column type, holding a text.
        RecordSet schema = f->db().openRecordSet("SELECT [sql] FROM sqlite_master WHERE [name]='E5'");
        QString create = schema.field(0).toString();
        // Closed before the DROP below, because SQLite refuses to drop a table while a query is
        // still being read.
        schema.close();
        create.replace(QRegularExpression("\\[SA\\] INTEGER CONSTRAINT E5_SA_int16 CHECK \\([^)]*\\)"), "[SA]");
        // STRICT has to go too: a strict table demands a type for each column, and SA has just
        // lost its own. Without both changes the text "ja" could not be stored.
        create.replace(QRegularExpression("\\)\\s*STRICT\\s*$"), ")");
        f->db().execute("DROP TABLE [E5]");
        f->db().execute(create);
        f->addSample(1, "P1");
        f->insert("E5", 1, {"SA", "AR", "TAR"}, {Variant("ja"), Variant(std::int16_t(1)), Variant("U 68 %")});

        // The answer must be waiting before the load, because loading already draws the column and
        // so raises the box.
        f->dialogs().queueMessage(MsgResult::Ok);
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(f->dialogs().messages().size(), 1);
        QCOMPARE(f->dialogs().lastMessage().title, QString("Datenfehler"));
        QCOMPARE(f->dialogs().lastMessage().text,
                 QString("Wert ja kann nicht aus der Spalte SA der Tabelle E5 eingelesen werden!"));
        // Every draw reads the flags again; on paper the unreadable flag's box is drawn empty and the rest
        // of the column follows.
        f->dialogs().queueMessage(MsgResult::Ok);
        const auto paper = printValueColumn(page);
        QCOMPARE(f->dialogs().messages().size(), 2);
        const QList<DrawPrimitive> lines = paper->primitives(DrawPrimitive::Kind::Line);
        // The one tick is that of AR, the code after SA, so the unreadable flag did not stop the
        // loop over the boxes.
        QCOMPARE(tickCount(lines), 1);
        // The full grid with all 22 boxes, and two more segments for the tick of AR.
        QCOMPARE(lines.size(), 38 + 7 + 22 * 4 + 2);
        QCOMPARE(rowsOnPaper(*paper, 69 + 5.5, 36, 69 + 200).at(12).text, QString("U 68 %"));
        verifyNoUnexpectedBox();
    }

    void checkBoxRoutine_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("tick");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        // -1, the usual number for a true boolean in databases of the Basic family, gives no tick
        // either.
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("most negative") << -32768 << false;
    }

    void checkBoxRoutine()
    {
        QFETCH(int, flag);
        QFETCH(bool, tick);
        // The pages' frame with the plot area from (10, 10): world (x, y) lies at (10 + x, 10 + y) mm.
        DiagramFixture d;
        clsGRAFIK& diagram = *d.diagram;
        RecordingTarget& target = *d.target;
        // A thicker line set before: the outline takes it.
        diagram.LINIENEINSTELLUNGEN(0, 1.0f, 0);
        // Read after the setting, as the width in pixels that the outline is expected to have.
        const int thick = target.drawWidth();
        // Drops what was recorded while the diagram was set up, so that the counts below cover
        // CHECK alone.
        target.clearRecording();
        // The position is the lower left corner of the box: world (10, 20) lies at (20, 30) mm,
        // and the box reaches up to 27 mm and right to 23 mm.
        CHECK(diagram, d.main.dialogs(), 10, 20, qint16(flag));
        const QList<DrawPrimitive> lines = target.primitives(DrawPrimitive::Kind::Line);
        QCOMPARE(lines.size(), tick ? 6 : 4);
        // Five points for four sides: the outline starts at the lower left, goes up first and
        // closes at its starting point. The loop also fixes the order of the recorded lines.
        const QPointF corners[] = {{20, 30}, {20, 27}, {23, 27}, {23, 30}, {20, 30}};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(hasSegment(lines, corners[i], corners[i + 1]));
            QCOMPARE(lines.at(i).drawWidth, thick);
        }
        if (tick) {
            QVERIFY(hasSegment(lines, {20, 28.5}, {21, 30}));
            QVERIFY(hasSegment(lines, {21, 30}, {23, 27}));
            // 0.4 mm in the target's pixels, then back to one pixel.
            QCOMPARE(lines.at(4).drawWidth, qRound(0.4 * target.pixelsPerUnitX()));
            QCOMPARE(target.drawWidth(), 1);
        } else {
            // Without a tick the line width stays as the caller set it; only drawing a tick
            // changes it.
            QCOMPARE(target.drawWidth(), thick);
        }
        QVERIFY2(!d.dialogs().unexpected(), qPrintable(d.dialogs().unexpectedDescription()));
    }

    void demoSamplePagesToPngAndPdf()
    {
        SuiteFixture suite;
        QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
        // This test opens the suite's demo database in services of its own and leaves the sample
        // database of the fixture alone.
        FakeMainServices main;
        main.openX(suite.projectDatabase());
        QMdiArea area;
        for (const SinglePageDescriptor* descriptor :
             {&SinglePageDescriptor::input(), &SinglePageDescriptor::result()}) {
            SingleSamplePage& page = loadSingleSamplePage(main, area, *descriptor);
            QCOMPARE(page.sample().KEN, SuiteFixture::activeDemoSample());
            // The pictures are written for looking at and are not compared; the checks of this
            // test work on the PDF's text.
            PageFixture::savePng(page, "pages_demo_" + descriptor->name);
            page.vscBILD11()->setValue(10000);
            PageFixture::savePng(page, "pages_demo_" + descriptor->name + "_bottom");
            page.vscBILD11()->setValue(0);

            const QString pdf = testOutputDir() + "/pages_demo_" + descriptor->name + ".pdf";
            {
                // The inner scope ends the printer's life before the file is read. The page gives
                // up its pointer first, and endDoc() completes the document.
                PrinterTarget printer(pdf);
                page.setPrinter(&printer);
                page.BILD11(PictureOutput::Printer, 0, 4);
                page.BILD12(PictureOutput::Printer, 0, 4);
                page.BILD13(PictureOutput::Printer, 0, 5);
                page.setPrinter(nullptr);
                printer.endDoc();
            }
            QVERIFY(QFileInfo(pdf).size() > 0);
            const QString text = pdfText(pdf);
            QVERIFY2(text.contains(QString::fromUtf16(u"σ")), qPrintable(text));
            QVERIFY(text.contains(SuiteFixture::activeDemoSample()));
            QVERIFY(text.contains(descriptor->title));
            // The label of the last row is on the paper although the screen shows it only after
            // scrolling: printing takes the whole column at once.
            QVERIFY(text.contains("Weiterer Versuch"));
            if (descriptor->resultPage)
                QVERIFY2(text.contains(QString::fromUtf16(u"ρ")), qPrintable(text));
        }
        // verifyNoUnexpectedBox() asks the dialogs of the fixture, so the services made here have
        // to be checked directly.
        QVERIFY2(!main.scripted().unexpected(), qPrintable(main.scripted().unexpectedDescription()));
    }
};

// The pages are widgets in an MDI area, so this program needs the full application object and not
// the guiless one.
QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
