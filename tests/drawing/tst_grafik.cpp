/*
 * Drives clsGRAFIK against a target that records what is drawn and a dialog service that answers
 * from a script, so geometry, pens, fonts and error boxes can be checked without a screen. Before
 * each test init() makes an empty database copy and a new target, and cleanup() fails the test if
 * a box came up that it had not announced. Drawing tests mostly go through diagram(), which
 * attaches the target, fixes the size at 100 x 100 and then empties the recording. The target
 * keeps pen, font and colour state between calls, so the order of the settings calls decides what
 * a later line or text looks like.
 */
#include "DrawingFixture.h"

#include "drawing/clsGRAFIK.h"
#include "platform/RecordingTarget.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// Allowed difference for coordinates: the diagram computes in float while the expected values are
// double, so exact comparison would fail on rounding alone.
constexpr double Tolerance = 1e-3;

// Turns each element into a double, so a list compares by value whatever number type its variants
// hold: 16-bit integers and floats both match a plain QList<double>.
QList<double> numbers(const Variant& list)
{
    QList<double> result;
    for (const Variant& v : list.elements())
        result.append(v.toDouble());
    return result;
}

// A diagram in the pages' frame: x to the right and y downwards in millimetres from its top left.
clsGRAFIK::CoordinateFrame pageFrame()
{
    // The margins RL, RR, RO and RU are not assigned here. A test that clips against the plot area
    // has to set them itself; the others work with the frame's defaults or pass BOSK 1 to clip
    // against the whole diagram.
    clsGRAFIK::CoordinateFrame f;
    f.OX = 1;
    f.OY = -1;
    f.XMIN = 0;
    f.XMAX = 100;
    f.YMIN = 0;
    f.YMAX = 100;
    f.MX = 1;
    f.MY = 1;
    return f;
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, and init() and cleanup()
// run around each row, so no row sees samples, queued answers or pen settings left by the one
// before.
class TestGrafik : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionTakesFirstActiveSample_data();
    void constructionTakesFirstActiveSample();
    void creationDefaults();
    void attachingPictureSetsSizeAndCandidateLists();
    void attachingMeasuresPixelsAndKeepsScale_data();
    void attachingMeasuresPixelsAndKeepsScale();
    void otherTargetIsNotMeasured();
    void gridListAlsoSetsLabelList();
    void equalScalesRoundHalfToEven_data();
    void equalScalesRoundHalfToEven();
    void equalScalesOverflowKeepsValue();
    void linint_data();
    void linint();
    void minimum();

    void koordtrans_data();
    void koordtrans();
    void koordtransInverseOnLogAxis();
    void zeroScaleIsReportedOnceAndDrawsNothing();

    void linieClipping_data();
    void linieClipping();
    void linieMatchesGeometricClipping();
    void linieWithColourClampsEnds();
    void linieIgnoresScrollOffsetsForItsFrame();

    void lineWidthInPixels_data();
    void lineWidthInPixels();
    void tooThinLineIsRefusedButColourIsSet();
    void fontSlotDefaults();
    void fontSettingsWithSerifBoldItalic();
    void fontSettingsDefaultsForBadValues();
    void fontSettingsTwiceKeepsOnlyLastSlots();
    void foreColourSharedByLinesAndText();
    void operationsWithoutTargetShowTheirOwnBox_data();
    void operationsWithoutTargetShowTheirOwnBox();

private:
    // Declared before the target, and so destroyed after it. Diagrams hold a pointer to the target
    // and use these services; the tests keep them in local variables, which are gone before
    // cleanup() releases either.
    std::unique_ptr<test::DrawingMainServices> m_main;
    std::unique_ptr<RecordingTarget> m_target;

    void addSample(qint32 id, bool active)
    {
        // The name is made from the record number, so sample 7 is stored as "P7". A diagram has to
        // be constructed after this call to see the sample, because the active one is looked up
        // during construction.
        m_main->connection().execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,?)"),
                                     {Variant(id), Variant(QStringLiteral("P%1").arg(id)), Variant(active)});
    }
    std::unique_ptr<clsGRAFIK> diagram(const clsGRAFIK::CoordinateFrame& frame = pageFrame())
    {
        // The order matters. Attaching a picture box measures it and overwrites ELX and ELY with
        // 60 and 240, so the size of 100 x 100 has to be set afterwards. The recording is emptied
        // last, so a test finds only what it drew itself.
        auto g = std::make_unique<clsGRAFIK>(*m_main);
        g->setEOBJEKT(m_target.get());
        g->setELX(100);
        g->setELY(100);
        g->setFrame(frame);
        m_target->clearRecording();
        return g;
    }
};

void TestGrafik::init()
{
    m_main = std::make_unique<test::DrawingMainServices>();
    m_target = std::make_unique<RecordingTarget>(TargetKind::PictureBox, QSizeF(3402, 13608));
}

void TestGrafik::cleanup()
{
    // A box that a test expects has its answer queued beforehand; what remains here is a box
    // nobody asked for. This makes each test also a check that its calls raise no stray error
    // message.
    QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
    m_target.reset();
    m_main.reset();
}

void TestGrafik::constructionTakesFirstActiveSample_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<bool>>("active");
    QTest::addColumn<int>("expected");
    QTest::newRow("no sample") << QList<int>{} << QList<bool>{} << 0;
    QTest::newRow("none active") << QList<int>{3, 4} << QList<bool>{false, false} << 0;
    QTest::newRow("one active") << QList<int>{3, 7} << QList<bool>{false, true} << 7;
    // With several active samples the first row wins and the later one is ignored: 5 and 9 are
    // both active, and 5 is taken. Without an active sample the number is 0, whether the table is
    // empty or not.
    QTest::newRow("two active: first row") << QList<int>{5, 9} << QList<bool>{true, true} << 5;
    // Record numbers beyond the 16-bit range are ordinary samples.
    QTest::newRow("record number 40000") << QList<int>{40000} << QList<bool>{true} << 40000;
}

void TestGrafik::constructionTakesFirstActiveSample()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<bool>, active);
    QFETCH(int, expected);
    for (int i = 0; i < ids.size(); ++i)
        addSample(ids[i], active[i]);
    clsGRAFIK g(*m_main);
    QCOMPARE(g.EID(), expected);
    QCOMPARE(g.EIDOBJEKT(), qint16(11));
}

void TestGrafik::creationDefaults()
{
    clsGRAFIK g(*m_main);
    QCOMPARE(g.EOBJEKT(), nullptr);
    QCOMPARE(g.EXBALKEN(), nullptr);
    QCOMPARE(g.EYBALKEN(), nullptr);
    QCOMPARE(g.EXDL(), 0.0f);
    QCOMPARE(g.EYDO(), 0.0f);
    QCOMPARE(g.ELX(), 0.0f);
    QCOMPARE(g.ELY(), 0.0f);
    QCOMPARE(g.EAXEX(), qint16(1));
    QCOMPARE(g.EAXEY(), qint16(1));
    QCOMPARE(g.ESKTX(), qint16(0));
    QCOMPARE(g.ESKTY(), qint16(0));
    QVERIFY(!g.EBOXMIN() && !g.EBOXMAX() && !g.EBOYMIN() && !g.EBOYMAX());
    QCOMPARE(g.ETEXTX(), QString());
    QCOMPARE(g.ETEXTY(), QString());
    QCOMPARE(g.ESKZX(), QStringLiteral("####0"));
    QCOMPARE(g.ESKZY(), QStringLiteral("####0"));
    QCOMPARE(g.EXYIT(), 0.0f);
    QCOMPARE(g.EPTYP(), qint16(0));
    // The candidate lists are no arrays until a target is attached.
    QVERIFY(!g.ELXMIN().isArray());
    QVERIFY(!g.ELYMIN().isArray());
    QVERIFY(!g.ELXGIT().isArray());
    // A new diagram has scale 0, and KOORDTRANS answers a zero scale with a division error, so a
    // frame has to be set before any coordinates are converted.
    QCOMPARE(g.frame().MX, 0.0f);
    QCOMPARE(g.frame().OX, qint16(0));
    // Font slots are filled by attaching a target, not by construction, so each is still empty
    // here and must not be dereferenced yet.
    for (const auto& slot : g.SCHRIFTEN())
        QVERIFY(!slot.has_value());
}

void TestGrafik::attachingPictureSetsSizeAndCandidateLists()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    QCOMPARE(g.EOBJEKT(), m_target.get());
    // The target was created 3402 wide and 13608 high. At 56.7 of its units to the millimetre that
    // gives 3402 / 56.7 = 60 and 13608 / 56.7 = 240.
    QVERIFY(std::abs(g.ELX() - 60.0f) < Tolerance);
    QVERIFY(std::abs(g.ELY() - 240.0f) < Tolerance);
    // Compared with ELX() itself and not with 60, because the list has to hold exactly the
    // measured float, which may differ from 60 by less than the tolerance.
    QCOMPARE(numbers(g.ELXMIN()), (QList<double>{0, g.ELX()}));
    QCOMPARE(numbers(g.ELXDIFF()), (QList<double>{g.ELX()}));
    QCOMPARE(numbers(g.ELXIT()), (QList<double>{1}));
    QCOMPARE(numbers(g.ELXGIT()), (QList<double>{0}));
    QCOMPARE(numbers(g.ELXZL()), (QList<double>{0}));
    QCOMPARE(numbers(g.ELYMIN()), (QList<double>{0, g.ELY()}));
    QCOMPARE(numbers(g.ELYDIFF()), (QList<double>{g.ELY()}));
    QCOMPARE(numbers(g.ELYIT()), (QList<double>{1}));
    QCOMPARE(numbers(g.ELYGIT()), (QList<double>{0}));
    QCOMPARE(numbers(g.ELYZL()), (QList<double>{0}));
    // Setting a size afterwards resets that axis only.
    g.setELX(37);
    QCOMPARE(numbers(g.ELXMIN()), (QList<double>{0, 37}));
    QCOMPARE(numbers(g.ELXDIFF()), (QList<double>{37}));
    QCOMPARE(numbers(g.ELYMIN()), (QList<double>{0, g.ELY()}));
}

void TestGrafik::attachingMeasuresPixelsAndKeepsScale_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<bool>("userScale");
    QTest::addColumn<double>("pixelsPerMm");
    // Pixels per millimetre are dpi / 25.4: 96 gives about 3.78 and 600 about 23.62. The 600 dpi
    // row still uses a picture box; a target of the printer kind is covered by lineWidthInPixels.
    QTest::newRow("screen, millimetres") << 96.0 << false << 96.0 / 25.4;
    QTest::newRow("screen, user scale in mm") << 96.0 << true << 96.0 / 25.4;
    QTest::newRow("printer 600 dpi") << 600.0 << false << 600.0 / 25.4;
}

void TestGrafik::attachingMeasuresPixelsAndKeepsScale()
{
    QFETCH(double, dpi);
    QFETCH(bool, userScale);
    QFETCH(double, pixelsPerMm);
    RecordingTarget target(TargetKind::PictureBox, QSizeF(3402, 13608), dpi);
    if (userScale) {
        const double w = target.scaleWidth();
        const double h = target.scaleHeight();
        // Only the origin moves, to (10, 20); the extent stays the same, so a unit is as long as
        // before and the expected pixels per unit do not change. A diagram that put back a default
        // origin after measuring would fail the comparisons of left and top below.
        target.setScale(10, 20, 10 + w, 20 + h);
    }
    const ScaleMode mode = target.scaleMode();
    const double left = target.scaleLeft(), top = target.scaleTop();
    const double width = target.scaleWidth(), height = target.scaleHeight();

    clsGRAFIK g(*m_main);
    g.setEOBJEKT(&target);
    QVERIFY2(std::abs(g.pixelsPerUnitX() - pixelsPerMm) < 0.01, qPrintable(QString::number(g.pixelsPerUnitX())));
    QVERIFY(std::abs(g.pixelsPerUnitY() - pixelsPerMm) < 0.01);
    QCOMPARE(target.scaleMode(), mode);
    QCOMPARE(target.scaleLeft(), left);
    QCOMPARE(target.scaleTop(), top);
    QVERIFY(std::abs(target.scaleWidth() - width) < 1e-9);
    QVERIFY(std::abs(target.scaleHeight() - height) < 1e-9);
    // The font is reset on attaching.
    QCOMPARE(target.font().name, QStringLiteral("Arial"));
    QCOMPARE(target.font().size, 8.0);
}

void TestGrafik::otherTargetIsNotMeasured()
{
    RecordingTarget other(TargetKind::Other, QSizeF(5670, 5670));
    other.setFontSize(12);
    clsGRAFIK g(*m_main);
    // Set before attaching, unlike in diagram(), to show that a target of another kind leaves the
    // size alone: ELX stays 33, ELY stays 0 and no pixel density is stored.
    g.setELX(33);
    g.setEOBJEKT(&other);
    QCOMPARE(g.ELX(), 33.0f);
    QCOMPARE(g.ELY(), 0.0f);
    QCOMPARE(g.pixelsPerUnitX(), 0.0f);
    // ... but its font is still reset.
    QCOMPARE(other.font().size, 8.0);
}

void TestGrafik::gridListAlsoSetsLabelList()
{
    clsGRAFIK g(*m_main);
    const Variant grid(QList<Variant>{Variant(std::int16_t(0)), Variant(std::int16_t(2))});
    const Variant labels(QList<Variant>{Variant(std::int16_t(0)), Variant(std::int16_t(1))});
    // The two axes are set in opposite order on purpose. On x the labels come after the grid and
    // keep their own {0, 1}; on y the grid comes last and replaces the labels with {0, 2}. Code
    // that wants labels different from the grid must set them after it.
    g.setELXGIT(grid);
    g.setELXZL(labels);
    QCOMPARE(numbers(g.ELXZL()), (QList<double>{0, 1}));
    g.setELYZL(labels);
    g.setELYGIT(grid);
    QCOMPARE(numbers(g.ELYZL()), (QList<double>{0, 2}));
    QCOMPARE(numbers(g.ELYGIT()), (QList<double>{0, 2}));
}

void TestGrafik::equalScalesRoundHalfToEven_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("kept");
    // Halves go to the even neighbour, so 1.5 and 2.5 both become 2 and -1.5 becomes -2. Ordinary
    // rounding away from zero would turn 2.5 into 3.
    QTest::newRow("1.5") << 1.5f << 2.0f;
    QTest::newRow("2.5") << 2.5f << 2.0f;
    QTest::newRow("0.4") << 0.4f << 0.0f;
    QTest::newRow("-1.5") << -1.5f << -2.0f;
}

void TestGrafik::equalScalesRoundHalfToEven()
{
    QFETCH(float, value);
    QFETCH(float, kept);
    clsGRAFIK g(*m_main);
    g.setEXYIT(value);
    QCOMPARE(g.EXYIT(), kept);
}

void TestGrafik::equalScalesOverflowKeepsValue()
{
    clsGRAFIK g(*m_main);
    g.setEXYIT(1);
    try {
        // 40000 is above 32767, the largest 16-bit integer, so the conversion throws. It has to
        // fail before anything is stored: the 1 set earlier must still be there afterwards.
        g.setEXYIT(40000.0f);
        QFAIL("no overflow");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), int(ErrorNumber::Overflow));
    }
    QCOMPARE(g.EXYIT(), 1.0f);
}

void TestGrafik::linint_data()
{
    QTest::addColumn<QList<float>>("args");
    QTest::addColumn<float>("expected");
    QTest::addColumn<bool>("box");
    // The arguments are x1, x2, x, y1, y2 and the result is y1 + (x - x1) * (y2 - y1) / (x2 - x1).
    // Here that is 0 + 5 * 100 / 10 = 50. An x outside the two points is extrapolated, not
    // clamped: 20 gives 200. With x1 equal to x2 a box is shown and the result is 0.
    QTest::newRow("middle") << QList<float>{0, 10, 5, 0, 100} << 50.0f << false;
    QTest::newRow("outside the points") << QList<float>{0, 10, 20, 0, 100} << 200.0f << false;
    QTest::newRow("falling") << QList<float>{2, 4, 3, 10, 0} << 5.0f << false;
    QTest::newRow("vertical") << QList<float>{4, 4, 1, 2, 3} << 0.0f << true;
}

void TestGrafik::linint()
{
    QFETCH(QList<float>, args);
    QFETCH(float, expected);
    QFETCH(bool, box);
    if (box)
        m_main->scripted().queueMessage(MsgResult::Ok);
    clsGRAFIK g(*m_main);
    QCOMPARE(g.LININT(args[0], args[1], args[2], args[3], args[4]), expected);
    QCOMPARE(m_main->scripted().messages().size(), box ? 1 : 0);
    if (box) {
        const MessageRequest& m = m_main->scripted().lastMessage();
        QCOMPARE(m.text, QStringLiteral("Division durch Null!"));
        QCOMPARE(m.title, QStringLiteral("LININT"));
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
    }
}

void TestGrafik::minimum()
{
    QCOMPARE(clsGRAFIK::MINIMUM(2, 2), 2.0f);
    QCOMPARE(clsGRAFIK::MINIMUM(-1, 3), -1.0f);
    QCOMPARE(clsGRAFIK::MINIMUM(3, -1), -1.0f);
}

void TestGrafik::koordtrans_data()
{
    QTest::addColumn<int>("OX");
    QTest::addColumn<int>("OY");
    QTest::addColumn<QList<float>>("frame"); // RL RO XMIN XMAX YMIN YMAX MX MY EXDL EYDO XVERSATZ YVERSATZ
    QTest::addColumn<QPointF>("world");
    QTest::addColumn<QPointF>("mm");
    QTest::newRow("page frame") << 1 << -1 << QList<float>{0, 0, 0, 54, 0, 240, 1, 1, 0, 0, 0, 0} << QPointF(12, 30)
                                << QPointF(12, 30);
    // With OY = 1 the distance is taken from YMAX and divided by the scale, then the top margin is
    // added: y = 100 gives 10 + 0 / 2 = 10, and y = 60 gives 10 + 40 / 2 = 30. MX and MY are
    // therefore world units per millimetre.
    QTest::newRow("y upwards, top margin line")
        << 1 << 1 << QList<float>{0, 10, 0, 100, 0, 100, 1, 2, 0, 0, 0, 0} << QPointF(0, 100) << QPointF(0, 10);
    QTest::newRow("y upwards, 60") << 1 << 1 << QList<float>{0, 10, 0, 100, 0, 100, 1, 2, 0, 0, 0, 0} << QPointF(0, 60)
                                   << QPointF(0, 30);
    // With OX = 0 the axis runs from the right, so the distance is taken from XMAX: 5 + (100 - 20)
    // / 2 = 45.
    QTest::newRow("x to the left") << 0 << -1 << QList<float>{5, 0, 0, 100, 0, 100, 2, 1, 0, 0, 0, 0} << QPointF(20, 0)
                                   << QPointF(5 + 40, 0);
    // Offsets simply add up. For x: EXDL 20, scroll -5, margin 3 and (15 - 10) / 1 = 5 make 23.
    // For y: 30 - 7 + 4 + 8 = 35.
    QTest::newRow("offsets and scroll") << 1 << -1 << QList<float>{3, 4, 10, 110, 0, 240, 1, 1, 20, 30, -5, -7}
                                        << QPointF(15, 8) << QPointF(20 - 5 + 3 + 5, 30 - 7 + 4 + 8);
}

void TestGrafik::koordtrans()
{
    QFETCH(int, OX);
    QFETCH(int, OY);
    QFETCH(QList<float>, frame);
    QFETCH(QPointF, world);
    QFETCH(QPointF, mm);
    clsGRAFIK::CoordinateFrame f;
    f.OX = qint16(OX);
    f.OY = qint16(OY);
    f.RL = frame[0];
    f.RO = frame[1];
    f.XMIN = frame[2];
    f.XMAX = frame[3];
    f.YMIN = frame[4];
    f.YMAX = frame[5];
    f.MX = frame[6];
    f.MY = frame[7];
    f.XVERSATZ = frame[10];
    f.YVERSATZ = frame[11];
    auto g = diagram(f);
    // EXDL and EYDO belong to the diagram and not to its frame, which is why entries 8 and 9 of
    // the row are applied here and not copied into f above.
    g->setEXDL(frame[8]);
    g->setEYDO(frame[9]);
    float xp = 0, yp = 0;
    QVERIFY(g->KOORDTRANS(float(world.x()), float(world.y()), xp, yp));
    QVERIFY2(std::abs(xp - mm.x()) < Tolerance, qPrintable(QString::number(xp)));
    QVERIFY2(std::abs(yp - mm.y()) < Tolerance, qPrintable(QString::number(yp)));
    // The inverse gives the world point back; one pair of variables serves both ways.
    float x = xp, y = yp;
    g->KOORDTRANSINV(x, y, x, y, 0, 0);
    QVERIFY(std::abs(x - world.x()) < Tolerance);
    QVERIFY(std::abs(y - world.y()) < Tolerance);
}

void TestGrafik::koordtransInverseOnLogAxis()
{
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.XMIN = 0;
    f.XMAX = 3;
    f.MX = 0.1f; // 3 decades over 30 mm
    auto g = diagram(f);
    float x = 0, y = 0;
    // The 1 marks the x axis as logarithmic. 20 mm at 0.1 decades per millimetre are 2 decades
    // above XMIN = 0, so the result is 10 to the power 2 = 100. The y axis stays linear and gives
    // back 5.
    g->KOORDTRANSINV(20, 5, x, y, 1, 0);
    QVERIFY2(std::abs(x - 100.0f) < 1e-3, qPrintable(QString::number(x)));
    QVERIFY(std::abs(y - 5.0f) < Tolerance);
}

void TestGrafik::zeroScaleIsReportedOnceAndDrawsNothing()
{
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.MY = 0;
    auto g = diagram(f);
    // A single answer is queued for two failing conversions and two drawing calls. The first
    // conversion reports the error; the second must return false without a box, or a drawing with
    // many points would show one for each of them.
    m_main->scripted().queueMessage(MsgResult::Ok);
    float xp = 1, yp = 1;
    QVERIFY(!g->KOORDTRANS(10, 10, xp, yp));
    QVERIFY(!g->KOORDTRANS(20, 20, xp, yp));
    g->LINIE(xp, yp, 50, 50);
    g->TEXT(10, 10, QStringLiteral("Probe"), 1, 0, 0, 0);
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, QStringLiteral("Koordinatentransformation"));
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Fehler: 11\r\n")), qPrintable(m.text));
    QCOMPARE(m.buttons, MsgButtons::OkCancel);
    QCOMPARE(m.icon, MsgIcon::Warning);
    QVERIFY(m_target->primitives().isEmpty());
}

void TestGrafik::linieClipping_data()
{
    // Diagram 100 x 100 at (0, 0); plot area with margins 10 on every side: 10..90.
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<int>("bosk");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QLineF>("expected"); // ordered left to right
    // BOSK chooses the clipping area: 0 is the plot area inside the margins, 1 the whole diagram.
    // The same segment to x = 95 is therefore cut at 90 with 0 and left whole with 1.
    QTest::newRow("inside") << QLineF(20, 20, 80, 70) << 0 << true << QLineF(20, 20, 80, 70);
    QTest::newRow("reversed ends") << QLineF(80, 70, 20, 20) << 0 << true << QLineF(20, 20, 80, 70);
    QTest::newRow("on the top edge") << QLineF(10, 10, 90, 10) << 0 << true << QLineF(10, 10, 90, 10);
    // A vertical segment has no left end. Its end with the larger y, the lower one on the page,
    // comes first, so 30 to 60 is expected as 60 to 30.
    QTest::newRow("on the left edge") << QLineF(10, 30, 10, 60) << 0 << true << QLineF(10, 60, 10, 30);
    QTest::newRow("both left") << QLineF(0, 20, 5, 80) << 0 << false << QLineF();
    QTest::newRow("both below") << QLineF(20, 95, 80, 99) << 0 << false << QLineF();
    // Neither end lies beyond the same edge as the other, so comparing the ends alone cannot
    // reject it. On this line x + y = 19, while the corner (10, 10) has 20: at x = 10 it is
    // already at y = 9, above the plot area.
    QTest::newRow("past the top left corner") << QLineF(5, 14, 14, 5) << 0 << false << QLineF();
    QTest::newRow("into the right margin, plot area") << QLineF(50, 50, 95, 50) << 0 << true << QLineF(50, 50, 90, 50);
    QTest::newRow("into the right margin, whole diagram")
        << QLineF(50, 50, 95, 50) << 1 << true << QLineF(50, 50, 95, 50);
    QTest::newRow("oblique into the right margin") << QLineF(50, 50, 100, 100) << 0 << true << QLineF(50, 50, 90, 90);
    // On y = x / 2 the top edge y = 10 is reached at x = 20 and the right edge x = 90 at y = 45.
    // The crossing with the left edge, (10, 5), lies above the area and must not be taken as the
    // start.
    QTest::newRow("through the frame") << QLineF(0, 0, 100, 50) << 0 << true << QLineF(20, 10, 90, 45);
    QTest::newRow("vertical cut at top and bottom") << QLineF(40, 0, 40, 100) << 0 << true << QLineF(40, 90, 40, 10);
    // The slope is 120 / 40 = 3, so the bottom edge, 80 below the start, is reached after 80 / 3,
    // about 26.67, in x.
    QTest::newRow("from a corner out through the bottom")
        << QLineF(10, 10, 50, 130) << 0 << true << QLineF(10, 10, 10 + 80.0 / 3, 90);
    QTest::newRow("steep, cut at top and bottom") << QLineF(45, 0, 55, 100) << 0 << true << QLineF(46, 10, 54, 90);
}

void TestGrafik::linieClipping()
{
    QFETCH(QLineF, segment);
    QFETCH(int, bosk);
    QFETCH(bool, drawn);
    QFETCH(QLineF, expected);
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.RL = f.RR = f.RO = f.RU = 10;
    auto g = diagram(f);
    g->LINIE(float(segment.x1()), float(segment.y1()), float(segment.x2()), float(segment.y2()), std::nullopt,
             qint16(bosk));
    const auto lines = m_target->primitives(DrawPrimitive::Kind::Line);
    QCOMPARE(lines.size(), drawn ? 1 : 0);
    if (!drawn)
        return;
    const DrawPrimitive& line = lines.first();
    const QString got =
        QStringLiteral("(%1,%2)-(%3,%4)").arg(line.p1.x()).arg(line.p1.y()).arg(line.p2.x()).arg(line.p2.y());
    QVERIFY2(std::abs(line.p1.x() - expected.x1()) < Tolerance && std::abs(line.p1.y() - expected.y1()) < Tolerance &&
                 std::abs(line.p2.x() - expected.x2()) < Tolerance && std::abs(line.p2.y() - expected.y2()) < Tolerance,
             qPrintable(got));
    QCOMPARE(line.color, m_target->foreColor());
}

void TestGrafik::linieMatchesGeometricClipping()
{
    // Whatever the segment, the piece drawn is the part of it inside the plot area.
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.RL = 10;
    f.RR = 20;
    f.RO = 5;
    f.RU = 15;
    auto g = diagram(f);
    // The plot area that follows from the margins in a diagram of 100 x 100: x from 10 to 100 - 20
    // = 80 and y from 5 to 100 - 15 = 85. It has to be changed together with the margins above.
    const QRectF area(10, 5, 70, 80);
    // A fixed seed keeps the run repeatable. The coordinates lie from -20 up to 120, so segments
    // start and end on all sides of the area as well as inside it.
    QRandomGenerator random(4711);
    QList<QLineF> segments;
    for (int i = 0; i < 2000; ++i) {
        auto coordinate = [&random] { return -20.0 + random.bounded(140.0); };
        segments.append(QLineF(coordinate(), coordinate(), coordinate(), coordinate()));
    }
    // Ends exactly on the edges, at the corners and beyond them, where the cuts meet the frame's corners.
    const QList<double> xs{-10, 0, 10, 40, 80, 90, 100};
    const QList<double> ys{-10, 0, 5, 40, 85, 95, 100};
    // Each list holds both edges of the area on its axis, so the loops yield 7 * 7 * 7 * 7 = 2401
    // segments, among them horizontal and vertical ones, ones along an edge and ones whose two
    // ends coincide.
    for (double x1 : xs)
        for (double y1 : ys)
            for (double x2 : xs)
                for (double y2 : ys)
                    segments.append(QLineF(x1, y1, x2, y2));
    int drawn = 0;
    for (const QLineF& s : segments) {
        const QString name = QStringLiteral("segment %1,%2 - %3,%4").arg(s.x1()).arg(s.y1()).arg(s.x2()).arg(s.y2());
        // Parametric clipping as the reference.
        double t0 = 0, t1 = 1;
        const double dx = s.dx(), dy = s.dy();
        // One entry for each edge: left, right, top, bottom. p is the movement towards the edge
        // and q the distance of the start from it, negative when the start is outside. For (0, 40)
        // to (100, 40) the left edge gives -10 / -100 = 0.1 and the right one 80 / 100 = 0.8, so
        // the piece from x = 10 to x = 80 remains.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {s.x1() - area.left(), area.right() - s.x1(), s.y1() - area.top(), area.bottom() - s.y1()};
        bool outside = false;
        for (int k = 0; k < 4; ++k) {
            // Parallel to this edge there is no crossing, and dividing would be by zero. The
            // segment is then wholly outside or wholly inside with respect to it, which the sign
            // of q tells.
            if (p[k] == 0) {
                outside = outside || q[k] < 0;
                continue;
            }
            const double t = q[k] / p[k];
            // A negative p means the segment enters across this edge, so the latest entry counts;
            // a positive one means it leaves, so the earliest exit counts.
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        // If the last entry comes after the first exit, t1 - t0 is negative and the segment misses
        // the area. Pieces up to 0.01 long count as a mere touch, because float rounding decides
        // whether these are drawn.
        const bool expected = !outside && (t1 - t0) * s.length() > 0.01;
        m_target->clearRecording();
        g->LINIE(float(s.x1()), float(s.y1()), float(s.x2()), float(s.y2()));
        // The cuts never divide by zero: no box, whatever the segment.
        QVERIFY2(m_main->scripted().messages().isEmpty(), qPrintable(name));
        const auto lines = m_target->primitives(DrawPrimitive::Kind::Line);
        if (!expected) {
            // A touch at a corner or an edge may leave a dot, inside the frame; nothing longer.
            if (!lines.isEmpty()) {
                const DrawPrimitive& l = lines[0];
                QVERIFY2(QLineF(l.p1, l.p2).length() < 0.01 && area.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(l.p1),
                         qPrintable(name + QStringLiteral(" drawn %1,%2 - %3,%4")
                                               .arg(l.p1.x())
                                               .arg(l.p1.y())
                                               .arg(l.p2.x())
                                               .arg(l.p2.y())));
            }
            continue;
        }
        ++drawn;
        QCOMPARE(lines.size(), 1);
        const QPointF a = s.pointAt(t0), b = s.pointAt(t1);
        const QPointF u = lines[0].p1, v = lines[0].p2;
        // Either direction is accepted, since LINIE may swap the ends while the reference keeps
        // the order of the segment.
        const bool same = (QLineF(a, u).length() < 1e-3 && QLineF(b, v).length() < 1e-3) ||
                          (QLineF(a, v).length() < 1e-3 && QLineF(b, u).length() < 1e-3);
        QVERIFY2(same, qPrintable(name));
    }
    // Guards the loop itself: if hardly any segment were expected to show, the comparisons above
    // would pass without proving anything.
    QVERIFY(drawn > 1000);
}

void TestGrafik::linieWithColourClampsEnds()
{
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.RL = f.RR = f.RO = f.RU = 10;
    auto g = diagram(f);
    // With a colour given, each end is moved into the area coordinate by coordinate, and the slope
    // is not kept: (0, 0) becomes (10, 10) and (100, 60) becomes (90, 60). The clipping used
    // without a colour would give about (16.67, 10) to (90, 54) for the same segment.
    g->LINIE(0, 0, 100, 60, qint32(0x0000FF));
    const auto lines = m_target->primitives(DrawPrimitive::Kind::Line);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].p1, QPointF(10, 10));
    QCOMPARE(lines[0].p2, QPointF(90, 60));
    QCOMPARE(lines[0].color, qint32(0x0000FF));
}

void TestGrafik::linieIgnoresScrollOffsetsForItsFrame()
{
    clsGRAFIK::CoordinateFrame f = pageFrame();
    f.YVERSATZ = -50;
    auto g = diagram(f);
    g->setEYDO(20);
    // The diagram occupies 20 to 120 on the page. The scroll offset moves the line to 20 - 50 + 0
    // = -30 up to 20 - 50 + 200 = 170 but leaves the clipping area where it is, so the line is cut
    // at 20 and 120 and not at shifted edges.
    g->LINIE(50, 0, 50, 200, std::nullopt, 1);
    const auto lines = m_target->primitives(DrawPrimitive::Kind::Line);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].p1, QPointF(50, 120));
    QCOMPARE(lines[0].p2, QPointF(50, 20));
}

void TestGrafik::lineWidthInPixels_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("kind");
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("pixels");
    // Millimetres times pixels per millimetre, rounded: 0.5 * 3.78 = 1.89 gives 2, 0.4 * 3.78 =
    // 1.51 gives 2, and 0.5 * 23.62 = 11.81 gives 12. A width of 0 stands for the thinnest line, 1
    // pixel at any resolution.
    QTest::newRow("0.5 mm on screen") << 96.0 << int(TargetKind::PictureBox) << 0.5f << 2;
    QTest::newRow("0.4 mm on screen") << 96.0 << int(TargetKind::PictureBox) << 0.4f << 2;
    QTest::newRow("0 on screen") << 96.0 << int(TargetKind::PictureBox) << 0.0f << 1;
    QTest::newRow("0.5 mm on a 600 dpi printer") << 600.0 << int(TargetKind::Printer) << 0.5f << 12;
    QTest::newRow("0 on a 600 dpi printer") << 600.0 << int(TargetKind::Printer) << 0.0f << 1;
}

void TestGrafik::lineWidthInPixels()
{
    QFETCH(double, dpi);
    QFETCH(int, kind);
    QFETCH(float, width);
    QFETCH(int, pixels);
    RecordingTarget target(TargetKind(kind), QSizeF(11907, 16839), dpi);
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(&target);
    // Puts the target into another draw mode first, so that the check for CopyPen shows the line
    // settings restoring it and not just an untouched default.
    target.setDrawMode(4);
    g.LINIENEINSTELLUNGEN(2, width, 0x00FF00);
    QCOMPARE(target.drawWidth(), pixels);
    QCOMPARE(target.drawStyle(), 2);
    QCOMPARE(target.drawMode(), DrawMode::CopyPen);
    QCOMPARE(target.foreColor(), qint32(0x00FF00));
    g.LINIENEINSTELLUNGEN(0, 0, 0);
    QCOMPARE(target.drawWidth(), 1);
    QCOMPARE(target.foreColor(), qint32(0));
}

void TestGrafik::tooThinLineIsRefusedButColourIsSet()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    g.LINIENEINSTELLUNGEN(0, 0.5f, 0);
    m_main->scripted().queueMessage(MsgResult::Ok);
    // Unlike a width of 0, a positive width that rounds to 0 pixels is an error. After the Ok the
    // remaining steps still run: the width stays at the earlier 2 pixels, but the colour changes.
    g.LINIENEINSTELLUNGEN(1, 0.1f, 0x0000FF); // 0.38 pixels
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, QStringLiteral("Linieneinstellungen"));
    QVERIFY2(m.text.startsWith(QStringLiteral("VB-Fehler 380\r\n")), qPrintable(m.text));
    QCOMPARE(m_target->drawWidth(), 2);
    QCOMPARE(m_target->drawMode(), DrawMode::CopyPen);
    QCOMPARE(m_target->foreColor(), qint32(0x0000FF));
}

void TestGrafik::fontSlotDefaults()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    QCOMPARE(m_target->font().name, QStringLiteral("Arial"));
    QCOMPARE(m_target->font().size, 8.0);
    QVERIFY(!m_target->font().bold && !m_target->font().italic && !m_target->font().underline);
    QCOMPARE(m_target->foreColor(), qint32(0));
    const FontSlots& s = g.SCHRIFTEN();
    QVERIFY(!s[0].has_value());
    // Slot 0 stays empty, so the lists carry a dummy first entry to keep index and slot number
    // equal. Slots 3 and 5 use Symbol, and slots 4 and 5 are the smaller fonts, here 7 instead of
    // 8.
    const QStringList faces{QString(), "Arial", "Arial", "Symbol", "Arial", "Symbol"};
    const QList<double> sizes{0, 8, 8, 8, 7, 7};
    for (int slot = 1; slot <= 5; ++slot) {
        QVERIFY(s[slot].has_value());
        QCOMPARE(s[slot]->name, faces[slot]);
        QCOMPARE(s[slot]->size, sizes[slot]);
        QVERIFY(!s[slot]->bold);
    }
}

void TestGrafik::fontSettingsWithSerifBoldItalic()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    // The chosen face goes to the text slots while 3 keeps Symbol; the style applies to both. The
    // smaller slots follow the base size by a step that grows with it: 7 gives 6, 10 gives 9, but
    // 16 gives 14.
    g.SCHRIFTEINSTELLUNGEN(QStringLiteral("Times New Roman"), 10, true, false, true, 12);
    QCOMPARE(m_target->font().name, QStringLiteral("Times New Roman"));
    QVERIFY(m_target->font().bold && m_target->font().italic && !m_target->font().underline);
    QCOMPARE(m_target->foreColor(), qint32(12));
    const FontSlots& s = g.SCHRIFTEN();
    QCOMPARE(s[3]->name, QStringLiteral("Symbol"));
    QVERIFY(s[3]->bold && s[3]->italic);
    QCOMPARE(s[4]->size, 9.0);
    QCOMPARE(s[5]->size, 9.0);
    QCOMPARE(s[2]->name, QStringLiteral("Times New Roman"));
    g.SCHRIFTEINSTELLUNGEN(QString(), 16, false, true, false, 0);
    QCOMPARE(g.SCHRIFTEN()[4]->size, 14.0);
    QVERIFY(g.SCHRIFTEN()[4]->underline);
    g.SCHRIFTEINSTELLUNGEN(QString(), 7, false, false, false, 0);
    QCOMPARE(g.SCHRIFTEN()[4]->size, 6.0);
}

void TestGrafik::fontSettingsDefaultsForBadValues()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    // A negative size falls back to 8 and a negative colour to 0, without a box.
    g.SCHRIFTEINSTELLUNGEN(QStringLiteral("Arial"), -3, false, false, false, -1);
    QCOMPARE(m_target->font().size, 8.0);
    QCOMPARE(m_target->foreColor(), qint32(0));
}

void TestGrafik::fontSettingsTwiceKeepsOnlyLastSlots()
{
    clsGRAFIK g(*m_main);
    g.setEOBJEKT(m_target.get());
    // The first call makes the slots bold and the second must not inherit that: they are filled
    // anew by each call, not adjusted.
    g.SCHRIFTEINSTELLUNGEN(QString(), 20, true, false, false, 0);
    g.SCHRIFTEINSTELLUNGEN(QString(), 10, false, false, false, 0);
    for (int slot = 1; slot <= 5; ++slot)
        QVERIFY(!g.SCHRIFTEN()[slot]->bold);
    QCOMPARE(g.SCHRIFTEN()[1]->size, 10.0);
}

void TestGrafik::foreColourSharedByLinesAndText()
{
    auto g = diagram();
    // The target has one foreground colour for pens and text, so the later font call replaces the
    // line colour, and a line drawn without its own colour comes out in 0x00FF00. Code that needs
    // a different line colour has to set it after the font or pass it to LINIE.
    g->LINIENEINSTELLUNGEN(0, 0, 0x0000FF);
    g->SCHRIFTEINSTELLUNGEN(QString(), 8, false, false, false, 0x00FF00);
    g->LINIE(10, 10, 20, 20, std::nullopt, 1);
    g->TEXT(30, 30, QStringLiteral("A"), 0, 0, 0, 0);
    QCOMPARE(m_target->primitives(DrawPrimitive::Kind::Line).first().color, qint32(0x00FF00));
    QCOMPARE(m_target->texts().first().color, qint32(0x00FF00));
}

void TestGrafik::operationsWithoutTargetShowTheirOwnBox_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    // The prefixes differ in spaces, colons and line breaks because each operation words its own
    // message. They are compared literally, so they must not be brought into one form. The number
    // 91 is common to the four.
    QTest::newRow("LINIENEINSTELLUNGEN") << 0 << "VB-Fehler 91\r\n"
                                         << "Linieneinstellungen";
    QTest::newRow("SCHRIFTEINSTELLUNGEN") << 1 << "VB-Fehler:91\r\n"
                                          << "Schrifteinstellungen";
    QTest::newRow("LINIE") << 2 << "VB-Fehler: \r\nFehlerNr. 91\r\n"
                           << "LINIE";
    QTest::newRow("TEXT") << 3 << "VB-Fehler: 91\r\n"
                          << "Text";
}

void TestGrafik::operationsWithoutTargetShowTheirOwnBox()
{
    QFETCH(int, operation);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    clsGRAFIK g(*m_main);
    g.setELX(100);
    g.setELY(100);
    // Cancel leaves the operation after its first failing step.
    m_main->scripted().queueMessage(MsgResult::Cancel);
    switch (operation) {
    case 0:
        g.LINIENEINSTELLUNGEN(0, 0, 0);
        break;
    case 1:
        g.SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
        break;
    case 2:
        g.LINIE(1, 1, 2, 2, std::nullopt, 1);
        break;
    case 3:
        g.TEXT(1, 1, QStringLiteral("x"), 0, 0, 0, 0);
        break;
    }
    // Exactly one box: after Cancel the operation must not try its remaining steps, which would
    // meet the same absent target again.
    QCOMPARE(m_main->scripted().messages().size(), 1);
    const MessageRequest& m = m_main->scripted().lastMessage();
    QCOMPARE(m.title, title);
    QVERIFY2(m.text.startsWith(prefix), qPrintable(m.text));
    QCOMPARE(m.buttons, MsgButtons::OkCancel);
    QCOMPARE(m.icon, MsgIcon::Warning);
}

QTEST_MAIN(TestGrafik)
#include "tst_grafik.moc"
