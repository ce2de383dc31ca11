/*
 * Draws terrain hatching, level triangles, load areas and section forces through the fixture's
 * diagram and checks the strokes that reach its recording target. A test sets the frame with
 * upwardFrame first, calls one drawing method and then compares f.lines() by index, so the order
 * of the strokes counts as well as their place. Points given in world units go through mm(), which
 * uses the diagram's own transform. The load tests also depend on a scale kept in table G0 of the
 * fixture's database, whose row is inserted before the drawing.
 */
#include "DiagramFixture.h"

#include "platform/Colors.h"

#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// World y upwards, one unit per millimetre, plot area (10, 10) to (110, 110).
void upwardFrame(DiagramFixture& f, float my = 1)
{
    clsGRAFIK::CoordinateFrame frame = DiagramFixture::pageFrame();
    frame.OY = 1;
    frame.MY = my;
    // YMAX grows with MY, so the plot stays 100 mm high at another scale: my = 2 gives 200 units
    // over 100 mm, and y = 100 lies in the middle. my = 0 makes both zero, the frame the test of a
    // missing scale needs.
    frame.YMAX = 100 * my;
    f.diagram->setFrame(frame);
}

// The frame must be set before this call. The result is in page millimetres with y running
// downwards, so a point above another one has the smaller y.
QPointF mm(DiagramFixture& f, double x, double y)
{
    float xp = 0, yp = 0;
    f.diagram->KOORDTRANS(float(x), float(y), xp, yp);
    return QPointF(xp, yp);
}

// The keys 1 and 11 must agree with those loadScale reads by. An msp of 0 makes LASTFLAECHEN work
// out a scale and store it; the other value used here, 3, is taken as it is.
void writeLoadScale(Connection& db, double msp)
{
    db.execute(QStringLiteral("INSERT INTO [G0] ([ID], [IDOBJEKT], [MSP]) VALUES (1, 11, ?)"), {Variant(msp)});
}

double loadScale(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT [MSP] FROM [G0] WHERE [ID]=1 AND [IDOBJEKT]=11")).toDouble();
}

} // namespace

class TestSymbole : public QObject
{
    Q_OBJECT

private slots:
    void terrainHatching_data();
    void terrainHatching();
    void levelTriangleStrokes_data();
    void levelTriangleStrokes();
    void levelTriangleSize();
    void loadAreasStoreTheirScaleOnce();
    void loadAreaArrows();
    void loadAreasWithoutIntervalsAreReported();
    void sectionForce_data();
    void sectionForce();
    void zeroScaleIsReported_data();
    void zeroScaleIsReported();
};

void TestSymbole::terrainHatching_data()
{
    QTest::addColumn<int>("elements");
    QTest::addColumn<QList<QLineF>>("expected"); // world coordinates

    QTest::newRow("none") << 0 << QList<QLineF>{};
    // The six strokes are pinned in drawing order: two along the ground from x = 20 to 22,
    // uprights at 21 and 22, then the next step one unit higher, from (22, 21) to the right and
    // up.
    QTest::newRow("one element at 45 degrees")
        << 1 << QList<QLineF>{{20, 20, 21, 20}, {21, 20, 22, 20}, {21, 20, 21, 21},
                              {22, 20, 22, 21}, {22, 21, 23, 21}, {22, 21, 22, 22}};
}

void TestSymbole::terrainHatching()
{
    QFETCH(int, elements);
    QFETCH(QList<QLineF>, expected);
    DiagramFixture f;
    upwardFrame(f);
    f.diagram->GELAENDESCHRAFFUR(20, 20, 1, static_cast<qint16>(elements), 45, 1);
    const auto lines = f.lines();
    // The counts are compared first because the loop indexes expected with the positions of lines;
    // surplus strokes would read past its end.
    QVERIFY2(lines.size() == expected.size(), qPrintable(describe(lines)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(
            sameSegment(lines[i], mm(f, expected[i].x1(), expected[i].y1()), mm(f, expected[i].x2(), expected[i].y2())),
            qPrintable(QStringLiteral("%1: %2").arg(i).arg(describe(lines))));
    }
}

void TestSymbole::levelTriangleStrokes_data()
{
    QTest::addColumn<int>("GW");
    QTest::addColumn<int>("VOLL");
    QTest::addColumn<int>("strokes");

    // Five strokes make the bare symbol. The groundwater lines add 4, one filled half adds 34 (5 +
    // 34 = 39) and both halves add 68 (5 + 68 = 73).
    QTest::newRow("triangle") << 0 << 0 << 5;
    QTest::newRow("groundwater lines") << 1 << 0 << 9;
    QTest::newRow("one half filled") << 0 << 1 << 39;
    QTest::newRow("filled") << 0 << 3 << 73;
}

void TestSymbole::levelTriangleStrokes()
{
    QFETCH(int, GW);
    QFETCH(int, VOLL);
    QFETCH(int, strokes);
    DiagramFixture f;
    upwardFrame(f);
    f.diagram->KOTENDREIECK(50, 50, 4, 0, static_cast<qint16>(GW), static_cast<qint16>(VOLL));
    QCOMPARE(f.lines().size(), strokes);
}

void TestSymbole::levelTriangleSize()
{
    DiagramFixture f;
    // With two world units to the millimetre the symbol must keep its size: the 4 passed below is
    // a length on the page and does not follow the scale.
    upwardFrame(f, 2);
    f.diagram->KOTENDREIECK(50, 100, 4, 0, 0, 0);
    const QPointF tip = mm(f, 50, 100);
    const auto lines = f.lines();
    QCOMPARE(lines.size(), 5);
    // The level line, 4 mm long and centred on the tip; the triangle 2 mm high above it.
    QVERIFY2(sameSegment(lines[0], tip, tip + QPointF(2, 0)), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[1], tip, tip - QPointF(2, 0)), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[2], tip, tip + QPointF(-2, -2)), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[3], tip + QPointF(-2, -2), tip + QPointF(2, -2)), qPrintable(describe(lines)));
    QVERIFY2(sameSegment(lines[4], tip + QPointF(2, -2), tip), qPrintable(describe(lines)));
}

void TestSymbole::loadAreasStoreTheirScaleOnce()
{
    DiagramFixture f;
    upwardFrame(f);
    // The stored 0 makes the first pass choose the scale: 30 and 15 stack to 45, and 45 / 15 mm
    // gives 3. The first load's arrows are then 30 / 3 = 10 mm long.
    writeLoadScale(f.db(), 0);
    const QList<QList<float>> loads{{30, 30}, {0, 0}, {15, 15}, {0, 0}};
    f.diagram->LASTFLAECHEN({20, 80}, {40, 40}, loads, 4);
    // The largest combined load, 45, is drawn 15 mm long.
    QCOMPARE(loadScale(f.db()), 3.0);
    auto arrowLengths = [&] {
        // The first stroke of every arrow runs from its base to its tail.
        const auto lines = f.lines();
        return std::hypot(lines[1].p1.x() - lines[1].p2.x(), lines[1].p1.y() - lines[1].p2.y());
    };
    QVERIFY(near(arrowLengths(), 10));

    // Another diagram pass with other loads reuses the stored scale.
    f.target->clearRecording();
    // A scale chosen anew from these loads would be 60 / 15 = 4 and give arrows of 15 mm; with the
    // stored 3 they are 60 / 3 = 20 mm. Without the cleared recording, lines[1] would still be an
    // arrow of the first pass.
    const QList<QList<float>> heavier{{60, 60}, {0, 0}, {0, 0}, {0, 0}};
    f.diagram->LASTFLAECHEN({20, 80}, {40, 40}, heavier, 4);
    QCOMPARE(loadScale(f.db()), 3.0);
    QVERIFY(near(arrowLengths(), 20));
    QVERIFY2(!f.dialogs().unexpected(), qPrintable(f.dialogs().unexpectedDescription()));
}

void TestSymbole::loadAreaArrows()
{
    DiagramFixture f;
    upwardFrame(f);
    writeLoadScale(f.db(), 3);
    const QList<QList<float>> loads{{30, 30}, {0, 0}, {15, 15}, {0, 0}};
    f.diagram->LASTFLAECHEN({20, 80}, {40, 40}, loads, 4);
    // Four intervals need five arrows, so a load takes 5 * 4 + 1 = 21 strokes. The first load
    // starts at index 1, after the loaded line, and the second at 1 + 21 = 22.
    const auto lines = f.lines();
    // The loaded line; per load five arrows (shaft and a three-stroke head) and the line of the tails.
    QCOMPARE(lines.size(), 1 + 2 * (5 * 4 + 1));
    const QPointF e0 = mm(f, 20, 40);
    QVERIFY(sameSegment(lines[0], e0, mm(f, 80, 40)));
    // First load: its tails 10 mm above the line, the arrows pointing down onto it.
    QVERIFY(sameSegment(lines[1], e0, e0 - QPointF(0, 10)));
    QCOMPARE(lines[1].color, Colors::QBColor(12));
    // Second load: stacked on the first, 5 mm more, in the other colour.
    const DrawPrimitive& second = lines[1 + 21];
    QVERIFY2(sameSegment(second, e0 - QPointF(0, 10), e0 - QPointF(0, 15)), qPrintable(describe({second})));
    QCOMPARE(second.color, Colors::QBColor(4));
}

void TestSymbole::loadAreasWithoutIntervalsAreReported()
{
    DiagramFixture f;
    upwardFrame(f);
    writeLoadScale(f.db(), 3);
    // Zero intervals end in VB error 11, division by zero, and each of the two boxes uses up one
    // queued answer. After OK the drawing goes on, but without arrows.
    f.dialogs().queueMessages({MsgResult::Ok, MsgResult::Ok});
    f.diagram->LASTFLAECHEN({20, 80}, {40, 40}, {{30, 30}, {0, 0}, {15, 15}, {0, 0}}, 0);
    QCOMPARE(f.dialogs().messages().size(), 2); // once per load
    QCOMPARE(f.dialogs().lastMessage().title, QStringLiteral("Lastflächen"));
    QVERIFY(f.dialogs().lastMessage().text.startsWith(QStringLiteral("VB-Fehler: 11\r\n")));
    // The loaded line and the two lines of the tails.
    QCOMPARE(f.lines().size(), 3);
}

void TestSymbole::sectionForce_data()
{
    QTest::addColumn<int>("TYP");
    QTest::addColumn<int>("SY");
    QTest::addColumn<int>("strokes");

    QTest::newRow("without arrow") << 1 << 0 << 1;
    QTest::newRow("unknown type") << 4 << 1 << 1;
    // The arrow adds seven strokes to the member's own line, 1 + 7 = 8. The type 4 above gives the
    // member alone even though SY asks for an arrow.
    QTest::newRow("transverse") << 1 << 1 << 8;
    QTest::newRow("longitudinal") << 2 << 1 << 8;
}

void TestSymbole::sectionForce()
{
    QFETCH(int, TYP);
    QFETCH(int, SY);
    QFETCH(int, strokes);
    DiagramFixture f;
    upwardFrame(f);
    f.diagram->SCHNITTKRAFT(20, 50, 80, 50, 10, static_cast<qint16>(TYP), static_cast<qint16>(SY));
    const auto lines = f.lines();
    QCOMPARE(lines.size(), strokes);
    QVERIFY(sameSegment(lines[0], mm(f, 20, 50), mm(f, 80, 50)));
    QCOMPARE(lines[0].color, Colors::QBColor(2));
    // The pen of 0.2 mm is held in whole pixels of the target, so the expected width is rounded as
    // well, halves to the even number.
    QCOMPARE(lines[0].drawWidth, int(roundHalfEven(0.2 * f.target->pixelsPerUnitX())));
    if (TYP == 1 && SY == 1) {
        // Across the member at its middle, 10 mm long.
        QVERIFY(sameSegment(lines[1], mm(f, 50, 50) - QPointF(0, 5), mm(f, 50, 50) + QPointF(0, 5)));
    }
    // The argument 10 is the arrow's length: 5 mm to either side of the member's middle at x = 50
    // gives 45 to 55.
    if (TYP == 2) {
        // Along the member, 1.25 mm beside it.
        QVERIFY(sameSegment(lines[1], mm(f, 45, 50) - QPointF(0, 1.25), mm(f, 55, 50) - QPointF(0, 1.25)));
    }
}

void TestSymbole::zeroScaleIsReported_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::newRow("terrain hatching") << QStringLiteral("Geländeschraffur");
    QTest::newRow("level triangle") << QStringLiteral("Kotendreieck");
}

void TestSymbole::zeroScaleIsReported()
{
    QFETCH(QString, symbol);
    DiagramFixture f;
    upwardFrame(f, 0);
    // One answer is for the symbol's box and one for the box of the frame's transform. The title
    // picks out the symbol's own, so the test does not depend on which comes first.
    f.dialogs().queueMessages({MsgResult::Ok, MsgResult::Ok});
    if (symbol == QLatin1String("Kotendreieck"))
        f.diagram->KOTENDREIECK(50, 50, 4, 0, 1, 3);
    else
        f.diagram->GELAENDESCHRAFFUR(20, 20, 1, 3, 45, 1);
    // The symbol's own box; the frame's transform reports the missing scale once more in its box.
    const auto messages = f.dialogs().messages();
    const auto own =
        std::find_if(messages.begin(), messages.end(), [&](const MessageRequest& m) { return m.title == symbol; });
    QVERIFY(own != messages.end());
    QVERIFY(own->text.startsWith(QStringLiteral("VB-Fehler: 11\r\n")));
    QVERIFY(f.lines().isEmpty());
}

QTEST_MAIN(TestSymbole)
#include "tst_symbole.moc"
