/*
 * Checks how SKALEN turns a stored frame row, candidate lists and data into the ranges, scales,
 * scroll offsets and axes of a diagram. As a rule a test writes a G0 row, sets lengths, candidates
 * and axes on the diagram and calls SKALEN last, since it works from all of these. Results are
 * read from the diagram's frame, from the row written back and from the recorded primitives. Small
 * helpers build the usual rows and candidate sets, so that a test states only what differs. The
 * last test draws two whole diagrams to an image and a PDF.
 */
#include "CLibraryLocale.h"
#include "DiagramFixture.h"

#include "TestOutput.h"
#include "platform/Colors.h"
#include "platform/PictureBoxTarget.h"
#include "platform/PrinterTarget.h"

#include <QDir>
#include <QScrollBar>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// The diagram's setters take a candidate list as one Variant that holds Variants. A null Variant
// in its place switches the automatic range off, as plainAxes does.
Variant list(const QList<double>& values)
{
    QList<Variant> entries;
    for (double v : values)
        entries.append(Variant(v));
    return Variant(entries);
}

// The G0 row of diagram 11 of sample 1, columns as given (the others stay Null).
void writeFrame(Connection& db, const QMap<QString, double>& columns, int diagram = 11)
{
    // Names, marks and values grow in step, so the n-th mark is bound to the n-th column. Column
    // names are put into the statement text because SQL cannot bind them as parameters; the values
    // are bound.
    QStringList names{QStringLiteral("[ID]"), QStringLiteral("[IDOBJEKT]")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    QList<Variant> values{Variant(qint32(1)), Variant(qint16(diagram))};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names.append(QLatin1Char('[') + it.key() + QLatin1Char(']'));
        marks.append(QStringLiteral("?"));
        // OX and OY are bound as 16-bit integers, the other given columns as doubles.
        const bool integer = it.key() == QLatin1String("OX") || it.key() == QLatin1String("OY");
        values.append(integer ? Variant(qint16(it.value())) : Variant(it.value()));
    }
    db.execute(QStringLiteral("INSERT INTO [G0] (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
}

// Reads one column of the stored row, so that a test can tell what SKALEN wrote back from what it
// holds only in its frame. A column that was never set comes back Null.
Variant frameValue(Connection& db, const QString& column, int diagram = 11)
{
    return db.scalar(QStringLiteral("SELECT [%1] FROM [G0] WHERE [ID]=1 AND [IDOBJEKT]=?").arg(column),
                     {Variant(qint16(diagram))});
}

// The candidate lists of one axis: the admissible minima, the admissible range lengths and, per length,
// the interval count, the grid setting and the label setting (left as it is when empty).
struct Candidates
{
    QList<double> minima;
    // The lists below go with this one by position: in equalScalesFitTheYRange the length 50 is
    // the second entry and brings the second interval count, 5.
    QList<double> lengths;
    QList<double> intervals;
    QList<double> grid;
    // The initialiser lets a test leave this entry out; the setters below then do not touch the
    // label setting.
    QList<double> labels = {};
};

void setXCandidates(clsGRAFIK& d, const Candidates& c)
{
    d.setELXMIN(list(c.minima));
    d.setELXDIFF(list(c.lengths));
    d.setELXIT(list(c.intervals));
    d.setELXGIT(list(c.grid));
    if (!c.labels.isEmpty())
        d.setELXZL(list(c.labels));
}

void setYCandidates(clsGRAFIK& d, const Candidates& c)
{
    d.setELYMIN(list(c.minima));
    d.setELYDIFF(list(c.lengths));
    d.setELYIT(list(c.intervals));
    d.setELYGIT(list(c.grid));
    if (!c.labels.isEmpty())
        d.setELYZL(list(c.labels));
}

// One range from 0 to the end, one interval, no grid.
Candidates fixedRange(double end)
{
    return {{0, end}, {end}, {1}, {0}};
}

// A G0 row with 20 mm margins and both axes the usual way round, the given columns added or replaced.
QMap<QString, double> marginsRow(const QMap<QString, double>& columns)
{
    QMap<QString, double> row{{"RL", 20}, {"RR", 20}, {"RO", 20}, {"RU", 20}, {"OX", 1}, {"OY", 1}};
    // Values from the test replace the defaults of the same name, which is how squareDiagram turns
    // OX from 1 to -1.
    row.insert(columns);
    return row;
}

// A 140 mm square diagram whose plot area, inside 20 mm margins, shows 0 to 100 on both axes at one unit
// per millimetre; ox -1 turns the x axis round.
clsGRAFIK& squareDiagram(DiagramFixture& f, int ox = 1)
{
    // 140 mm less two margins of 20 leaves 100 mm for 100 units, so the scale of 1 fits. The plot
    // area runs from 20 to 120 in both directions, with the low end of y at the bottom, 120.
    writeFrame(f.db(), marginsRow({{"XMAX", 100}, {"YMAX", 100}, {"MX", 1}, {"MY", 1}, {"OX", ox}}));
    f.diagram->setELX(140);
    f.diagram->setELY(140);
    return *f.diagram;
}

// No automatic range on either axis and no axes: only the frame, the scales and the bars.
void plainAxes(clsGRAFIK& d)
{
    d.setELXMIN(Variant());
    d.setELYMIN(Variant());
    d.setEAXEX(0);
    d.setEAXEY(0);
}

QMap<QString, double> pageRow(double xmax, double ymax)
{
    // OY -1 makes y grow down the page; marginsRow has 1, where y grows upwards.
    return {{"RL", 0},   {"RR", 0},      {"RO", 0}, {"RU", 0}, {"XMIN", 0}, {"XMAX", xmax},
            {"YMIN", 0}, {"YMAX", ymax}, {"MX", 1}, {"MY", 1}, {"OX", 1},   {"OY", -1}};
}

} // namespace

class TestSkalen : public QObject
{
    Q_OBJECT

private slots:
    void pageFrameStaysAsWritten();
    void scrollBar_data();
    void scrollBar();
    void barLiesAlongThePictureEdges();
    void visibleBarSuppressesAxes();
    void rangeFromDataIsWrittenBack_data();
    void rangeFromDataIsWrittenBack();
    void missingRowGetsDefaultsWrittenBack();
    void derivedScalesAreCoupled();
    void equalScalesFitTheYRange();
    void logarithmicAxisLabels_data();
    void logarithmicAxisLabels();
    void generalFormLabels_data();
    void generalFormLabels();
    void linearIntervalCountZeroIsReported();
    void axisBelowThePlotArea();
    void gridLinesAtRoundedSteps();
    void axisOnTheRightEdge();
    void rendersDiagramToPngAndPdf();
};

void TestSkalen::pageFrameStaysAsWritten()
{
    DiagramFixture f;
    writeFrame(f.db(), pageRow(54, 240));
    clsGRAFIK& d = *f.diagram;
    d.setEXDL(5);
    d.setEYDO(7);
    d.setEAXEX(0);
    d.setEAXEY(0);
    // Each set offers just the stored range, so fitting must leave 54 and 240 as they are.
    setXCandidates(d, fixedRange(54));
    setYCandidates(d, fixedRange(240));
    d.SKALEN(0);

    QCOMPARE(d.frame().XMAX, 54.0f);
    QCOMPARE(d.frame().YMAX, 240.0f);
    QCOMPARE(frameValue(f.db(), "XMAX").toDouble(), 54.0);
    QCOMPARE(frameValue(f.db(), "MX").toDouble(), 1.0);
    QVERIFY(f.target->primitives().isEmpty());
    float x = 0, y = 0;
    // At one unit per millimetre, with y running down and nothing scrolled, only the diagram's
    // position is added: 10 + 5 and 20 + 7.
    d.KOORDTRANS(10, 20, x, y);
    QCOMPARE(x, 15.0f);
    QCOMPARE(y, 27.0f);
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

void TestSkalen::scrollBar_data()
{
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<double>("size");  // ELX or ELY
    QTest::addColumn<double>("range"); // world range at one unit per mm
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("largeChange");
    QTest::addColumn<int>("smallChange");

    // On screen the far end is the range less 1.01 times the window: 200 - 101 = 99. The page step
    // is the visible share of the bar's 10000, that is 10000 * 101 / 200 = 5050, and the single
    // step is a fiftieth of it, 101.
    QTest::newRow("screen, twice the width, at the end")
        << false << true << 100.0 << 200.0 << 10000 << true << -99.0 << 5050 << 101;
    QTest::newRow("screen, halfway") << false << true << 100.0 << 200.0 << 5000 << true << -49.5 << 5050 << 101;
    // The position counts in thousandths: 3333 of 10000 is taken as 0.333 and gives -32.967. The
    // full 0.3333 would give -32.997, which the tolerance of 0.001 tells apart.
    QTest::newRow("screen, a third") << false << true << 100.0 << 200.0 << 3333 << true << 0.333 * -99.0 << 5050 << 101;
    QTest::newRow("screen, at the start") << false << true << 100.0 << 200.0 << 0 << true << 0.0 << 5050 << 101;
    // 100.5 is below the limit of 1.01 * 100 = 101, so the position 5000 must have no effect.
    QTest::newRow("screen, fits within 1 %") << false << true << 100.0 << 100.5 << 5000 << false << 0.0 << 0 << 0;
    // Print does without the extra one per cent: 200 - 100 is the whole offset. The step columns
    // are 0 because the test returns before it would compare them.
    QTest::newRow("printer, at the end") << true << true << 100.0 << 200.0 << 10000 << true << -100.0 << 0 << 0;
    QTest::newRow("page twice the window's height")
        << false << false << 120.0 << 240.0 << 10000 << true << -118.8 << 5050 << 101;
    QTest::newRow("page that fits the window") << false << false << 240.0 << 240.0 << 7000 << false << 0.0 << 0 << 0;
    QTest::newRow("printed page, scrolled halfway")
        << true << false << 120.0 << 240.0 << 5000 << true << -60.0 << 0 << 0;
    // The same rule with uneven numbers: 240 - 1.01 * 124 = 114.76 for the offset, 10000 * 125.24
    // / 240 = 5218.3 for the page step and a fiftieth of that, 104.4, for the single step, the
    // steps in whole numbers.
    QTest::newRow("report page column at the bottom")
        << false << false << 124.0 << 240.0 << 10000 << true << -114.76 << 5218 << 104;
}

void TestSkalen::scrollBar()
{
    QFETCH(bool, printer);
    QFETCH(bool, horizontal);
    QFETCH(double, size);
    QFETCH(double, range);
    QFETCH(int, value);
    QFETCH(bool, visible);
    QFETCH(double, offset);
    QFETCH(int, largeChange);
    QFETCH(int, smallChange);

    DiagramFixture f(printer ? TargetKind::Printer : TargetKind::PictureBox);
    // The axis under test gets the long range; the other one has 50 and no bar.
    writeFrame(f.db(), horizontal ? pageRow(range, 50) : pageRow(50, range));
    clsGRAFIK& d = *f.diagram;
    QScrollBar bar(horizontal ? Qt::Horizontal : Qt::Vertical);
    bar.setRange(0, 10000);
    bar.setValue(value);
    // On screen the bar starts hidden, so finding it shown afterwards proves that SKALEN brought
    // it up.
    bar.setVisible(printer); // the page shows it while the picture scrolls
    if (horizontal) {
        d.setELX(float(size));
        d.setEXBALKEN(&bar);
    } else {
        d.setELY(float(size));
        d.setEYBALKEN(&bar);
    }
    plainAxes(d);
    d.SKALEN(0);

    const float result = horizontal ? d.frame().XVERSATZ : d.frame().YVERSATZ;
    QVERIFY2(near(result, offset, 1e-3), qPrintable(QString::number(result)));
    QCOMPARE(!bar.isHidden(), visible);
    // On a printer the bar only supplies the position; its range and steps are not part of the
    // expectation.
    if (printer)
        return;
    if (visible) {
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 10000);
        QCOMPARE(bar.pageStep(), largeChange);
        QCOMPARE(bar.singleStep(), smallChange);
    } else {
        // A picture that fits sends the bar from 5000 or 7000 back to 0, so no old position is
        // left over for a later picture that has to scroll.
        QCOMPARE(bar.value(), 0);
    }
}

void TestSkalen::barLiesAlongThePictureEdges()
{
    DiagramFixture f;
    // 200 by 240 mm in a picture of 100 by 124 mm needs both bars at once. Each is 5 mm thick and
    // stops short of the shared corner, so the upright one is 124 - 5 = 119 high and the flat one
    // 100 - 5 = 95 wide.
    writeFrame(f.db(), pageRow(200, 240));
    PictureBoxTarget picture;
    picture.setGeometryTwips(0, 0, 100 * TwipsPerMillimetre, 124 * TwipsPerMillimetre);
    // The bars are children of the picture, which deletes them. The diagram that points to them is
    // declared after the picture and is therefore destroyed before it.
    auto* vertical = new QScrollBar(Qt::Vertical, &picture);
    auto* horizontal = new QScrollBar(Qt::Horizontal, &picture);
    clsGRAFIK d(f.main);
    d.setEOBJEKT(&picture);
    d.setEXBALKEN(horizontal);
    d.setEYBALKEN(vertical);
    plainAxes(d);
    d.SKALEN(0);
    // 1 mm is about 3.8 pixels here: the rectangles are compared to a pixel.
    const QRectF v = picture.childRect(vertical);
    QVERIFY2(near(v.left(), 95, 0.3) && near(v.top(), 0, 0.3) && near(v.width(), 5, 0.3) && near(v.height(), 119, 0.3),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(v.left()).arg(v.top()).arg(v.width()).arg(v.height())));
    const QRectF h = picture.childRect(horizontal);
    QVERIFY2(near(h.left(), 0, 0.3) && near(h.top(), 119, 0.3) && near(h.width(), 95, 0.3) && near(h.height(), 5, 0.3),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(h.left()).arg(h.top()).arg(h.width()).arg(h.height())));
    // isHidden() and not isVisible(): the test does not show the picture, and a child of an
    // unshown parent does not count as visible even when nothing has hidden it.
    QVERIFY(!vertical->isHidden());
    QVERIFY(!horizontal->isHidden());
}

void TestSkalen::visibleBarSuppressesAxes()
{
    DiagramFixture f;
    // 600 mm in a height of 100 forces the vertical bar. The x axis still gets candidates, a grid
    // setting and a title, so there is something to suppress; of all this only the text stored in
    // G1 may appear.
    writeFrame(f.db(), pageRow(100, 600));
    f.db().execute(QStringLiteral("INSERT INTO [G1] ([ID], [IDOBJEKT], [KEN], [LFDNR], [XP], [YP], [TXT]) "
                                  "VALUES (1, 11, 0, 1, 20, 20, 'stored')"));
    clsGRAFIK& d = *f.diagram;
    QScrollBar bar(Qt::Vertical);
    d.setEYBALKEN(&bar);
    d.setELX(100);
    d.setELY(100);
    setXCandidates(d, {{0, 100}, {100}, {5}, {5}});
    d.setELYMIN(Variant());
    d.setETEXTX(QStringLiteral("Titel"));
    d.SKALEN(0);

    QVERIFY(!bar.isHidden());
    QVERIFY(f.lines().isEmpty());
    const auto texts = f.texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("stored"));
}

void TestSkalen::rangeFromDataIsWrittenBack_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QByteArray>("cLocale");
    // 2 and 2.5 are both exact in single precision, so the value read back can be compared without
    // a tolerance.
    QTest::newRow("whole") << 2.0 << QByteArray("C");
    // The lab's C library, whose decimal sign is a comma: the written single keeps its decimals.
    QTest::newRow("half under a German C library") << 2.5 << QByteArray("de_DE.UTF-8");
}

void TestSkalen::rangeFromDataIsWrittenBack()
{
    QFETCH(double, minimum);
    QFETCH(QByteArray, cLocale);
    // Set before the fixture is built, so the locale is already in force when the row is written
    // and SKALEN runs.
    const test::CLibraryLocale cLibrary(cLocale.constData());
    QVERIFY2(cLibrary.isSet(), cLocale + " is not generated (scripts/install-deps)");
    DiagramFixture f;
    writeFrame(f.db(), {{"XMIN", 9}, {"XMAX", 9}, {"YMAX", 10}, {"MX", 1}, {"MY", 1}, {"OX", 1}, {"OY", 1}});
    clsGRAFIK& d = *f.diagram;
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setValue(37);
    d.setEYBALKEN(&bar);
    d.setEBOXMIN(true);
    // The smallest data value is 3. The expected start is the largest candidate that does not
    // exceed it, 2 or 2.5, and it replaces the stored 9.
    setXCandidates(d, {{0, minimum, 4, 10}, {10}, {5}, {0}});
    d.setELYMIN(Variant());
    // Mode 1 works out the range without drawing, so there may be no primitives, and the scroll
    // bar must keep its value 37 and its maximum 100.
    d.SKALEN(1, {3, 7, 5});

    QCOMPARE(d.frame().XMIN, float(minimum));
    QCOMPARE(frameValue(f.db(), "XMIN").toDouble(), minimum);
    // Mode 1 keeps the stored maximum; only the flagged end is written.
    QCOMPARE(frameValue(f.db(), "XMAX").toDouble(), 9.0);
    QVERIFY(f.target->primitives().isEmpty());
    QCOMPARE(bar.value(), 37);
    QCOMPARE(bar.maximum(), 100);
}

// No row is written beforehand, so SKALEN has to add it: the scales of 1 are read back from the
// database, while the range of 210 by 297 exists only in the frame.
void TestSkalen::missingRowGetsDefaultsWrittenBack()
{
    DiagramFixture f;
    clsGRAFIK& d = *f.diagram;
    d.setEAXEX(0);
    d.setEAXEY(0);
    d.SKALEN(0);
    QCOMPARE(d.frame().XMAX, 210.0f);
    QCOMPARE(d.frame().YMAX, 297.0f);
    QCOMPARE(frameValue(f.db(), "MX").toDouble(), 1.0);
    QCOMPARE(frameValue(f.db(), "MY").toDouble(), 1.0);
    // The range ends were not taken from data: they stay Null in the new row.
    QVERIFY(frameValue(f.db(), "XMAX").isNull());
}

void TestSkalen::derivedScalesAreCoupled()
{
    DiagramFixture f;
    // The row gives no MX or MY, only MYMX 2. 100 units over 100 mm make MX 1, and twice that is
    // MY 2, which also fits 100 units into the height of 50 mm.
    writeFrame(f.db(), {{"XMAX", 100}, {"YMAX", 100}, {"MYMX", 2}, {"OX", 1}, {"OY", 1}});
    clsGRAFIK& d = *f.diagram;
    d.setELX(100);
    d.setELY(50);
    plainAxes(d);
    d.SKALEN(0);
    QCOMPARE(d.frame().MX, 1.0f);
    QCOMPARE(d.frame().MY, 2.0f);
    QCOMPARE(frameValue(f.db(), "MX").toDouble(), 1.0);
    QCOMPARE(frameValue(f.db(), "MY").toDouble(), 2.0);
}

void TestSkalen::equalScalesFitTheYRange()
{
    DiagramFixture f;
    // 999 is far from what the fit should give, so a stored maximum that was kept by mistake would
    // show at once.
    writeFrame(f.db(), {{"XMAX", 100}, {"YMAX", 999}, {"OX", 1}, {"OY", 1}});
    clsGRAFIK& d = *f.diagram;
    d.setELX(100);
    d.setELY(50);
    d.setEAXEX(0);
    d.setEAXEY(0);
    setXCandidates(d, {{0, 100}, {100}, {5}, {0}});
    // The interval counts differ after the second length: 50 brings 5, while 100 would bring 4.
    setYCandidates(d, {{0, 200}, {10, 50, 100}, {5, 5, 4}, {0, 0, 0}});
    d.setEXYIT(1);
    d.SKALEN(0);
    // y takes the x scale: 100 over 100 mm wide gives 50 over 50 mm high, a candidate length.
    QCOMPARE(d.frame().YMAX, 50.0f);
    QCOMPARE(d.yAxis().intervalCount, qint16(5));
    QCOMPARE(d.frame().MX, 1.0f);
    QCOMPARE(d.frame().MY, 1.0f);
}

void TestSkalen::logarithmicAxisLabels_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("labels");

    // Labels use the default locale's decimal sign, so the expected texts are built with the same
    // one.
    const QString sep = QLocale().decimalPoint();
    QTest::newRow("separator without decimals goes")
        << QStringLiteral("0.") << QStringList{"1", "10", "100", "1000", "1000"};
    QTest::newRow("decimals stay") << QStringLiteral("0.0")
                                   << QStringList{"1" + sep + "0", "10" + sep + "0", "100" + sep + "0",
                                                  "1000" + sep + "0", "1000" + sep + "0"};
    QTest::newRow("plain pattern") << QStringLiteral("####0") << QStringList{"1", "10", "100", "1000", "1000"};
}

void TestSkalen::logarithmicAxisLabels()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, labels);

    DiagramFixture f;
    // The row holds plain values, 1 to 1000, but the frame afterwards holds their exponents, 0 and
    // 3.
    writeFrame(f.db(), marginsRow({{"XMIN", 1}, {"XMAX", 1000}, {"YMAX", 100}}));
    clsGRAFIK& d = *f.diagram;
    d.setELX(160);
    d.setELY(140);
    d.setESKTX(1);
    setXCandidates(d, {{1, 1000}, {999}, {1}, {1}});
    d.setELYMIN(Variant());
    d.setEAXEY(0);
    d.setESKZX(pattern);
    d.SKALEN(0);

    QCOMPARE(d.frame().XMIN, 0.0f);
    QCOMPARE(d.frame().XMAX, 3.0f);
    QStringList drawn;
    for (const DrawPrimitive& t : f.texts())
        drawn.append(t.text);
    QCOMPARE(drawn, labels);
    // Each decade's label is centred on its grid line.
    const auto texts = f.texts();
    // 160 mm less 40 mm of margins leaves 120 mm for three decades, 40 mm each. The third label is
    // 100, two decades in, so its centre is expected at 20 + 80 = 100.
    QVERIFY(near(texts[2].p1.x() + texts[2].textWidth / 2, 20 + 2 * 120.0 / 3, 0.01));
}

void TestSkalen::generalFormLabels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels"); // "." stands for the locale's separator

    // Ticks of a linear axis are summed in single precision, so the eighth and ninth step carry the
    // single's last digit; a logarithmic axis repeats its last decade as the range's own end.
    const QStringList linear{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8000001", "0.9000001", "1"};
    const QStringList decades{"0.1", "1", "10", "10"};
    const QStringList wide{"0.001", "0.01", "0.1", "1", "10", "100", "1000", "1000"};
    // Two languages, two directions and three ranges make twelve rows; x and y must give the same
    // texts down to the last digit.
    for (const char* language : {"de", "en"}) {
        for (bool vertical : {false, true}) {
            const QByteArray axis = vertical ? " y" : " x";
            QTest::newRow(QByteArray(language + axis + " linear 0 to 1").constData())
                << QString::fromLatin1(language) << vertical << false << 0.0 << 1.0 << linear;
            QTest::newRow(QByteArray(language + axis + " log 0.1 to 10").constData())
                << QString::fromLatin1(language) << vertical << true << 0.1 << 10.0 << decades;
            QTest::newRow(QByteArray(language + axis + " log 0.001 to 1000").constData())
                << QString::fromLatin1(language) << vertical << true << 0.001 << 1000.0 << wide;
        }
    }
}

void TestSkalen::generalFormLabels()
{
    QFETCH(QString, language);
    QFETCH(bool, vertical);
    QFETCH(bool, logarithmic);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, labels);

    // Keeps the current default locale. It is put back before the first check, because a failing
    // QCOMPARE returns at once and would leave the row's language to the tests that follow.
    const QLocale before;
    QLocale::setDefault(language == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates));
    DiagramFixture f;
    // A single-precision frame, as G0 holds it.
    const double lo = double(float(low));
    const double hi = double(float(high));
    writeFrame(f.db(), marginsRow({{"XMIN", vertical ? 0 : lo},
                                   {"XMAX", vertical ? 100 : hi},
                                   {"YMIN", vertical ? lo : 0},
                                   {"YMAX", vertical ? hi : 100}}));
    clsGRAFIK& d = *f.diagram;
    d.setELX(160);
    d.setELY(160);
    // Decades for a logarithmic axis; ten intervals, each labelled, for a linear one.
    QList<double> minima;
    if (logarithmic) {
        // Repeated multiplication by 10 gathers rounding errors. The slack in the bound keeps the
        // last decade, 10 or 1000, from being missed when m comes out slightly too large.
        for (double m = low; m <= high * 1.0001; m *= 10)
            minima.append(m);
    } else {
        minima = {low, high};
    }
    const Candidates candidates{
        minima, {high - low}, {logarithmic ? 1.0 : 10.0}, {logarithmic ? 1.0 : 0.0}, {logarithmic ? 1.0 : 10.0}};
    if (vertical) {
        d.setESKTY(logarithmic ? 1 : 0);
        setYCandidates(d, candidates);
        d.setESKZY(QString());
        d.setELXMIN(Variant());
        d.setEAXEX(0);
    } else {
        d.setESKTX(logarithmic ? 1 : 0);
        setXCandidates(d, candidates);
        d.setESKZX(QString());
        d.setELYMIN(Variant());
        d.setEAXEY(0);
    }
    d.SKALEN(0);

    QStringList drawn;
    for (const DrawPrimitive& t : f.texts())
        drawn.append(t.text);
    QStringList expected;
    // Has to run while the row's language is still the default, since it asks QLocale() for the
    // decimal sign.
    for (const QString& label : labels)
        expected.append(QString(label).replace(QLatin1Char('.'), QLocale().decimalPoint()));
    QLocale::setDefault(before);
    QCOMPARE(drawn, expected);
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

void TestSkalen::linearIntervalCountZeroIsReported()
{
    DiagramFixture f;
    writeFrame(f.db(), pageRow(100, 100));
    clsGRAFIK& d = *f.diagram;
    // The third list is the interval count, and 0 cannot divide a range. The queued Cancel answers
    // the message and ends the work, so nothing may be drawn.
    setXCandidates(d, {{0, 100}, {100}, {0}, {0}});
    d.setELYMIN(Variant());
    f.dialogs().queueMessage(MsgResult::Cancel);
    d.SKALEN(0);
    QCOMPARE(f.dialogs().messages().size(), 1);
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Skalen"));
    // There is no space after the colon, unlike in the message that POLYGON gives; the texts are
    // matched as they stand.
    QVERIFY(f.dialogs().lastMessage().text.startsWith(QStringLiteral("VB-Fehler:11\r\n")));
    QVERIFY(f.target->primitives().isEmpty());
}

void TestSkalen::axisBelowThePlotArea()
{
    DiagramFixture f;
    clsGRAFIK& d = squareDiagram(f);
    // Label setting 1 over five intervals leaves the first and the last tick. EAXEX 5 puts the
    // axis 5 mm below the plot area, 120 + 5 = 125; its ticks are 1.5 mm long and end at 126.5,
    // and labels and title begin at 127. The title is centred between 20 and 120, at 70.
    setXCandidates(d, {{0, 100}, {100}, {5}, {0}, {1}});
    d.setELYMIN(Variant());
    d.setEAXEX(5);
    d.setEAXEY(0);
    d.setETEXTX(QStringLiteral("x"));
    d.SKALEN(0);

    const auto lines = f.lines();
    QVERIFY(sameSegment(lines[0], QPointF(20, 125), QPointF(120, 125)));
    QVERIFY(sameSegment(lines[1], QPointF(20, 125), QPointF(20, 126.5)));
    const auto texts = f.texts();
    QCOMPARE(texts.size(), 3); // labels at the first and the last tick, and the title
    QCOMPARE(texts[0].text, QStringLiteral("0"));
    QVERIFY(near(texts[0].p1.y(), 127));
    QVERIFY(near(texts[0].p1.x() + texts[0].textWidth / 2, 20, 0.01));
    QCOMPARE(texts[1].text, QStringLiteral("100"));
    QCOMPARE(texts[2].text, QStringLiteral("x"));
    QVERIFY(near(texts[2].p1.y(), 127));
    QVERIFY(near(texts[2].p1.x() + texts[2].textWidth / 2, 70, 0.01));
}

void TestSkalen::gridLinesAtRoundedSteps()
{
    DiagramFixture f;
    clsGRAFIK& d = squareDiagram(f);
    // Ticks lie 20 mm apart, from 20 to 120. Grid setting 2 over five intervals gives a step of
    // 2.5, rounded to 2, so the lines fall on ticks 0, 2 and 4 and the end at 120 gets none.
    setXCandidates(d, {{0, 100}, {100}, {5}, {2}});
    d.setELYMIN(Variant());
    d.setEAXEY(0);
    d.SKALEN(0);

    QList<double> gridAt;
    for (const DrawPrimitive& l : f.lines()) {
        // Picks vertical lines as long as the plot area is high, which leaves out the axis and its
        // short ticks.
        if (near(l.p1.x(), l.p2.x()) && near(std::fabs(l.p1.y() - l.p2.y()), 100))
            gridAt.append(l.p1.x());
    }
    QCOMPARE(gridAt, (QList<double>{20, 60, 100}));
    // Labels follow the grid setting: at ticks 0, 2 and 4.
    QStringList drawn;
    for (const DrawPrimitive& t : f.texts())
        drawn.append(t.text);
    QCOMPARE(drawn, (QStringList{"0", "40", "80"}));
}

void TestSkalen::axisOnTheRightEdge()
{
    DiagramFixture f;
    // With OX -1 and EAXEY -4 the y axis stands 4 mm beyond the right edge, at 120 + 4 = 124. It
    // starts at the bottom, its ticks point outwards to 125.5, and two intervals with label
    // setting 2 give three labels, all turned by 90 degrees.
    clsGRAFIK& d = squareDiagram(f, -1);
    d.setELXMIN(Variant());
    setYCandidates(d, {{0, 100}, {100}, {2}, {0}, {2}});
    d.setEAXEX(0);
    d.setEAXEY(-4);
    d.SKALEN(0);

    const auto lines = f.lines();
    QVERIFY2(sameSegment(lines[0], QPointF(124, 120), QPointF(124, 20)), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[1], QPointF(124, 120), QPointF(125.5, 120)), qPrintable(describe(lines)));
    const auto texts = f.texts();
    QCOMPARE(texts.size(), 3);
    for (const DrawPrimitive& t : texts)
        QCOMPARE(t.angle, 90.0);
}

namespace {

// Two diagrams side by side: a linear one and one with a logarithmic x axis, with grid, labels,
// titles and three polylines with symbols and arrowheads each.
void drawDiagrams(FakeMainServices& main, DrawTarget& target)
{
    struct Panel
    {
        int number;
        float left;
        bool logarithmic;
    };
    for (const Panel& panel : {Panel{11, 0, false}, Panel{12, 100, true}}) {
        clsGRAFIK d(main);
        d.setEIDOBJEKT(static_cast<qint16>(panel.number));
        d.setEOBJEKT(&target);
        // A panel is 95 mm wide after a gap of 5, so the two cover 5 to 100 and 105 to 200 and
        // just fill the 200 mm wide picture.
        d.setEXDL(panel.left + 5);
        d.setEYDO(20);
        d.setELX(95);
        d.setELY(90);
        if (panel.logarithmic) {
            d.setESKTX(1);
            setXCandidates(d, {{1, 10, 100, 1000}, {999}, {10}, {1}});
            d.setESKZX(QStringLiteral("0."));
            d.setETEXTX(QStringLiteral("{g,1}s{t,1}v [kN/m{h,1}2]"));
        } else {
            setXCandidates(d, {{0, 10, 20, 50, 100}, {10, 20, 50, 100, 200}, {5, 4, 5, 5, 4}, {5, 4, 5, 5, 4}});
            d.setETEXTX(QStringLiteral("Zeit t [min]"));
        }
        // Interval counts pair with lengths by position: 10 is split into 5 steps of 2, 20 into 4
        // of 5 and 50 into 5 of 10.
        setYCandidates(d, {{0, 10, 20, 50}, {10, 20, 50}, {5, 4, 5}, {5, 4, 5}});
        d.setETEXTY(QStringLiteral("Setzung s [mm]"));
        d.setEBOXMIN(true);
        d.setEBOXMAX(true);
        d.setEBOYMIN(true);
        d.setEBOYMAX(true);
        const QList<float> x =
            panel.logarithmic ? QList<float>{2, 5, 20, 60, 150, 400, 900} : QList<float>{3, 12, 25, 40, 55, 70, 88};
        const QList<float> curves[3] = {{4, 9, 15, 22, 28, 33, 36}, {2, 5, 9, 13, 17, 20, 22}, {1, 2, 4, 6, 8, 9, 10}};
        // Has to come before POLYGON, which places its points in the frame set here. The y range
        // is taken from the first curve alone; that is enough because the other two stay below its
        // 36, and the only candidate minimum under its 4 is 0.
        d.SKALEN(-1, x, curves[0]);
        const qint16 symbols[3] = {3, 2, 5};
        for (int c = 0; c < 3; ++c) {
            d.LINIENEINSTELLUNGEN(0, c == 0 ? 0.4f : 0.25f, Colors::QBColor(c == 0 ? 4 : c == 1 ? 1 : 2));
            // Setting -3 marks every point. The curves differ in label place and arrowheads: a
            // head at the last point, heads at both ends, and one at the end of each segment. Only
            // the third curve also gets point numbers.
            d.POLYGON(x, curves[c], -3, symbols[c], c == 2 ? 2 : 0, QStringLiteral("Kurve %1").arg(c + 1),
                      static_cast<qint16>(c == 1 ? 3 : 0),
                      static_cast<qint16>(c == 0   ? 1
                                          : c == 1 ? 3
                                                   : 4));
        }
        // Sets the line values to zeros before the next panel, whose SKALEN runs ahead of its own
        // line settings.
        d.LINIENEINSTELLUNGEN(0, 0, 0);
    }
}

} // namespace

void TestSkalen::rendersDiagramToPngAndPdf()
{
    DiagramFixture f;
    for (int diagram : {11, 12})
        writeFrame(f.db(), {{"RL", 15}, {"RR", 5}, {"RO", 5}, {"RU", 15}, {"OX", 1}, {"OY", 1}}, diagram);
    const QString folder = testOutputDir();
    QDir().mkpath(folder);

    PictureBoxTarget picture;
    picture.setGeometryTwips(0, 0, 200 * TwipsPerMillimetre, 130 * TwipsPerMillimetre);
    drawDiagrams(f.main, picture);
    const QString png = folder + QStringLiteral("/skalen_diagram.png");
    QVERIFY(picture.image().save(png));

    {
        // The block ends the printer's life before the file size is read; endDoc() has finished
        // the document by then.
        PrinterTarget printer(folder + QStringLiteral("/skalen_diagram.pdf"));
        drawDiagrams(f.main, printer);
        printer.endDoc();
    }
    // The pictures themselves are not compared: it is enough that the image saves, that the PDF
    // has more than 1000 bytes and that no unexpected dialog came up.
    QVERIFY(QFileInfo(folder + QStringLiteral("/skalen_diagram.pdf")).size() > 1000);
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

// Supplies main() with the application object that the scroll bars and the picture, being widgets,
// cannot do without.
QTEST_MAIN(TestSkalen)
#include "tst_skalen.moc"
