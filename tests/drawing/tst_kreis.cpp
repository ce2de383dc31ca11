#include "DiagramFixture.h"

#include "TestOutput.h"
#include "platform/Colors.h"
#include "platform/PictureBoxTarget.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <limits>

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
    void endMarksSitAtTheArcsEnds_data();
    void endMarksSitAtTheArcsEnds();
    void boxes_data();
    void boxes();
    void rendersEndMarksToPng();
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

void TestKreis::endMarksSitAtTheArcsEnds_data()
{
    QTest::addColumn<int>("ox");
    QTest::addColumn<int>("oy");
    QTest::addColumn<int>("ko");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");

    // An arc of radius 20 mm from 30 to 120 degrees around (60, 60) mm on the target. The first mark
    // (LAGEPFEIL 1) points counter-clockwise as seen on the page: at the end angle where the frame keeps
    // the world's turning sense, at the start angle where it mirrors it; the second mark at the other end.
    struct Frame
    {
        int ox;
        int oy;
        QPointF first;
        QPointF second;
    };
    const Frame frames[] = {{1, 1, {50, 42.679}, {77.321, 50}},
                            {-1, 1, {42.679, 50}, {70, 42.679}},
                            {1, -1, {77.321, 70}, {50, 77.321}},
                            {-1, -1, {70, 77.321}, {42.679, 70}}};
    struct Given
    {
        int ko;
        bool clipped;
        const char* name;
    };
    // "clipped": the frame's left edge at 41 mm cuts the circle (not the arc), so that the analytic
    // clipping works out the visible pieces from the crossings.
    const Given givens[] = {{0, false, "mm"}, {1, false, "world"}, {2, false, "relative"}, {0, true, "clipped"}};
    for (const Frame& frame : frames) {
        for (const Given& given : givens) {
            for (int mode : {0, -1}) {
                QTest::addRow("(%d, %d) %s %s", frame.ox, frame.oy, given.name, mode == 0 ? "analytic" : "chords")
                    << frame.ox << frame.oy << given.ko << given.clipped << mode << frame.first << frame.second;
            }
        }
    }
}

void TestKreis::endMarksSitAtTheArcsEnds()
{
    QFETCH(int, ox);
    QFETCH(int, oy);
    QFETCH(int, ko);
    QFETCH(bool, clipped);
    QFETCH(int, mode);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    DiagramFixture f;
    clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
    frame.OX = static_cast<qint16>(ox);
    frame.OY = static_cast<qint16>(oy);
    if (clipped)
        frame.RL = 31;
    // The centre as each coordinate mode gives it: mm; world (50, 50), which the frame puts at (60, 60) mm
    // in every axis direction; mm from the diagram's corner, moved by the scroll offsets.
    QPointF centre(60, 60);
    if (ko == 1) {
        centre = QPointF(50, 50);
    } else if (ko == 2) {
        frame.XVERSATZ = 5;
        frame.YVERSATZ = -5;
        centre = QPointF(55, 65);
    }
    f.diagram->setFrame(frame);
    float end = float(120 * Degree);
    f.diagram->KREIS(float(centre.x()), float(centre.y()), 20, float(30 * Degree), end, 3, static_cast<qint16>(mode),
                     Variant(qint16(ko)));
    QVERIFY2(f.dialogs().messages().isEmpty(), qPrintable(f.dialogs().messageTexts().join(QLatin1Char('|'))));

    // The two heads are the last six strokes: the one at the first end, then the one at the second.
    const auto lines = f.lines();
    QVERIFY(lines.size() >= 6);
    for (int head = 0; head < 2; ++head) {
        const DrawPrimitive& side1 = lines[lines.size() - 6 + 3 * head];
        const DrawPrimitive& base = lines[lines.size() - 5 + 3 * head];
        const DrawPrimitive& side2 = lines[lines.size() - 4 + 3 * head];
        // The tip is where the two sides meet; the strokes may be recorded either way round.
        const QPointF tip = samePoint(side1.p1, side2.p1) || samePoint(side1.p1, side2.p2) ? side1.p1 : side1.p2;
        const QPointF baseMiddle = (base.p1 + base.p2) / 2;
        const QPointF at = head == 0 ? first : second;
        const QPointF otherEnd = head == 0 ? second : first;
        const QString where = QStringLiteral("head %1: tip (%2, %3), base (%4, %5)")
                                  .arg(head)
                                  .arg(tip.x())
                                  .arg(tip.y())
                                  .arg(baseMiddle.x())
                                  .arg(baseMiddle.y());
        QVERIFY2(samePoint(tip, at, 0.01), qPrintable(where));
        // The base lies on the circle 2.5 mm along the arc from the tip, towards the arc's other end.
        QVERIFY2(near(std::hypot(baseMiddle.x() - 60, baseMiddle.y() - 60), 20, 0.01), qPrintable(where));
        QVERIFY2(near(std::hypot(baseMiddle.x() - tip.x(), baseMiddle.y() - tip.y()), 2.498, 0.01), qPrintable(where));
        QVERIFY2(std::hypot(baseMiddle.x() - otherEnd.x(), baseMiddle.y() - otherEnd.y()) <
                     std::hypot(tip.x() - otherEnd.x(), tip.y() - otherEnd.y()),
                 qPrintable(where));
    }
}

void TestKreis::boxes_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("al1");
    QTest::addColumn<Variant>("ko");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("okOnly");

    // A circle through the frame's top left corner, which the crossings with the left and the top
    // edge count differently in single precision.
    QTest::newRow("odd number of crossings")
        << -30.0f << 4.0f << 40.4474983f << 0.0f << Variant(qint16(0))
        << QStringLiteral("Ungerade Anzahl von Schnittpunkten des Kreises mit den Grenzen") << QStringLiteral("Bogen")
        << true;
    QTest::newRow("drawing angle below zero")
        << 60.0f << 60.0f << 20.0f << -20.0f << Variant(qint16(0)) << QStringLiteral("Winkel  H1 bzw. H2 < 0")
        << QStringLiteral("KREIS") << true;
    QTest::newRow("angles that do not compare")
        << 60.0f << 60.0f << 60.0f << std::numeric_limits<float>::quiet_NaN() << Variant(qint16(0))
        << QStringLiteral("Kriterium für Berechnung der Winkel  H1 bzw. H2 fehlt") << QStringLiteral("KREIS") << true;
    QTest::newRow("run-time error") << 60.0f << 60.0f << 20.0f << 0.0f << Variant(qint32(100000))
                                    << QStringLiteral("VB-Fehler: \r\nFehlerNr. 6\r\n") << QStringLiteral("KREIS")
                                    << false;
}

void TestKreis::boxes()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, radius);
    QFETCH(float, al1);
    QFETCH(Variant, ko);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, okOnly);
    DiagramFixture f;
    upwardFrame(f);
    f.dialogs().queueMessage(MsgResult::Ok);
    float end = 1.0f;
    f.diagram->KREIS(x, y, radius, al1, end, 3, 0, ko);
    QCOMPARE(f.dialogs().messages().size(), 1);
    const MessageRequest& box = f.dialogs().lastMessage();
    QVERIFY2(okOnly ? box.text == text : box.text.startsWith(text), qPrintable(box.text));
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, okOnly ? MsgButtons::Ok : MsgButtons::OkCancel);
    // The analytic clipping's own messages end the operation: no end marks after them.
    if (okOnly)
        QVERIFY(f.lines().isEmpty());
}

void TestKreis::rendersEndMarksToPng()
{
    // The arc of endMarksSitAtTheArcsEnds in world coordinates in the four axis directions, left to right
    // (1, 1), (-1, 1), (1, -1), (-1, -1); analytic clipping above, chords below; a dot at one end and an
    // arrowhead at the other.
    DiagramFixture f;
    PictureBoxTarget picture;
    picture.setGeometryTwips(0, 0, 200 * TwipsPerMillimetre, 100 * TwipsPerMillimetre);
    clsGRAFIK d(f.main);
    d.setEOBJEKT(&picture);
    d.LINIENEINSTELLUNGEN(0, 0.3f, Colors::QBColor(1));
    const int directions[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
            frame.OX = static_cast<qint16>(directions[column][0]);
            frame.OY = static_cast<qint16>(directions[column][1]);
            frame.RL = 5 + 50.0f * column;
            frame.RR = 200 - frame.RL - 40;
            frame.RO = 5 + 50.0f * row;
            frame.RU = 100 - frame.RO - 40;
            frame.XMAX = 40;
            frame.YMAX = 40;
            d.setFrame(frame);
            // The plot area's outline, and the arc around its middle.
            const QList<float> x{0, 40, 40, 0, 0};
            const QList<float> y{0, 0, 40, 40, 0};
            d.POLYGON(x, y);
            float end = float(120 * Degree);
            d.KREIS(20, 20, 15, float(30 * Degree), end, 4, static_cast<qint16>(row == 0 ? 0 : -1));
        }
    }
    const QString folder = testOutputDir();
    QDir().mkpath(folder);
    QVERIFY(picture.image().save(folder + QStringLiteral("/kreis_end_marks.png")));
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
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
