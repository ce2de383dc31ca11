#include "DiagramFixture.h"

#include "platform/Colors.h"

#include <QtTest>

#include <algorithm>

using namespace plova;
using namespace plova::test;

namespace {

constexpr double TwoPi = 6.2831855;
constexpr double Degree = 0.017453292;

// The fixture's plot area (10, 10) to (110, 110), with x to the right and y upwards.
void upwardFrame(DiagramFixture& f)
{
    clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
    frame.OY = 1;
    f.diagram->setFrame(frame);
}

QList<QPair<double, double>> arcAngles(const DiagramFixture& f)
{
    QList<QPair<double, double>> result;
    for (const DrawPrimitive& arc : f.target->primitives(DrawPrimitive::Kind::Arc))
        result.append({arc.startAngle / Degree, arc.endAngle / Degree});
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

class TestKreis : public QObject
{
    Q_OBJECT

private slots:
    void fullTurnIsWrittenBack();
    void circleInsideTheFrame();
    void circleLargerThanTheFrameDrawsTheCorners();
    void frameInsideTheCircleDrawsNothing_data();
    void frameInsideTheCircleDrawsNothing();
    void circleTouchingTheFrameFromOutside();
    void circleCrossingOneEdgeBulgesIn();
    void polylineModeChords();
    void degenerateInputsDrawNothing_data();
    void degenerateInputsDrawNothing();
    void chordsReturnOnAnAngleTooLargeToStep();
    void arrowheadEndMarks_data();
    void arrowheadEndMarks();
    void dotAndArrowheadResetTheFill();
    void worldCoordinates();
    void circleCrossings();
};

void TestKreis::fullTurnIsWrittenBack()
{
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(60, 60, 20, 0, al2, 0, 0, Variant(qint16(0)));
    QCOMPARE(al2, 6.2831855f);
}

void TestKreis::circleInsideTheFrame()
{
    DiagramFixture f;
    upwardFrame(f);
    f.target->setForeColor(Colors::QBColor(4));
    float al2 = 0;
    f.diagram->KREIS(60, 60, 20, 0, al2, 0, 0, Variant(qint16(0)));
    const auto circles = f.target->primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QVERIFY(samePoint(circles[0].p1, QPointF(60, 60)));
    QCOMPARE(circles[0].radius, 20.0);
    QCOMPARE(circles[0].color, Colors::QBColor(4));
    QVERIFY(f.target->primitives(DrawPrimitive::Kind::Arc).isEmpty());

    // A part of it: one arc from the start to the end angle.
    f.target->clearRecording();
    float end = float(90 * Degree);
    f.diagram->KREIS(60, 60, 20, 0, end, 0, 0, Variant(qint16(0)));
    const auto arcs = arcAngles(f);
    QCOMPARE(arcs.size(), 1);
    QVERIFY(near(arcs[0].first, 0, 1e-3) || near(arcs[0].first, 360, 1e-3));
    QVERIFY(near(arcs[0].second, 90, 1e-3));
}

void TestKreis::circleLargerThanTheFrameDrawsTheCorners()
{
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(60, 60, 60, 0, al2, 0, 0, Variant(qint16(0)));
    const auto arcs = arcAngles(f);
    QCOMPARE(arcs.size(), 4);
    const double expected[4][2] = {{33.6, 56.4}, {123.6, 146.4}, {213.6, 236.4}, {303.6, 326.4}};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(near(arcs[i].first, expected[i][0], 0.05) && near(arcs[i].second, expected[i][1], 0.05),
                 qPrintable(QStringLiteral("%1 to %2").arg(arcs[i].first).arg(arcs[i].second)));
    }
    QVERIFY(f.target->primitives(DrawPrimitive::Kind::Circle).isEmpty());
    QVERIFY(f.dialogs().messages().isEmpty());
}

void TestKreis::frameInsideTheCircleDrawsNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("analytic") << 0;
    QTest::newRow("chords") << -1;
}

void TestKreis::frameInsideTheCircleDrawsNothing()
{
    QFETCH(int, mode);
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(60, 60, 80, 0, al2, 3, static_cast<qint16>(mode), Variant(qint16(0)));
    QVERIFY(f.target->primitives().isEmpty());
}

void TestKreis::circleTouchingTheFrameFromOutside()
{
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(0, 60, 10, 0, al2, 3, 0, Variant(qint16(0)));
    QVERIFY(f.target->primitives().isEmpty());
    QVERIFY(f.dialogs().messages().isEmpty());
}

void TestKreis::circleCrossingOneEdgeBulgesIn()
{
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(0, 60, 30, 0, al2, 0, 0, Variant(qint16(0)));
    // The part right of the left edge, from page angle -70.5 to 70.5 degrees, split at 0.
    const auto arcs = arcAngles(f);
    QCOMPARE(arcs.size(), 2);
    const double half = std::acos(10.0 / 30.0) / Degree;
    QVERIFY2(near(arcs[0].first, 0, 0.01) && near(arcs[0].second, half, 0.01),
             qPrintable(QStringLiteral("%1 to %2").arg(arcs[0].first).arg(arcs[0].second)));
    QVERIFY2(near(arcs[1].first, 360 - half, 0.01) && near(arcs[1].second, 360, 0.01),
             qPrintable(QStringLiteral("%1 to %2").arg(arcs[1].first).arg(arcs[1].second)));
}

void TestKreis::polylineModeChords()
{
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(60, 60, 20, 0, al2, 0, -1, Variant(qint16(0)));
    // 36 steps of ten degrees fall just short of the full turn in single precision: one more chord.
    const auto lines = f.lines();
    QCOMPARE(lines.size(), 37);
    for (const DrawPrimitive& l : lines) {
        QVERIFY(near(std::hypot(l.p1.x() - 60, l.p1.y() - 60), 20, 1e-3));
        QVERIFY(near(std::hypot(l.p2.x() - 60, l.p2.y() - 60), 20, 1e-3));
    }
}

void TestKreis::degenerateInputsDrawNothing_data()
{
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("al1");
    QTest::addColumn<float>("al2");
    QTest::addColumn<int>("mode");

    QTest::newRow("zero radius, analytic") << 0.0f << 0.0f << 0.0f << 0;
    QTest::newRow("zero radius, chords") << 0.0f << 0.0f << 0.0f << -1;
    QTest::newRow("equal angles, chords") << 20.0f << 1.0f << 1.0f << -1;
    QTest::newRow("equal angles, analytic") << 20.0f << 1.0f << 1.0f << 0;
}

void TestKreis::degenerateInputsDrawNothing()
{
    QFETCH(float, radius);
    QFETCH(float, al1);
    QFETCH(float, al2);
    QFETCH(int, mode);
    DiagramFixture f;
    upwardFrame(f);
    f.diagram->KREIS(60, 60, radius, al1, al2, 3, static_cast<qint16>(mode), Variant(qint16(0)));
    QVERIFY(f.target->primitives().isEmpty());
    QVERIFY(f.dialogs().messages().isEmpty());
}

void TestKreis::chordsReturnOnAnAngleTooLargeToStep()
{
    // Ten degrees added to 1e9 radians change nothing in single precision: the chord loop must
    // still end.
    DiagramFixture f;
    upwardFrame(f);
    float al2 = 0;
    f.diagram->KREIS(60, 60, 20, 1.0e9f, al2, 0, -1, Variant(qint16(0)));
    QVERIFY(f.dialogs().messages().isEmpty());
}

void TestKreis::arrowheadEndMarks_data()
{
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("angle");
    QTest::addColumn<double>("headLength");

    QTest::newRow("40 mm arc") << 20.0f << 2.0f << 2.5;
    QTest::newRow("3 mm arc") << 20.0f << 0.15f << 1.5;
}

void TestKreis::arrowheadEndMarks()
{
    QFETCH(float, radius);
    QFETCH(float, angle);
    QFETCH(double, headLength);
    DiagramFixture f;
    upwardFrame(f);
    f.diagram->KREIS(60, 60, radius, 0, angle, 3, 0, Variant(qint16(0)));
    QCOMPARE(arcAngles(f).size(), 1);
    const auto lines = f.lines();
    QCOMPARE(lines.size(), 6);
    // Each head: tip on the arc, its base across the radius 2 s tan 15 degrees wide.
    for (int head = 0; head < 2; ++head) {
        const DrawPrimitive& base = lines[3 * head + 1];
        const double width = std::hypot(base.p2.x() - base.p1.x(), base.p2.y() - base.p1.y());
        QVERIFY2(near(width, 2 * headLength * std::tan(15 * Degree), 1e-3), qPrintable(QString::number(width)));
    }
}

void TestKreis::dotAndArrowheadResetTheFill()
{
    DiagramFixture f;
    upwardFrame(f);
    f.target->setForeColor(Colors::QBColor(1));
    float end = 2.0f;
    f.diagram->KREIS(60, 60, 20, 0, end, 4, 0, Variant(qint16(0)));
    const auto circles = f.target->primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles[0].radius, 0.5);
    QCOMPARE(circles[0].fillStyle, int(FillStyle::Solid));
    QCOMPARE(circles[0].fillColor, Colors::QBColor(1));
    QCOMPARE(f.lines().size(), 3);
    QCOMPARE(f.target->fillStyle(), int(FillStyle::Transparent));
    QCOMPARE(f.target->fillColor(), Colors::RGB(255, 255, 255));
}

void TestKreis::worldCoordinates()
{
    DiagramFixture f;
    clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
    frame.OY = 1;
    frame.MX = 2; // two world units per millimetre
    frame.MY = 2;
    frame.XMAX = 200;
    frame.YMAX = 200;
    f.diagram->setFrame(frame);
    float al2 = 0;
    f.diagram->KREIS(100, 100, 20, 0, al2, 0, 0); // KO omitted: world coordinates
    const auto circles = f.target->primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QVERIFY(samePoint(circles[0].p1, QPointF(60, 60)));
    QVERIFY(near(circles[0].radius, 10));
}

void TestKreis::circleCrossings()
{
    std::array<float, 2> s{-1, -1};
    QVERIFY(!clsGRAFIK::KREISSCHNITTX(0, 0, 5, 6, s));
    QCOMPARE(s[0], -1.0f);
    QCOMPARE(s[1], -1.0f);
    QVERIFY(clsGRAFIK::KREISSCHNITTX(0, 0, 5, 3, s));
    QCOMPARE(s[0], -4.0f);
    QCOMPARE(s[1], 4.0f);
    QVERIFY(clsGRAFIK::KREISSCHNITTY(1, 2, 5, 5, s));
    QCOMPARE(s[0], -3.0f);
    QCOMPARE(s[1], 5.0f);
    // A tangent meets the line twice in one point.
    QVERIFY(clsGRAFIK::KREISSCHNITTX(0, 0, 5, 5, s));
    QCOMPARE(s[0], s[1]);
}

QTEST_MAIN(TestKreis)
#include "tst_kreis.moc"
