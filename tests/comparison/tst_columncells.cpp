/*
 * Checks how the database rows of one sample become the cells of a comparison column. Most tests
 * write rows into a ComparisonFixture, bind PageData to its tables, read a SampleColumn through
 * SampleColumnReader and hand it to columnCells. The small helpers then search the cell list by
 * kind, row and dx. The choice of page enters twice, once as the E5 pointer given to the reader
 * and once as the flag given to columnCells, and the two must agree. Two tests leave the database
 * out: drawingOrder fills the column by hand, and the stage list test calls the formatter
 * directly.
 */
#include "ComparisonFixture.h"

#include "comparison/ColumnCells.h"
#include "comparison/SampleColumn.h"
#include "data/clsDATEN.h"
#include "pages/ValueColumn.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace plova;

namespace {

// The page's data objects, as a comparison page binds them at load.
struct PageData
{
    explicit PageData(MainServices& main)
    {
        // The table holds pointers to the members because unique_ptr cannot be copied into an
        // initializer list; the loop below creates each object through its pointer.
        const std::pair<std::unique_ptr<clsDATEN>*, const char*> tables[] = {
            {&E1, "E1"}, {&E2, "E2"}, {&E3, "E3"}, {&E4, "E4"}, {&E5, "E5"}};
        for (const auto& [data, table] : tables) {
            *data = std::make_unique<clsDATEN>(main);
            (*data)->setETABELLE(QString::fromLatin1(table));
            (*data)->setESPIDW(0);
        }
    }
    // Starts from a fresh column on each call, so nothing carries over between samples. The
    // identification is built from the id (7 gives "K7") and not taken from the KEN stored in E1,
    // which shows that row 0 prints what the caller passed in.
    SampleColumn read(qint32 id, bool carriedOut)
    {
        // Page 1 has no carried-out results, so its reader gets a null E5; page 2 gets the bound
        // object.
        SampleColumnReader reader(*E1, *E2, *E3, *E4, carriedOut ? E5.get() : nullptr);
        SampleColumn column;
        reader.read(id, QStringLiteral("K%1").arg(id), column);
        return column;
    }
    std::unique_ptr<clsDATEN> E1, E2, E3, E4, E5;
};

// The text a column shows at a row (dx 1: value, dx 6: result text); empty when none is drawn.
QString textAt(const QList<ColumnCell>& cells, int row, float dx = 1.0f)
{
    // The exact comparison of dx works because 1 and 6 have exact float values. The first match
    // wins, so a second text at the same place goes unnoticed here; textsAt is there to count it.
    for (const ColumnCell& cell : cells)
        if (cell.kind == ColumnCell::Kind::Text && cell.row == row && cell.dx == dx)
            return cell.text;
    return {};
}

// Counts texts at whatever dx they stand, so a value and a result text in the same row give 2.
int textsAt(const QList<ColumnCell>& cells, int row)
{
    int count = 0;
    for (const ColumnCell& cell : cells)
        count += cell.kind == ColumnCell::Kind::Text && cell.row == row ? 1 : 0;
    return count;
}

QList<ColumnCell> boxes(const QList<ColumnCell>& cells)
{
    QList<ColumnCell> result;
    for (const ColumnCell& cell : cells)
        if (cell.kind == ColumnCell::Kind::CheckBox)
            result.append(cell);
    return result;
}

// The fallback -999 is a flag no test asks for, so a missing box also fails a comparison with 0.
qint16 flagAt(const QList<ColumnCell>& cells, int row)
{
    for (const ColumnCell& cell : cells)
        if (cell.kind == ColumnCell::Kind::CheckBox && cell.row == row)
            return cell.flag;
    return -999;
}

} // namespace

// Tests that touch the database build their own fixture, so no rows pass from one to the next. A
// slot with a _data partner runs once for each row of that table.
class TestColumnCells : public QObject
{
    Q_OBJECT

private slots:
    void cellContents_data();
    void cellContents();
    void plannedFlags();
    void carriedOutFlagsAndResults();
    void sampleWithoutRows();
    void drawingOrder();
    void failedReadLeavesTheCellEmpty();
    void stageListAsTheRowShowsIt_data();
    void stageListAsTheRowShowsIt();
};

// Each row gives a function that fills the database, the column row to look at and the text due
// there. The filling is passed as a function because the fixture does not exist yet when this
// table is built.
void TestColumnCells::cellContents_data()
{
    using Setup = std::function<void(test::ComparisonFixture&)>;
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // Captures by value, because the returned function runs after this one has ended; the column
    // name is a string literal and outlives both.
    auto e2 = [](const char* column, Variant value) -> Setup {
        return [=](test::ComparisonFixture& f) { f.set(QStringLiteral("E2"), 7, QString::fromLatin1(column), value); };
    };
    auto stages = [](const char* table, QList<QPair<int, double>> list) -> Setup {
        return [=](test::ComparisonFixture& f) {
            // Creates the E2 row first, so that the stage cases, including the one with no stages,
            // differ in their stage table and not in a missing description.
            f.set(QStringLiteral("E2"), 7, QStringLiteral("BP"), Variant("x"));
            for (const auto& [nr, si] : list)
                f.addStage(QString::fromLatin1(table), 7, nr, si);
        };
    };
    // Runs a before b. Both may write to the same sample, since set() inserts the row only when it
    // is missing and otherwise updates it.
    auto both = [](Setup a, Setup b) -> Setup {
        return [=](test::ComparisonFixture& f) {
            a(f);
            b(f);
        };
    };

    QTest::newRow("identification from the page's list") << Setup([](auto&) {}) << 0 << QStringLiteral("K7");
    QTest::newRow("BP") << e2("BP", Variant("B1 GP 2.0")) << 1 << QStringLiteral("B1 GP 2.0");
    QTest::newRow("PRG 2") << e2("PRG", Variant(2)) << 2 << QStringLiteral("ungestört");
    QTest::newRow("PRG 0") << e2("PRG", Variant(0)) << 2 << QString();
    // A number beyond the list gives an empty cell, neither an error nor the nearest entry. The
    // RAL and BZ cases below test the same edge: 21 and 11 still have a text, 22 and 12 have none.
    QTest::newRow("PRG 3 outside the list") << e2("PRG", Variant(3)) << 2 << QString();
    QTest::newRow("GB") << e2("GB", Variant("Auelehm")) << 3 << QStringLiteral("Auelehm");
    QTest::newRow("BA") << e2("BA", Variant("U, t, s'")) << 4 << QStringLiteral("U, t, s'");
    QTest::newRow("KOF 3") << e2("KOF", Variant(3)) << 5 << QStringLiteral("länglich");
    QTest::newRow("KAF 6") << e2("KAF", Variant(6)) << 6 << QStringLiteral("scharfkantig");
    QTest::newRow("RAL 21") << e2("RAL", Variant(21)) << 7 << QStringLiteral("8028 Terrabraun");
    QTest::newRow("RAL 22 outside") << e2("RAL", Variant(22)) << 7 << QString();
    QTest::newRow("RAL -1 outside") << e2("RAL", Variant(-1)) << 7 << QString();
    QTest::newRow("RD 5") << e2("RD", Variant(5)) << 8 << QStringLiteral("sehr dicht");
    QTest::newRow("BZ 11") << e2("BZ", Variant(11)) << 9 << QStringLiteral("fest");
    QTest::newRow("BZ 12 outside") << e2("BZ", Variant(12)) << 9 << QString();
    QTest::newRow("TP 1.5") << e2("TP", Variant(1.5)) << 10 << QStringLiteral("1,50");
    QTest::newRow("TP 0") << e2("TP", Variant(0.0)) << 10 << QString();
    // Zero is judged on the stored value and not on the rounded text: 0.001 is written as "0,00",
    // while a true 0 leaves the cell empty.
    QTest::newRow("TP 0.001 shown as zero") << e2("TP", Variant(0.001)) << 10 << QStringLiteral("0,00");
    QTest::newRow("SIKO 250") << e2("SIKO", Variant(250.0)) << 22 << QStringLiteral("250");
    QTest::newRow("EDD 3.6") << e2("EDD", Variant(3.6)) << 25 << QStringLiteral("3,6");
    // Row 34 joins two values. One of them being nonzero is enough to show both, with the zero
    // written out; the cell stays empty when both are 0.
    QTest::newRow("DLVFI 5, DLVKI 0") << both(e2("DLVFI", Variant(5.0)), e2("DLVKI", Variant(0.0))) << 34
                                      << QStringLiteral("5, 0");
    QTest::newRow("DLVFI 0, DLVKI 10") << both(e2("DLVFI", Variant(0.0)), e2("DLVKI", Variant(10.0))) << 34
                                       << QStringLiteral("0, 10");
    QTest::newRow("both gradients 0") << both(e2("DLVFI", Variant(0.0)), e2("DLVKI", Variant(0.0))) << 34 << QString();
    QTest::newRow("shear stages 50, 100, 200")
        << stages("E3", {{0, 50}, {1, 100}, {2, 200}}) << 27 << QStringLiteral("50, 100, 200");
    // From the fourth stage on, the list stops after three values and ends in " ... ". The
    // trailing space is part of the text and of the comparison.
    QTest::newRow("four shear stages") << stages("E3", {{0, 50}, {1, 100}, {2, 200}, {3, 400}}) << 27
                                       << QStringLiteral("50, 100, 200 ... ");
    QTest::newRow("one shear stage") << stages("E3", {{0, 50}}) << 27 << QStringLiteral("50");
    // The place in the list follows NR, so the gap at stage 1 is filled with 0 and 200 stays
    // third.
    QTest::newRow("shear stages 0 and 2 only")
        << stages("E3", {{0, 50}, {2, 200}}) << 27 << QStringLiteral("50, 0, 200");
    // A first stage of 0 suppresses the whole list, although stage 1 holds 100.
    QTest::newRow("shear stage 0 with SI 0") << stages("E3", {{0, 0}, {1, 100}}) << 27 << QString();
    QTest::newRow("no shear stages") << stages("E3", {}) << 27 << QString();
    QTest::newRow("triaxial stages") << stages("E4", {{0, 100}, {1, 200}}) << 30 << QStringLiteral("100, 200");
}

// Runs each case for both pages, because descriptions and test parameters must read the same on
// page 1 and page 2.
void TestColumnCells::cellContents()
{
    using Setup = std::function<void(test::ComparisonFixture&)>;
    QFETCH(Setup, setup);
    QFETCH(int, row);
    QFETCH(QString, text);
    for (const bool carriedOut : {false, true}) {
        test::ComparisonFixture f;
        f.addSample(7, QStringLiteral("K7"), true);
        setup(f);
        PageData data(f.main);
        const QList<ColumnCell> cells = columnCells(data.read(7, carriedOut), carriedOut);
        QCOMPARE(textAt(cells, row), text);
        // Catches a text drawn twice or at another dx. For cases with an empty text it is the real
        // check, since textAt also returns an empty string when it simply finds nothing at dx 1.
        QCOMPARE(textsAt(cells, row), text.isEmpty() ? 0 : 1);
        QVERIFY2(!f.main.scripted().unexpected(), qPrintable(f.main.scripted().unexpectedDescription()));
    }
}

// On page 1 the flags come from E2 and reach the cells unchanged, so 2 and -1 arrive as they are
// and are not reduced to 0 or 1.
void TestColumnCells::plannedFlags()
{
    test::ComparisonFixture f;
    f.addSample(3, QStringLiteral("A"), true);
    f.set(QStringLiteral("E2"), 3, QStringLiteral("SA"), Variant(1));
    f.set(QStringLiteral("E2"), 3, QStringLiteral("AR"), Variant(0));
    f.set(QStringLiteral("E2"), 3, QStringLiteral("DAVCU"), Variant(2));
    f.set(QStringLiteral("E2"), 3, QStringLiteral("WV"), Variant(-1));
    f.set(QStringLiteral("E2"), 3, QStringLiteral("TWV"), Variant("Kalkgehalt"));
    // The carried-out flags of E5 do not reach page 1.
    f.set(QStringLiteral("E5"), 3, QStringLiteral("AR"), Variant(1));
    PageData data(f.main);
    const QList<ColumnCell> cells = columnCells(data.read(3, false), false);
    // The number of boxes does not depend on the data: four flags are written here, yet all 22
    // boxes are there.
    QCOMPARE(boxes(cells).size(), 22);
    QCOMPARE(flagAt(cells, 11), qint16(1));
    QCOMPARE(flagAt(cells, 12), qint16(0));
    QCOMPARE(flagAt(cells, 32), qint16(2));
    QCOMPARE(flagAt(cells, 37), qint16(-1));
    // Row 37 holds only the box: the further test's name is not shown.
    QCOMPARE(textsAt(cells, 37), 0);
    for (const ColumnCell& box : boxes(cells)) {
        QCOMPARE(box.dx, 1.0f);
        // Rows are 6 high and the box position lies 4.5 below the row's top, so row 11 gives 6 *
        // 11 + 4.5 = 70.5.
        QCOMPARE(box.y, 6.0f * box.row + 4.5f);
    }
}

// On page 2 the flag and the result text of a test are independent of each other: ATT has a tick
// without a text, TGV a text without a tick, and both must show just what they have.
void TestColumnCells::carriedOutFlagsAndResults()
{
    test::ComparisonFixture f;
    f.addSample(4, QStringLiteral("A"), true);
    f.set(QStringLiteral("E2"), 4, QStringLiteral("SA"), Variant(1)); // planned only: not on page 2
    f.set(QStringLiteral("E5"), 4, QStringLiteral("AR"), Variant(1));
    f.set(QStringLiteral("E5"), 4, QStringLiteral("TAR"), Variant("U 68 %"));
    f.set(QStringLiteral("E5"), 4, QStringLiteral("ATT"), Variant(1));       // ticked without a result text
    f.set(QStringLiteral("E5"), 4, QStringLiteral("TGV"), Variant("3,1 %")); // text without the flag
    f.set(QStringLiteral("E5"), 4, QStringLiteral("TD"), Variant(2));
    f.set(QStringLiteral("E5"), 4, QStringLiteral("WG"), Variant(-1));
    f.set(QStringLiteral("E5"), 4, QStringLiteral("WV"), Variant(1));
    f.set(QStringLiteral("E5"), 4, QStringLiteral("TWV"), Variant("CaCO3 4,2 %"));
    f.set(QStringLiteral("E2"), 4, QStringLiteral("TWV"), Variant("Kalkgehalt"));
    PageData data(f.main);
    const QList<ColumnCell> cells = columnCells(data.read(4, true), true);
    QCOMPARE(flagAt(cells, 11), qint16(0));
    QCOMPARE(flagAt(cells, 12), qint16(1));
    QCOMPARE(textAt(cells, 12, 6.0f), QStringLiteral("U 68 %"));
    QCOMPARE(flagAt(cells, 13), qint16(1));
    QCOMPARE(textAt(cells, 13, 6.0f), QString());
    QCOMPARE(flagAt(cells, 14), qint16(0));
    QCOMPARE(textAt(cells, 14, 6.0f), QStringLiteral("3,1 %"));
    QCOMPARE(flagAt(cells, 16), qint16(2));
    QCOMPARE(flagAt(cells, 17), qint16(-1));
    // Row 37: the further test's result text, never its name.
    QCOMPARE(flagAt(cells, 37), qint16(1));
    // E2 and E5 both hold a TWV for this sample, and E5's has to win. The count that follows makes
    // sure that the other one is not drawn elsewhere in the row.
    QCOMPARE(textAt(cells, 37, 6.0f), QStringLiteral("CaCO3 4,2 %"));
    QCOMPARE(textsAt(cells, 37), 1);
}

// Missing rows are a normal state: they read as flags of 0 and empty values, and the boxes are
// still drawn.
void TestColumnCells::sampleWithoutRows()
{
    test::ComparisonFixture f;
    f.addSample(5, QStringLiteral("A"), true);
    PageData data(f.main);
    for (const bool carriedOut : {false, true}) {
        const QList<ColumnCell> cells = columnCells(data.read(5, carriedOut), carriedOut);
        QCOMPARE(boxes(cells).size(), 22);
        for (const ColumnCell& box : boxes(cells))
            QCOMPARE(box.flag, qint16(0));
        // Only the identification is written.
        QCOMPARE(cells.size() - boxes(cells).size(), 1);
        QCOMPARE(textAt(cells, 0), QStringLiteral("K5"));
    }
    // A sample with description rows but without E5: its description shows, no result and no tick.
    f.set(QStringLiteral("E2"), 5, QStringLiteral("BP"), Variant("B1"));
    f.set(QStringLiteral("E2"), 5, QStringLiteral("SA"), Variant(1));
    // The same PageData finds an E2 row added after its earlier reads, so each read goes back to
    // the database.
    const QList<ColumnCell> cells = columnCells(data.read(5, true), true);
    QCOMPARE(textAt(cells, 1), QStringLiteral("B1"));
    // The identification and BP. The SA flag planned in E2 must add neither a text nor a tick on
    // page 2.
    QCOMPARE(cells.size() - boxes(cells).size(), 2);
    for (const ColumnCell& box : boxes(cells))
        QCOMPARE(box.flag, qint16(0));
    QVERIFY(!f.main.scripted().unexpected());
}

// Gives one value to each parameter row (22, 25, 27, 30 and 34) and one result text, so that each
// kind of cell has a known place in the list.
void TestColumnCells::drawingOrder()
{
    SampleColumn column;
    column.sample.KEN = QStringLiteral("A");
    column.sample.SIKO = 100;
    column.sample.EDD = 5;
    column.sample.shearStages = {50};
    column.sample.triaxialStages = {100};
    column.sample.DLVFI = 1;
    column.sample.resultTexts[0] = QStringLiteral("r");
    QList<int> plannedRows;
    for (const ColumnCell& cell : columnCells(column, false))
        plannedRows.append(cell.row);
    // Page 1 goes down the rows.
    QList<int> expected{0};
    // Rows 11 to 37 are 27 rows, filled by 22 boxes and 5 parameters with one cell each. The
    // result text set above would put row 11 in twice, so this also shows that page 1 leaves it
    // out.
    for (int row = 11; row <= 37; ++row)
        expected.append(row);
    QCOMPARE(plannedRows, expected);

    QList<int> carriedOutRows;
    for (const ColumnCell& cell : columnCells(column, true))
        carriedOutRows.append(cell.row);
    // Page 2: description and parameters, then the result texts, then the 22 boxes.
    QCOMPARE(carriedOutRows.mid(0, 7), (QList<int>{0, 22, 25, 27, 30, 34, 11}));
    QCOMPARE(carriedOutRows.size(), 7 + 22);
    // Row 11 comes twice in a row: index 6 is its result text and index 7 the first box.
    QCOMPARE(carriedOutRows.at(7), 11);
    QCOMPARE(carriedOutRows.last(), 37);
}

// Reads two samples into the same column object. After a failed read, the first sample's value
// must not stand under the second sample's name.
void TestColumnCells::failedReadLeavesTheCellEmpty()
{
    test::ComparisonFixture f;
    f.addSample(1, QStringLiteral("A"), true);
    f.addSample(2, QStringLiteral("B"), true);
    f.set(QStringLiteral("E2"), 1, QStringLiteral("BP"), Variant("B1 GP 2.0"));
    f.set(QStringLiteral("E2"), 1, QStringLiteral("GB"), Variant("Auelehm"));
    f.set(QStringLiteral("E2"), 2, QStringLiteral("BP"), Variant("B2 UP 1.5"));
    f.set(QStringLiteral("E2"), 2, QStringLiteral("GB"), Variant("Mergel"));
    f.set(QStringLiteral("E5"), 1, QStringLiteral("TSA"), Variant("GU"));
    f.set(QStringLiteral("E5"), 2, QStringLiteral("TSA"), Variant("SE"));
    PageData data(f.main);
    // Uses the reader directly, because PageData::read starts with an empty column and would hide
    // a value left over from the sample before.
    SampleColumnReader reader(*data.E1, *data.E2, *data.E3, *data.E4, data.E5.get());
    SampleColumn column;
    reader.read(1, QStringLiteral("A"), column);
    QCOMPARE(column.sample.BP, QStringLiteral("B1 GP 2.0"));
    QCOMPARE(column.sample.resultTexts[0], QStringLiteral("GU"));

    // The next column's reads of BP and TSA fail: their cells stay empty, the others read on.
    f.db().execute(QStringLiteral("ALTER TABLE [E2] RENAME COLUMN [BP] TO [BPX]"));
    f.db().execute(QStringLiteral("ALTER TABLE [E5] RENAME COLUMN [TSA] TO [TSAX]"));
    // One answer for each of the two renamed columns, since each failing read shows its own
    // message.
    f.main.scripted().queueMessages({MsgResult::Ok, MsgResult::Ok});
    reader.read(2, QStringLiteral("B"), column);
    QCOMPARE(f.main.scripted().messages().size(), 2);
    QCOMPARE(f.main.scripted().messages().at(0).title, QStringLiteral("Datenfehler"));
    QCOMPARE(column.sample.BP, QString());
    // GB stands in the same E2 row as the failing BP, so one bad column must not end the reading
    // of the row.
    QCOMPARE(column.sample.GB, QStringLiteral("Mergel"));
    QCOMPARE(column.sample.resultTexts[0], QString());
    QVERIFY(!f.main.scripted().unexpected());
}

void TestColumnCells::stageListAsTheRowShowsIt_data()
{
    QTest::addColumn<QList<float>>("stages");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<float>{} << QString();
    QTest::newRow("first 0") << QList<float>{0, 100} << QString();
    QTest::newRow("one") << QList<float>{50} << QStringLiteral("50");
    QTest::newRow("two") << QList<float>{50, 100} << QStringLiteral("50, 100");
    QTest::newRow("three") << QList<float>{50, 100, 200} << QStringLiteral("50, 100, 200");
    QTest::newRow("five") << QList<float>{50, 100, 200, 400, 800} << QStringLiteral("50, 100, 200 ... ");
    // 12.5 is exact in binary and therefore a true half: it must give 13, where rounding to the
    // even neighbour would give 12.
    QTest::newRow("rounded, halves away from zero") << QList<float>{12.5f, 99.6f} << QStringLiteral("13, 100");
}

void TestColumnCells::stageListAsTheRowShowsIt()
{
    QFETCH(QList<float>, stages);
    QFETCH(QString, text);
    // stageList takes no locale argument, so the test sets the default one. That setting holds for
    // the whole process and stays in force after this test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(plova::ValueText::stageList(stages), text);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below; without it the program would not link.
QTEST_MAIN(TestColumnCells)
#include "tst_columncells.moc"
