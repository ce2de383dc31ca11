/*
 * Checks how AxisRanges picks axis ends, ticks and grid positions from lists of candidates, and
 * how it works out the two drawing scales. The range tests are table driven: a data function fills
 * rows, the test function of the same name fetches them, calls AUTOSKALA or MASSSTAB and compares
 * the results written back into the reference arguments and the AxisLayout. Linear and logarithmic
 * axes go through the same AUTOSKALA call and differ in its fourth argument, 0 or 1. Expected
 * logarithmic ticks are built with AxisRanges::LOG10 itself, which has its own test against plain
 * numbers. The error tests expect a VbError.
 */
#include "drawing/AxisRanges.h"
#include "platform/VbError.h"

#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// Builds expected ticks in the order given, without sorting or removing duplicates. For example
// {1, {0, 1, 2}} yields 1, 1 and about 1.301, because LOG10 returns 0 for a multiple of 0 as well
// as for 1.
QList<float> logTicks(std::initializer_list<std::pair<int, QList<int>>> decades)
{
    // decades: exponent d and the multiples m whose d + log10(m) is a tick.
    QList<float> result;
    for (const auto& [d, multiples] : decades) {
        for (int m : multiples)
            result.append(static_cast<float>(d) + AxisRanges::LOG10(static_cast<float>(m)));
    }
    return result;
}

// A failed check in here leaves this helper alone, not the test that called it. The test is marked
// as failed, but its later lines still run, so they must not rely on the lists having matched.
void compareFloats(const QList<float>& actual, const QList<float>& expected)
{
    // The sizes have to agree before the loop, since it indexes expected by the length of actual.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // The tolerance is absolute, so it also works for ticks at 0, where a relative comparison
        // would accept nothing but an exact 0.
        if (std::fabs(actual.at(i) - expected.at(i)) > 1e-4f)
            QFAIL(
                qPrintable(QStringLiteral("index %1: %2 instead of %3").arg(i).arg(actual.at(i)).arg(expected.at(i))));
    }
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data. Renaming one of a pair without the other would leave the test without its rows.
class TestAxisRanges : public QObject
{
    Q_OBJECT

private slots:
    void linearRange_data();
    void linearRange();
    void linearIntervalCountZeroIsAnError();
    void emptyCandidateListIsAnError();
    void logarithmicRange_data();
    void logarithmicRange();
    void log10();
    void massstab_data();
    void massstab();
    void massstabZeroPlotSizeIsAnError();
};

void TestAxisRanges::linearRange_data()
{
    // The order of the columns is the order in which each row below streams its values. The type
    // must be the same here, in the row and in QFETCH, so floats need their f suffix and the
    // candidate lists are QList<double>.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("minFromData");
    QTest::addColumn<bool>("maxFromData");
    QTest::addColumn<QList<float>>("data");
    QTest::addColumn<float>("minIn");
    QTest::addColumn<float>("maxIn");
    QTest::addColumn<QList<double>>("minima");
    QTest::addColumn<QList<double>>("lengths");
    QTest::addColumn<QList<double>>("intervals");
    QTest::addColumn<QList<double>>("grids");
    QTest::addColumn<QList<double>>("labels");
    QTest::addColumn<float>("minOut");
    QTest::addColumn<float>("maxOut");
    QTest::addColumn<QList<float>>("ticks");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("label");

    const QList<double> minima{0, 10, 20, 50, 100};
    // The entries of lengths, its, grids and labels belong together by index. Choosing length 100
    // (index 3) means 5 intervals of 20, grid 5 and label 5.
    const QList<double> lengths{10, 20, 50, 100, 200};
    const QList<double> its{5, 4, 5, 5, 4};
    const QList<double> grids{5, 4, 5, 5, 4};
    const QList<double> labels{1, 2, 5, 5, 4};
    const QList<float> data{12.5f, 61.0f, 30.0f};

    QTest::newRow("page picture: fixed 0 to 240")
        << 0 << false << false << QList<float>{0} << 0.0f << 240.0f << QList<double>{0, 240} << QList<double>{240}
        << QList<double>{1} << QList<double>{0} << QList<double>{0} << 0.0f << 240.0f << QList<float>{0, 240} << 0 << 0;
    // The smallest value 12.5 goes down to candidate 10 and the largest, 61, goes up to candidate
    // 100. The span of 90 needs length 100, so the ticks run in steps of 20 up to 110, past the
    // maximum of 100 that is returned.
    QTest::newRow("mode 1 keeps the rounded maximum")
        << 1 << true << true << data << 0.0f << 0.0f << minima << lengths << its << grids << labels << 10.0f << 100.0f
        << QList<float>{10, 30, 50, 70, 90, 110} << 5 << 5;
    // Same choice of minimum 10 and length 100 as in the row above, but the returned maximum is 10
    // + 100 = 110, which is also the last tick. The passed minimum of 20 has no effect because
    // 12.5 is smaller.
    QTest::newRow("mode 0 takes minimum plus length")
        << 0 << true << true << data << 20.0f << 40.0f << minima << lengths << its << grids << labels << 10.0f << 110.0f
        << QList<float>{10, 30, 50, 70, 90, 110} << 5 << 5;
    // The passed 5 is below the smallest data value 12.5, so it decides and the minimum becomes 0.
    // The span up to 40 then takes length 50 with 5 intervals of 10.
    QTest::newRow("mode 0 lets the stored minimum compete")
        << 0 << true << false << data << 5.0f << 40.0f << minima << lengths << its << grids << labels << 0.0f << 50.0f
        << QList<float>{0, 10, 20, 30, 40, 50} << 5 << 5;
    // No candidate lies at or below -3, so the first one, 0, is used. The span of 18 takes length
    // 20 with 4 intervals of 5, while the maximum stays at 18 as mode 1 does not move it to the
    // last tick.
    QTest::newRow("data below the first candidate is floored")
        << 1 << true << false << QList<float>{-3, 8} << 0.0f << 18.0f << QList<double>{0, 10, 20} << lengths << its
        << grids << labels << 0.0f << 18.0f << QList<float>{0, 5, 10, 15, 20} << 4 << 2;
    // No length covers 500, so the last one, 200, is taken and the maximum drops to 0 + 200. Its 4
    // intervals give steps of 50.
    QTest::newRow("range longer than the last length is cut")
        << 0 << false << false << QList<float>{0} << 0.0f << 500.0f << minima << lengths << its << grids << labels
        << 0.0f << 200.0f << QList<float>{0, 50, 100, 150, 200} << 4 << 4;
    // A data list holding one 0 stands for omitted data. With the minimum taken from the data,
    // that 0 beats the passed 30 and the axis starts at 0.
    QTest::newRow("omitted data counts as 0 with mode 0")
        << 0 << true << false << QList<float>{0} << 30.0f << 40.0f << minima << lengths << its << grids << labels
        << 0.0f << 50.0f << QList<float>{0, 10, 20, 30, 40, 50} << 5 << 5;
}

void TestAxisRanges::linearRange()
{
    QFETCH(int, mode);
    QFETCH(bool, minFromData);
    QFETCH(bool, maxFromData);
    QFETCH(QList<float>, data);
    QFETCH(float, minIn);
    QFETCH(float, maxIn);
    QFETCH(QList<double>, minima);
    QFETCH(QList<double>, lengths);
    QFETCH(QList<double>, intervals);
    QFETCH(QList<double>, grids);
    QFETCH(QList<double>, labels);
    QFETCH(float, minOut);
    QFETCH(float, maxOut);
    QFETCH(QList<float>, ticks);
    QFETCH(int, grid);
    QFETCH(int, label);

    AxisLayout layout;
    float minimum = minIn;
    float maximum = maxIn;
    // minimum and maximum go in as the passed ends and come back as the chosen ones, hence the
    // copies of the fetched values. The braces at the end carry the candidate lists in the order
    // minima, lengths, intervals, grids, labels.
    AxisRanges::AUTOSKALA(static_cast<std::int16_t>(mode), minFromData, maxFromData, 0, data, minimum, maximum, layout,
                          {minima, lengths, intervals, grids, labels});
    QCOMPARE(minimum, minOut);
    QCOMPARE(maximum, maxOut);
    compareFloats(layout.ticks, ticks);
    // The interval count is one less than the number of ticks, as both ends of the axis carry a
    // tick.
    QCOMPARE(int(layout.intervalCount), int(ticks.size() - 1));
    QCOMPARE(int(layout.grid), grid);
    QCOMPARE(int(layout.labels), label);
    // Separate grid positions belong to the logarithmic axis, so a linear call has to leave this
    // list empty.
    QVERIFY(layout.positions.isEmpty());
}

// The span of 100 matches the single length 100, whose interval count is 0, so the step would be
// 100 / 0. The try block is used instead of the throwing macro because the error number is checked
// too.
void TestAxisRanges::linearIntervalCountZeroIsAnError()
{
    AxisLayout layout;
    float minimum = 0;
    float maximum = 100;
    try {
        AxisRanges::AUTOSKALA(0, false, false, 0, {0}, minimum, maximum, layout, {{0, 100}, {100}, {0}, {0}, {0}});
        QFAIL("no error for an interval count of 0");
    } catch (const VbError& error) {
        QCOMPARE(error.number(), int(ErrorNumber::DivisionByZero));
    }
}

// The minimum is to come from the data, but there are no minima to choose from. A VbError of any
// number passes this test.
void TestAxisRanges::emptyCandidateListIsAnError()
{
    AxisLayout layout;
    float minimum = 0;
    float maximum = 100;
    QVERIFY_THROWS_EXCEPTION(
        VbError, AxisRanges::AUTOSKALA(0, true, false, 0, {0}, minimum, maximum, layout, {{}, {100}, {1}, {0}, {0}}));
}

void TestAxisRanges::logarithmicRange_data()
{
    QTest::addColumn<bool>("minFromData");
    QTest::addColumn<bool>("maxFromData");
    QTest::addColumn<QList<float>>("data");
    QTest::addColumn<float>("minIn");
    QTest::addColumn<float>("maxIn");
    QTest::addColumn<QList<double>>("minima");
    // setting travels in the intervals list and gridSetting in the grids list. In the rows below,
    // 10 asks for the multiples within each decade, 1 for the decades alone and 0 for a single
    // entry.
    QTest::addColumn<double>("setting");
    QTest::addColumn<double>("gridSetting");
    QTest::addColumn<float>("minOut");
    QTest::addColumn<float>("maxOut");
    QTest::addColumn<QList<float>>("ticks");
    QTest::addColumn<QList<float>>("positions");

    const QList<double> decadeList{1, 10, 100, 1000};
    const QList<int> twoToNine{2, 3, 4, 5, 6, 7, 8, 9};
    // The leading 0 is what produces the doubled exponent, since LOG10(0) gives 0 just as LOG10(1)
    // does.
    const QList<int> zeroToNine{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Every full decade starts with its exponent twice (log10 of 0 and of 1 are both 0).
    const QList<float> multiples = logTicks({{0, {1}}, {0, twoToNine}, {1, zeroToNine}, {2, zeroToNine}, {3, {1}}});

    // The ends 2 and 500 move out to 1 and 1000, so the axis runs from 0 to 3 in logarithms. The
    // grid setting of 1 thins the positions to the decades, and the end appears twice: once as a
    // decade and once as the maximum.
    QTest::newRow("decades with multiples, free ends rounded outward")
        << false << false << QList<float>{0} << 2.0f << 500.0f << decadeList << 10.0 << 1.0 << 1.0f << 1000.0f
        << multiples << QList<float>{0, 1, 2, 3, 3};
    QTest::newRow("multiples, grid on every tick") << false << false << QList<float>{0} << 2.0f << 500.0f << decadeList
                                                   << 10.0 << 10.0 << 1.0f << 1000.0f << multiples << multiples;
    QTest::newRow("decades only") << false << false << QList<float>{0} << 2.0f << 500.0f << decadeList << 1.0 << 1.0
                                  << 1.0f << 1000.0f << QList<float>{0, 1, 2, 3, 3} << QList<float>{0, 1, 2, 3, 3};
    QTest::newRow("single tick") << false << false << QList<float>{0} << 2.0f << 500.0f << decadeList << 0.0 << 0.0
                                 << 1.0f << 1000.0f << QList<float>{0} << QList<float>{0};
    // Smallest and largest are looked up in unsorted data: 3 goes down to 1 and 40 goes up to 100,
    // which are 0 and 2 in logarithms.
    QTest::newRow("ends from the data") << true << true << QList<float>{3, 40, 7} << 0.0f << 0.0f << decadeList << 1.0
                                        << 1.0 << 1.0f << 100.0f << QList<float>{0, 1, 2, 2}
                                        << QList<float>{0, 1, 2, 2};
    // No candidate reaches 5000, so the maximum becomes the last one, 1000. The minimum then stays
    // at 2 instead of moving to 1, and the first tick is log10(2), about 0.301, rather than a
    // whole decade.
    QTest::newRow("maximum beyond the last candidate leaves the free minimum")
        << false << true << QList<float>{5000} << 2.0f << 0.0f << decadeList << 1.0 << 1.0 << 2.0f << 1000.0f
        << QList<float>{AxisRanges::LOG10(2), 1, 2, 3, 3} << QList<float>{AxisRanges::LOG10(2), 1, 2, 3, 3};
    // A maximum above 9 times its decade: that decade lists no multiples, only the maximum.
    const QList<float> lastDecadeOpen =
        logTicks({{0, {1}}, {0, twoToNine}, {1, zeroToNine}}) + QList<float>{AxisRanges::LOG10(950)};
    // The end tick log10(950) is about 2.978, so it follows directly after the multiples of the
    // decade from 10.
    QTest::newRow("maximum above 9 times its decade")
        << false << false << QList<float>{0} << 1.0f << 950.0f << QList<double>{1, 950} << 10.0 << 10.0 << 1.0f
        << 950.0f << lastDecadeOpen << lastDecadeOpen;
    // A minimum above 9 times its decade: no multiple of that decade lies on the axis.
    const QList<float> firstDecadeOpen =
        QList<float>{AxisRanges::LOG10(95)} + logTicks({{2, zeroToNine}}) + QList<float>{3};
    // The axis starts at log10(95), about 1.978, and goes on with the decade from 100, whose
    // exponent 2 is doubled.
    QTest::newRow("minimum above 9 times its decade")
        << false << false << QList<float>{0} << 95.0f << 1000.0f << QList<double>{95, 1000} << 10.0 << 10.0 << 95.0f
        << 1000.0f << firstDecadeOpen << firstDecadeOpen;
    // A range inside one decade: no multiple beyond the maximum is listed.
    QTest::newRow("range within a decade")
        << false << false << QList<float>{0} << 2.0f << 5.0f << QList<double>{1, 2, 5, 10} << 10.0 << 10.0 << 2.0f
        << 5.0f
        << QList<float>{AxisRanges::LOG10(2), AxisRanges::LOG10(3), AxisRanges::LOG10(4), AxisRanges::LOG10(5),
                        AxisRanges::LOG10(5)}
        << QList<float>{AxisRanges::LOG10(2), AxisRanges::LOG10(3), AxisRanges::LOG10(4), AxisRanges::LOG10(5),
                        AxisRanges::LOG10(5)};
}

void TestAxisRanges::logarithmicRange()
{
    QFETCH(bool, minFromData);
    QFETCH(bool, maxFromData);
    QFETCH(QList<float>, data);
    QFETCH(float, minIn);
    QFETCH(float, maxIn);
    QFETCH(QList<double>, minima);
    QFETCH(double, setting);
    QFETCH(double, gridSetting);
    QFETCH(float, minOut);
    QFETCH(float, maxOut);
    QFETCH(QList<float>, ticks);
    QFETCH(QList<float>, positions);

    AxisLayout layout;
    float minimum = minIn;
    float maximum = maxIn;
    // The fourth argument 1 selects the logarithmic axis. The lengths entry 999 is far from every
    // expected result, so a logarithmic axis that used it would show up in the compared ends.
    AxisRanges::AUTOSKALA(0, minFromData, maxFromData, 1, data, minimum, maximum, layout,
                          {minima, {999}, {setting}, {gridSetting}, {1}});
    QCOMPARE(minimum, minOut);
    QCOMPARE(maximum, maxOut);
    compareFloats(layout.ticks, ticks);
    QCOMPARE(int(layout.intervalCount), int(ticks.size() - 1));
    compareFloats(layout.positions, positions);
    // lastPosition is an index counted from 0, not a count, so five positions give 4.
    QCOMPARE(int(layout.lastPosition), int(positions.size() - 1));
    QCOMPARE(int(layout.labels), 1);
}

// Zero and negative arguments yield 0 rather than minus infinity or NaN. The doubled decade ticks
// expected above depend on this.
void TestAxisRanges::log10()
{
    QCOMPARE(AxisRanges::LOG10(0), 0.0f);
    QCOMPARE(AxisRanges::LOG10(-5), 0.0f);
    QCOMPARE(AxisRanges::LOG10(1000), 3.0f);
    QCOMPARE(AxisRanges::LOG10(1), 0.0f);
}

void TestAxisRanges::massstab_data()
{
    QTest::addColumn<QList<float>>("frame"); // XMIN XMAX YMIN YMAX ELX ELY RL RR RU RO MYMX
    QTest::addColumn<float>("mxIn");
    QTest::addColumn<float>("myIn");
    QTest::addColumn<float>("mxOut");
    QTest::addColumn<float>("myOut");

    // The scale is range divided by plot size: 100 / 50 = 2 for x and 20 / 40 = 0.5 for y. With
    // coupling 1 the larger value, 2, goes to both.
    QTest::newRow("coupled 1: both take the larger")
        << QList<float>{0, 100, 0, 20, 50, 40, 0, 0, 0, 0, 1} << 0.0f << 0.0f << 2.0f << 2.0f;
    // A scale passed as 0 is worked out and any other value is kept, so MX stays 0.5 and MY
    // becomes 20 / 40 = 0.5.
    QTest::newRow("given MX stays, MY from its range")
        << QList<float>{0, 100, 0, 20, 50, 40, 0, 0, 0, 0, 0} << 0.5f << 0.0f << 0.5f << 0.5f;
    // Here x gives 100 / 100 = 1 and y gives 100 / 50 = 2. Coupling 2 leaves both alone as MX does
    // not exceed MY.
    QTest::newRow("coupled 2, MX not above MY")
        << QList<float>{0, 100, 0, 100, 100, 50, 0, 0, 0, 0, 2} << 0.0f << 0.0f << 1.0f << 2.0f;
    // The margins come off the frame first: 100 / (60 - 5 - 5) = 2 and 240 / (250 - 5 - 5) = 1.
    QTest::newRow("margins leave the plot area")
        << QList<float>{0, 100, 0, 240, 60, 250, 5, 5, 5, 5, 0} << 0.0f << 0.0f << 2.0f << 1.0f;
}

void TestAxisRanges::massstab()
{
    QFETCH(QList<float>, frame);
    QFETCH(float, mxIn);
    QFETCH(float, myIn);
    QFETCH(float, mxOut);
    QFETCH(float, myOut);
    float mx = mxIn;
    float my = myIn;
    AxisRanges::MASSSTAB(frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6], frame[7], frame[8],
                         frame[9], frame[10], mx, my);
    QCOMPARE(mx, mxOut);
    QCOMPARE(my, myOut);
}

// The margins 5 and 5 use up the whole width of 10, so the x scale would be 100 / 0. MX has to be
// passed as 0 for that division to happen, while MY is given as 1.
void TestAxisRanges::massstabZeroPlotSizeIsAnError()
{
    float mx = 0;
    float my = 1;
    QVERIFY_THROWS_EXCEPTION(VbError, AxisRanges::MASSSTAB(0, 100, 0, 100, 10, 50, 5, 5, 0, 0, 0, mx, my));
}

// Supplies main(). The moc file has to be included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestAxisRanges)
#include "tst_skalen_ranges.moc"
