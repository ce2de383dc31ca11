/*
 * Checks the arithmetic of MatrixGeometry against tables of inputs and expected results, without a
 * window or a database. A geometry built from a sample count gives the widths and turns a bar
 * value into a horizontal offset; the offset gives the first printed column, and that column gives
 * the last. Each _data slot supplies the rows for the slot of the same name, which runs once per
 * row. Bar rounding and cell positions are static and need no sample count.
 */
#include "comparison/MatrixGeometry.h"

#include <QtTest>

using namespace plova;

class TestMatrixGeometry : public QObject
{
    Q_OBJECT

private slots:
    void widthFromTheNumberOfSamples_data();
    void widthFromTheNumberOfSamples();
    void firstPrintedColumn_data();
    void firstPrintedColumn();
    void barFractionRoundsTiesToEven_data();
    void barFractionRoundsTiesToEven();
    void cellPositions();
};

void TestMatrixGeometry::widthFromTheNumberOfSamples_data()
{
    // The expected XMAX is 30 per sample plus 8, so 3 samples give 98. The picture width follows
    // XMAX up to 126 mm and stops there: 4 samples have 128 but still 126.0.
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("XMAX");
    QTest::addColumn<double>("pictureMm");

    QTest::newRow("one") << 1 << 38 << 38.0;
    QTest::newRow("two") << 2 << 68 << 68.0;
    QTest::newRow("three") << 3 << 98 << 98.0;
    QTest::newRow("four: wider than the picture") << 4 << 128 << 126.0;
    QTest::newRow("five") << 5 << 158 << 126.0;
    // A 16-bit width would overflow beyond 1091 samples.
    QTest::newRow("1092 samples") << 1092 << 32768 << 126.0;
    QTest::newRow("5000 samples") << 5000 << 150008 << 126.0;
}

void TestMatrixGeometry::widthFromTheNumberOfSamples()
{
    QFETCH(int, samples);
    QFETCH(int, XMAX);
    QFETCH(double, pictureMm);
    const MatrixGeometry geometry(samples);
    QCOMPARE(geometry.XMAX(), XMAX);
    QCOMPARE(geometry.W(), XMAX - 8);
    QCOMPARE(geometry.pictureWidthMm(), pictureMm);
    QVERIFY(qAbs(geometry.pictureWidthTwips() - pictureMm * 56.7) < 1e-6);
}

void TestMatrixGeometry::firstPrintedColumn_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<float>("offset");
    QTest::addColumn<float>("first");
    QTest::addColumn<int>("last");

    // The expected offset is the bar fraction times (130 - XMAX). For 10 samples XMAX is 308, so
    // half way gives 0.5 * -178 = -89; over 30 per column that is 2.97, hence column 3.
    QTest::newRow("5 samples at the right end") << 5 << 10000 << -28.0f << 1.0f << 4;
    QTest::newRow("10 samples half way") << 10 << 5000 << -89.0f << 3.0f << 6;
    QTest::newRow("bar at the left end") << 10 << 0 << 0.0f << 0.0f << 3;
    QTest::newRow("3 samples: no bar") << 3 << 0 << 0.0f << 0.0f << 2;
    // With four samples the offset turns positive at the first click; the printout still starts at
    // the first sample so that all four are printed.
    QTest::newRow("4 samples one click") << 4 << 200 << 0.04f << 0.0f << 3;
    QTest::newRow("4 samples half way") << 4 << 5000 << 1.0f << 0.0f << 3;
    QTest::newRow("4 samples right end") << 4 << 10000 << 2.0f << 0.0f << 3;
    QTest::newRow("20 samples right end: the last four") << 20 << 10000 << -478.0f << 16.0f << 19;
    QTest::newRow("2000 samples right end") << 2000 << 10000 << -59878.0f << 1996.0f << 1999;
}

void TestMatrixGeometry::firstPrintedColumn()
{
    QFETCH(int, samples);
    QFETCH(int, barValue);
    QFETCH(float, offset);
    QFETCH(float, first);
    QFETCH(int, last);
    const MatrixGeometry geometry(samples);
    const float computed = geometry.horizontalOffset(barValue);
    QVERIFY2(qAbs(computed - offset) < 1e-3f, qPrintable(QString::number(computed)));
    QCOMPARE(geometry.firstPrintedColumn(computed), first);
    // Fed with the expected first column, so this check does not depend on the computed one. The
    // last column is three further on, but at most samples - 1.
    QCOMPARE(geometry.lastPrintedColumn(first), last);
}

void TestMatrixGeometry::barFractionRoundsTiesToEven_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("fraction");
    // The bar value becomes whole thousandths: 15 / 10 = 1.5 and 25 / 10 = 2.5 both end at 2, the
    // even neighbour.
    QTest::newRow("0") << 0 << 0.0;
    QTest::newRow("4 down") << 4 << 0.0;
    QTest::newRow("5 tie to even 0") << 5 << 0.0;
    QTest::newRow("6 up") << 6 << 0.001;
    QTest::newRow("15 tie to even 2") << 15 << 0.002;
    QTest::newRow("25 tie to even 2") << 25 << 0.002;
    QTest::newRow("5000") << 5000 << 0.5;
    QTest::newRow("9995 tie to even 1000") << 9995 << 1.0;
    QTest::newRow("10000") << 10000 << 1.0;
}

void TestMatrixGeometry::barFractionRoundsTiesToEven()
{
    QFETCH(int, value);
    QFETCH(double, fraction);
    QCOMPARE(MatrixGeometry::barFraction(value), fraction);
}

void TestMatrixGeometry::cellPositions()
{
    // Columns are 30 apart and rows 6 apart: cellX(3) = 1 + 3 * 30, textY(37) = 1 + 37 * 6.
    QCOMPARE(MatrixGeometry::cellX(0), 1.0f);
    QCOMPARE(MatrixGeometry::cellX(3), 91.0f);
    QCOMPARE(MatrixGeometry::textY(0), 1.0f);
    QCOMPARE(MatrixGeometry::textY(37), 223.0f);
    QCOMPARE(MatrixGeometry::checkY(11), 70.5f);
    QCOMPARE(MatrixGeometry::checkY(37), 226.5f);
}

QTEST_GUILESS_MAIN(TestMatrixGeometry)
#include "tst_matrixgeometry.moc"
