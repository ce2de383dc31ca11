#pragma once

#include <QtGlobal>

namespace plova {

// Where the columns of a comparison matrix lie: one 30-mm column per sample, 4 mm of frame on either
// side, a picture at most 126 mm wide with a horizontal bar beyond that, and the four columns that go
// on paper. Widths and counts are 32-bit, so any number of samples has a width.
class MatrixGeometry
{
public:
    static constexpr int ColumnWidth = 30;
    static constexpr int RowCount = 38;
    static constexpr int RowPitch = 6;
    // The world's height and the height of the matrix on paper, mm.
    static constexpr int WorldHeight = 240;
    static constexpr int PrintedHeight = 230;
    // The widest picture on screen and the widest matrix on paper, mm.
    static constexpr int MaximumPictureWidth = 126;
    static constexpr int PrintedWidth = 120;
    static constexpr int PrintedColumns = 4;

    explicit MatrixGeometry(qint32 samples);

    qint32 samples() const { return m_samples; }
    // XMAX: 30 n + 8; W = 30 n is the right end of the last column.
    qint32 XMAX() const { return m_samples * ColumnWidth + 8; }
    qint32 W() const { return m_samples * ColumnWidth; }
    // The picture's width on screen: the whole matrix, at most 126 mm.
    double pictureWidthMm() const;
    double pictureWidthTwips() const;

    // The page's own horizontal offset for a horizontal bar at value (0 to 10000): the bar's fraction,
    // rounded to three places (ties to even), times 130 - XMAX, in single precision.
    float horizontalOffset(int barValue) const;
    // The first column on paper for that offset: 0 at offset 0, else one more than the whole columns
    // it passes. Never later than n - 4, so that the printout always fills its four columns when there
    // are four samples or more (with exactly four the offset turns positive and would skip the first).
    float firstPrintedColumn(float offset) const;
    // The last sample index printed from the first printed column.
    qint32 lastPrintedColumn(float firstColumn) const;

    // Cell x of the c-th column drawn, the y of row k's text and of a check box's lower edge.
    static float cellX(qint32 c) { return static_cast<float>(ColumnWidth) * c + 1.0f; }
    static float textY(int row) { return 1.0f + RowPitch * row; }
    static float checkY(int row) { return RowPitch * row + 4.5f; }

    // A bar value's fraction rounded to three places, ties to even, exact for whole values.
    static double barFraction(int barValue);

private:
    qint32 m_samples;
};

} // namespace plova
