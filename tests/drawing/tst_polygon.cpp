/*
 * Checks what the diagram class draws for a curve, by recording the primitives it sends to a
 * target and comparing their positions in millimetres. The drawing tests each build a fixture, set
 * modes on its diagram, call POLYGON or PFEIL and then read lines, texts, dots and boxes back from
 * the recording. Tables feed the connection modes, symbols, labels, arrowheads and angles; the
 * rest are single cases. In the fixture's frame one unit is one millimetre and y grows down the
 * page, so the world point (10, 5) is expected at (20, 15).
 */
#include "DiagramFixture.h"

#include "platform/Colors.h"

#include <QLineF>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// Segments in millimetres on the target; the fixture's plot area starts at (10, 10).
QList<QLineF> segments(std::initializer_list<std::array<double, 4>> list)
{
    QList<QLineF> result;
    for (const auto& s : list)
        result.append(QLineF(s[0], s[1], s[2], s[3]));
    return result;
}

// Compares by index, so the drawing order is part of the expectation. The size check comes first
// because the loop uses i for both lists. QVERIFY2 returns from this helper only: after a failure
// here the calling test still runs its remaining checks.
void compareSegments(const QList<DrawPrimitive>& lines, const QList<QLineF>& expected)
{
    QVERIFY2(lines.size() == expected.size(), qPrintable(describe(lines)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(sameSegment(lines[i], expected[i].p1(), expected[i].p2()),
                 qPrintable(QStringLiteral("segment %1: %2").arg(i).arg(describe(lines))));
    }
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data only fills the table for the
// slot named before the suffix. Column names must match the QFETCH variables exactly.
class TestPolygon : public QObject
{
    Q_OBJECT

private slots:
    void connectionModes_data();
    void connectionModes();
    void segmentFlags_data();
    void segmentFlags();
    void singlePointInBarModeIsReported();
    void dotsOnlyStrictlyInside();
    void symbolSelection_data();
    void symbolSelection();
    void pointNumbers();
    void labelPositions_data();
    void labelPositions();
    void arrowheadEnds_data();
    void arrowheadEnds();
    void arrowheadsByPosition_data();
    void arrowheadsByPosition();
    void directionAngle_data();
    void directionAngle();
    void logarithmsLeaveTheCallersArrays();
    void symbolColourIsRestored();
};

void TestPolygon::connectionModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<float>>("x");
    QTest::addColumn<QList<float>>("y");
    QTest::addColumn<bool>("withBase");
    QTest::addColumn<QList<QLineF>>("expected");

    // These points land at (20, 15), (30, 18) and (40, 16); hx and hy hold the same points with x
    // and y swapped.
    const QList<float> bx{10, 20, 30};
    const QList<float> by{5, 8, 6};
    const QList<float> hx{5, 8, 6};
    const QList<float> hy{10, 20, 30};
    QTest::newRow("0 straight") << 0 << QList<float>{0, 10, 10} << QList<float>{0, 0, 10} << false
                                << segments({{10, 10, 20, 10}, {20, 10, 20, 20}});
    QTest::newRow("0 ignores the base point")
        << 0 << QList<float>{0, 10} << QList<float>{0, 0} << true << segments({{10, 10, 20, 10}});
    // Neighbouring points are 10 apart, so a bar reaches 5 to either side: the first, centred on
    // 20, spans 15 to 25. Only the outer edges at 15 and 45 go back to the zero line at 10;
    // between bars the edge covers just the step, at 25 from 15 to 18.
    QTest::newRow("1 vertical bars") << 1 << bx << by << false
                                     << segments({{15, 10, 15, 15},
                                                  {15, 15, 25, 15},
                                                  {30, 18, 25, 18},
                                                  {30, 18, 35, 18},
                                                  {25, 15, 25, 18},
                                                  {35, 18, 35, 16},
                                                  {35, 16, 45, 16},
                                                  {45, 16, 45, 10}});
    const QList<QLineF> horizontal = segments({{10, 15, 15, 15},
                                               {15, 15, 15, 25},
                                               {18, 30, 18, 25},
                                               {18, 30, 18, 35},
                                               {15, 25, 18, 25},
                                               {18, 35, 16, 35},
                                               {16, 35, 16, 45},
                                               {16, 45, 10, 45}});
    QTest::newRow("2 horizontal bars") << 2 << hx << hy << false << horizontal;
    QTest::newRow("7 draws what 2 draws") << 7 << hx << hy << false << horizontal;
    // The points lie at (20, 15) and (30, 18). Each step changes y at the previous x and then runs
    // to its own point, beginning in the plot corner (10, 10); the last segment returns to the
    // zero line.
    QTest::newRow("4 steps vertical first, closed")
        << 4 << QList<float>{10, 20} << QList<float>{5, 8} << false
        << segments({{10, 10, 10, 15}, {10, 15, 20, 15}, {20, 15, 20, 18}, {20, 18, 30, 18}, {30, 18, 30, 10}});
    // Here x changes before y, and the closing segment runs from (30, 18) to the left edge.
    QTest::newRow("5 steps horizontal first")
        << 5 << QList<float>{10, 20} << QList<float>{5, 8} << false
        << segments({{10, 10, 20, 10}, {20, 10, 20, 15}, {20, 15, 30, 15}, {30, 15, 30, 18}, {30, 18, 10, 18}});
    // Without a base point the first segment goes aslant from the corner (10, 10) to the first
    // point; the steps begin only after it, and nothing closes the line.
    QTest::newRow("6 open steps") << 6 << QList<float>{10, 20} << QList<float>{5, 8} << false
                                  << segments({{10, 10, 20, 15}, {20, 15, 20, 18}, {20, 18, 30, 18}});
    // The base point (5, 5) lies at (15, 15), level with the first point, so the first step has no
    // vertical part.
    QTest::newRow("6 from the base point") << 6 << QList<float>{10, 20} << QList<float>{5, 8} << true
                                           << segments({{15, 15, 20, 15}, {20, 15, 20, 18}, {20, 18, 30, 18}});
    // The value changes halfway between neighbours, at y 25 and 35, while the ends stop at the
    // first and last point, 20 and 40. Mode 2 goes half a step further, to 15 and 45.
    QTest::newRow("8 layer profile") << 8 << hx << hy << false
                                     << segments({{10, 20, 15, 20},
                                                  {15, 20, 15, 25},
                                                  {15, 25, 18, 25},
                                                  {18, 25, 18, 30},
                                                  {18, 30, 18, 35},
                                                  {18, 35, 16, 35},
                                                  {16, 35, 16, 40},
                                                  {16, 40, 10, 40}});
    // arrowheadsByPosition relies on this row: with mode 9 the heads are the only lines.
    QTest::newRow("9 no connection") << 9 << bx << by << false << QList<QLineF>{};
    QTest::newRow("-1 no connection") << -1 << bx << by << false << QList<QLineF>{};
}

void TestPolygon::connectionModes()
{
    QFETCH(int, mode);
    QFETCH(QList<float>, x);
    QFETCH(QList<float>, y);
    QFETCH(bool, withBase);
    QFETCH(QList<QLineF>, expected);

    DiagramFixture f;
    f.diagram->setEPTYP(static_cast<qint16>(mode));
    f.diagram->POLYGON(x, y, 0, 0, 0, QString(), 0, 0, 0, Variant(),
                       withBase ? std::optional<QPointF>(QPointF(5, 5)) : std::nullopt);
    compareSegments(f.lines(), expected);
    QVERIFY(f.target->primitives(DrawPrimitive::Kind::Point).isEmpty());
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

void TestPolygon::segmentFlags_data()
{
    QTest::addColumn<Variant>("flags");
    QTest::addColumn<int>("segments");

    QTest::newRow("absent") << Variant() << 2;
    // Three points make two segments with one flag each: 1 draws the segment, 0 leaves it out.
    QTest::newRow("(1, 0)") << Variant(QList<Variant>{Variant(qint16(1)), Variant(qint16(0))}) << 1;
    // A Boolean True does not count as the number 1; a test for merely non-zero would draw both
    // segments.
    QTest::newRow("True is not 1") << Variant(QList<Variant>{Variant(true), Variant(true)}) << 0;
}

void TestPolygon::segmentFlags()
{
    QFETCH(Variant, flags);
    QFETCH(int, segments);
    DiagramFixture f;
    f.diagram->POLYGON({0, 10, 20}, {0, 0, 0}, 0, 0, 0, QString(), 0, 0, 0, flags);
    QCOMPARE(f.lines().size(), segments);
}

// A bar takes its width from a neighbouring point, and a single point has none. The Ok has to be
// queued before the call, because it answers the message that comes up while drawing.
void TestPolygon::singlePointInBarModeIsReported()
{
    DiagramFixture f;
    f.dialogs().queueMessage(MsgResult::Ok);
    f.diagram->setEPTYP(1);
    f.diagram->POLYGON({10}, {10}, -3, 1);
    QCOMPARE(f.dialogs().messages().size(), 1);
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Polygon"));
    QVERIFY(f.dialogs().lastMessage().text.startsWith(QStringLiteral("VB-Fehler: 9\r\n")));
    // OK goes on: the symbol is still drawn.
    QCOMPARE(f.target->primitives(DrawPrimitive::Kind::FilledBox).size(), 1);
}

// Three points try the border: (0, 5) lies on the left edge and gets no dot, (5, 5) gets the only
// one, and (50, 100) lies on the bottom edge. Symbol setting 1 marks the last point alone, so the
// one box belongs to (50, 100).
void TestPolygon::dotsOnlyStrictlyInside()
{
    DiagramFixture f;
    f.diagram->setEPTYP(3);
    f.diagram->POLYGON({0, 5, 50}, {5, 5, 100}, 1, 1);
    const auto dots = f.target->primitives(DrawPrimitive::Kind::Point);
    QCOMPARE(dots.size(), 1);
    QVERIFY(samePoint(dots[0].p1, QPointF(15, 15)));
    // The last point lies on the bottom edge: it gets its symbol all the same.
    QCOMPARE(f.target->primitives(DrawPrimitive::Kind::FilledBox).size(), 1);
    QVERIFY(f.lines().isEmpty());
}

void TestPolygon::symbolSelection_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("PSIT");
    QTest::addColumn<QList<int>>("expected");

    // Ten gaps between points shared by four gaps between symbols give (11 - 1) / (5 - 1) = 2.5.
    // With a step of 2 there are six symbols, one more than asked for; a step of 3 would mark 0,
    // 3, 6 and 9.
    QTest::newRow("5 of 11: step 2.5 rounds to 2") << 11 << 5 << QList<int>{0, 2, 4, 6, 8, 10};
    QTest::newRow("first") << 4 << -1 << QList<int>{0};
    QTest::newRow("last") << 4 << 1 << QList<int>{3};
    QTest::newRow("first and last") << 4 << 2 << QList<int>{0, 3};
    QTest::newRow("every point") << 4 << -3 << QList<int>{0, 1, 2, 3};
    QTest::newRow("none") << 4 << 0 << QList<int>{};
    QTest::newRow("more than points") << 3 << 9 << QList<int>{0, 1, 2};
}

void TestPolygon::symbolSelection()
{
    QFETCH(int, points);
    QFETCH(int, PSIT);
    QFETCH(QList<int>, expected);

    DiagramFixture f;
    QList<float> x;
    QList<float> y;
    // Points are 5 mm apart on one level, so the centre of a box, halfway between its corners,
    // tells which point it marks: index 4 is expected at (30, 60).
    for (int i = 0; i < points; ++i) {
        x.append(float(5 * i));
        y.append(50);
    }
    f.diagram->POLYGON(x, y, static_cast<qint16>(PSIT), 1);
    const auto boxes = f.target->primitives(DrawPrimitive::Kind::FilledBox);
    QCOMPARE(boxes.size(), expected.size());
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        const QPointF centre = (boxes[k].p1 + boxes[k].p2) / 2;
        QVERIFY(samePoint(centre, QPointF(10 + 5 * expected[k], 60)));
    }
}

// Setting 2 numbers the first and the last point, counting from 0. A number stands 1 mm right of
// its point and 1 mm above it: (10, 10) lies at (20, 20), its text at (21, 19).
void TestPolygon::pointNumbers()
{
    DiagramFixture f;
    // The last point lies outside the plot area: numbers are written all the same.
    f.diagram->POLYGON({10, 20, 30, 130}, {10, 10, 10, 10}, 0, 0, 2);
    const auto texts = f.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0].text, QStringLiteral("0"));
    QVERIFY(samePoint(texts[0].p1, QPointF(21, 19)));
    QCOMPARE(texts[1].text, QStringLiteral("3"));
    QVERIFY(samePoint(texts[1].p1, QPointF(141, 19)));
}

void TestPolygon::labelPositions_data()
{
    QTest::addColumn<QList<float>>("x");
    QTest::addColumn<QList<float>>("y");
    QTest::addColumn<int>("LAGETEXT");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("rotated");

    QTest::newRow("0 along a vertical last segment")
        << QList<float>{10, 50, 50} << QList<float>{50, 50, 20} << 0 << true << true;
    // One point has no segment for the text to lie along, so nothing is drawn.
    QTest::newRow("0 on a single point") << QList<float>{50} << QList<float>{50} << 0 << false << false;
    QTest::newRow("3 right of the last point") << QList<float>{10, 50} << QList<float>{50, 50} << 3 << true << false;
    QTest::newRow("5 along a horizontal first segment")
        << QList<float>{10, 50} << QList<float>{50, 50} << 5 << true << false;
    QTest::newRow("15 none") << QList<float>{10, 50} << QList<float>{50, 50} << 15 << false << false;
}

void TestPolygon::labelPositions()
{
    QFETCH(QList<float>, x);
    QFETCH(QList<float>, y);
    QFETCH(int, LAGETEXT);
    QFETCH(bool, drawn);
    QFETCH(bool, rotated);

    DiagramFixture f;
    f.diagram->POLYGON(x, y, 0, 0, 0, QStringLiteral("Label"), static_cast<qint16>(LAGETEXT));
    const auto texts = f.texts();
    QCOMPARE(texts.size(), drawn ? 1 : 0);
    // Without a text there is no texts[0] for the checks below.
    if (!drawn)
        return;
    QCOMPARE(texts[0].kind == DrawPrimitive::Kind::RotatedText, rotated);
    if (rotated)
        QCOMPARE(texts[0].angle, 90.0);
    // p1 is the top left corner of the text. The last point (50, 50) lies at (60, 60), hence 60 +
    // 2 = 62.
    if (LAGETEXT == 3) {
        // Left-aligned 2 mm right of the last point, centred vertically on it.
        QVERIFY(near(texts[0].p1.x(), 62));
        QVERIFY(near(texts[0].p1.y() + texts[0].textHeight / 2, 60, 0.01));
    }
    // The segment runs from (20, 60) to (60, 60), so its middle is x 40 and the text's lower edge
    // rests on y 60.
    if (LAGETEXT == 5) {
        // Centred on the segment's middle, standing on it.
        QVERIFY(near(texts[0].p1.x() + texts[0].textWidth / 2, 40, 0.01));
        QVERIFY(near(texts[0].p1.y() + texts[0].textHeight, 60, 0.01));
    }
}

// PFEIL takes positions on the target as they are, without the plot area's offset. The sides are
// 2.5 mm long at 15 degrees to the shaft, so they end 2.5 * cos 15 = 2.415 mm behind the tip and
// 2.5 * sin 15 = 0.647 mm beside it: for the tip (30, 20) at (27.585, 19.353) and (27.585,
// 20.647).
void TestPolygon::arrowheadEnds_data()
{
    QTest::addColumn<QPointF>("tail");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<QPointF>("side1");
    QTest::addColumn<QPointF>("side2");

    QTest::newRow("to the right") << QPointF(10, 20) << QPointF(30, 20) << QPointF(27.585, 19.353)
                                  << QPointF(27.585, 20.647);
    QTest::newRow("down the page") << QPointF(30, 30) << QPointF(30, 50) << QPointF(30.647, 47.585)
                                   << QPointF(29.353, 47.585);
    // Shorter than 5 mm: half the shaft.
    QTest::newRow("4 mm shaft") << QPointF(20, 20) << QPointF(24, 20) << QPointF(22.068, 19.482)
                                << QPointF(22.068, 20.518);
    // At 5 mm both rules meet, as half the shaft is 2.5 mm too.
    QTest::newRow("5 mm shaft keeps 2.5 mm")
        << QPointF(20, 20) << QPointF(25, 20) << QPointF(22.585, 19.353) << QPointF(22.585, 20.647);
    // With no shaft there is no direction: the head shrinks to a point, but its three lines are
    // still recorded.
    QTest::newRow("tail on the tip") << QPointF(20, 20) << QPointF(20, 20) << QPointF(20, 20) << QPointF(20, 20);
}

void TestPolygon::arrowheadEnds()
{
    QFETCH(QPointF, tail);
    QFETCH(QPointF, tip);
    QFETCH(QPointF, side1);
    QFETCH(QPointF, side2);

    DiagramFixture f;
    f.diagram->PFEIL(float(tail.x()), float(tail.y()), float(tip.x()), float(tip.y()));
    const auto lines = f.lines();
    // The order is fixed: tip to one side, tip to the other, then the line that closes the
    // triangle. arrowheadsByPosition counts on three lines a head with the tip on the first.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(sameSegment(lines[0], tip, side1), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[1], tip, side2), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[2], side1, side2), qPrintable(describe(lines)));
}

// The points lie at (20, 20), (35, 20) and (50, 20), and the tips are listed in drawing order.
// Position 3 draws the last point's head first; position 6 goes segment by segment, end before
// start, so the middle point comes up twice.
void TestPolygon::arrowheadsByPosition_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("LAGEPFEIL");
    QTest::addColumn<QList<QPointF>>("tips");

    QTest::newRow("1 last") << 3 << 1 << QList<QPointF>{{50, 20}};
    QTest::newRow("2 first") << 3 << 2 << QList<QPointF>{{20, 20}};
    QTest::newRow("3 both") << 3 << 3 << QList<QPointF>{{50, 20}, {20, 20}};
    QTest::newRow("4 every segment's end") << 3 << 4 << QList<QPointF>{{35, 20}, {50, 20}};
    QTest::newRow("5 every segment's start") << 3 << 5 << QList<QPointF>{{20, 20}, {35, 20}};
    QTest::newRow("6 both ways") << 3 << 6 << QList<QPointF>{{35, 20}, {20, 20}, {50, 20}, {35, 20}};
    QTest::newRow("4 on a single point") << 1 << 4 << QList<QPointF>{};
    QTest::newRow("7 none") << 3 << 7 << QList<QPointF>{};
}

void TestPolygon::arrowheadsByPosition()
{
    QFETCH(int, points);
    QFETCH(int, LAGEPFEIL);
    QFETCH(QList<QPointF>, tips);

    DiagramFixture f;
    f.diagram->setEPTYP(9); // heads only
    QList<float> x{10, 25, 40};
    QList<float> y{10, 10, 10};
    // Cuts the lists to the first point for the single-point row; 3 leaves them whole.
    x.resize(points);
    y.resize(points);
    f.diagram->POLYGON(x, y, 0, 0, 0, QString(), 0, static_cast<qint16>(LAGEPFEIL));
    const auto lines = f.lines();
    QCOMPARE(lines.size(), 3 * tips.size());
    for (qsizetype k = 0; k < tips.size(); ++k)
        QVERIFY2(samePoint(lines[3 * k].p1, tips[k]) || samePoint(lines[3 * k].p2, tips[k]),
                 qPrintable(describe(lines)));
}

// Angles grow from +x towards +y, clockwise on the page, so up the page is three quarters of a
// turn and not minus one quarter. For (100, -1) the arctangent is about -0.01, which a full turn
// lifts to 6.2731855.
void TestPolygon::directionAngle_data()
{
    QTest::addColumn<QPointF>("vector");
    QTest::addColumn<float>("angle");

    QTest::newRow("equal points") << QPointF(0, 0) << 0.0f;
    QTest::newRow("down the page") << QPointF(0, 5) << 1.5707964f;
    QTest::newRow("up the page") << QPointF(0, -5) << 4.712389f;
    QTest::newRow("left") << QPointF(-3, 0) << 3.1415927f;
    QTest::newRow("right") << QPointF(3, 0) << 0.0f;
    QTest::newRow("down right") << QPointF(1, 1) << 0.7853982f;
    QTest::newRow("down left") << QPointF(-1, 1) << 2.3561945f;
    QTest::newRow("slightly above +x") << QPointF(100, -1) << 6.2731855f;
}

void TestPolygon::directionAngle()
{
    QFETCH(QPointF, vector);
    QFETCH(float, angle);
    const float result = clsGRAFIK::RICHTUNGSWINKEL(10, 10, float(10 + vector.x()), float(10 + vector.y()));
    QVERIFY2(near(result, angle, 1e-4), qPrintable(QString::number(result, 'g', 9)));
    // Closed at 0 and open at 2 pi, here as a single, so a direction has just one value.
    QVERIFY(result >= 0 && result < 6.2831855f);
}

// POLYGON gets plain values and takes the logarithms itself. Doing so in place would leave 1, 2
// and 0 in x, and a second drawing would start from those; hence the checks on both the array and
// the second picture.
void TestPolygon::logarithmsLeaveTheCallersArrays()
{
    DiagramFixture f;
    clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
    frame.XMIN = 0; // exponents 0 to 3 over 100 mm
    frame.XMAX = 3;
    // Three exponents over 100 mm are 0.03 per millimetre, so x 10, with exponent 1, lies 1 / 0.03
    // = 33.3 mm into the plot area.
    frame.MX = 0.03f;
    f.diagram->setFrame(frame);
    f.diagram->setESKTX(1);
    const QList<float> x{10, 100, 0};
    const QList<float> y{20, 20, 40};
    f.diagram->POLYGON(x, y);
    QCOMPARE(x, (QList<float>{10, 100, 0}));
    const auto first = f.lines();
    QCOMPARE(first.size(), 2);
    QVERIFY2(sameSegment(first[0], QPointF(10 + 1 / 0.03, 30), QPointF(10 + 2 / 0.03, 30), 1e-2),
             qPrintable(describe(first)));
    // A value that is not positive lies at the exponent 0.
    QVERIFY2(sameSegment(first[1], QPointF(10 + 2 / 0.03, 30), QPointF(10, 50), 1e-2), qPrintable(describe(first)));

    // Drawn again with the same arrays (the printer after the screen): the same picture.
    f.target->clearRecording();
    f.diagram->POLYGON(x, y);
    const auto second = f.lines();
    QCOMPARE(second.size(), first.size());
    for (qsizetype i = 0; i < second.size(); ++i)
        QVERIFY(sameSegment(second[i], first[i].p1, first[i].p2));
}

// The pen starts with colour 2, which differs from the colour 4 that FARBEN -1 brings. Line,
// circles and label must all show 4, and afterwards the target must have 2 and a transparent fill,
// or later drawing would inherit the symbol's settings.
void TestPolygon::symbolColourIsRestored()
{
    DiagramFixture f;
    f.target->setForeColor(Colors::QBColor(2));
    f.diagram->POLYGON({10, 20}, {10, 20}, -3, 3, 0, QStringLiteral("L"), 1, 0, -1);
    const qint32 red = Colors::QBColor(4);
    for (const DrawPrimitive& p : f.target->primitives())
        QCOMPARE(p.color, red);
    QCOMPARE(f.target->primitives(DrawPrimitive::Kind::Circle).size(), 2);
    QCOMPARE(f.target->foreColor(), Colors::QBColor(2));
    QCOMPARE(f.target->fillStyle(), int(FillStyle::Transparent));

    // FARBEN 0 keeps the pen's colour.
    f.target->clearRecording();
    // Had the recording not been cleared, the loop would still meet the primitives in colour 4.
    f.diagram->POLYGON({10, 20}, {10, 20}, -3, 3, 0, QString(), 0, 0, 0);
    for (const DrawPrimitive& p : f.target->primitives())
        QCOMPARE(p.color, Colors::QBColor(2));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it;
// without that the program does not link.
QTEST_MAIN(TestPolygon)
#include "tst_polygon.moc"
