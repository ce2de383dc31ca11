/*
 * Works out the matrix width, the scroll offset and the range of printed columns from the sample
 * count alone.
 */
#include "comparison/MatrixGeometry.h"

#include "platform/DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace plova {

MatrixGeometry::MatrixGeometry(qint32 samples) : m_samples(samples) {}

double MatrixGeometry::pictureWidthMm() const
{
    // Three samples give 98 mm; four would give 128 and are held at 126.
    return XMAX() >= MaximumPictureWidth ? double(MaximumPictureWidth) : double(XMAX());
}

double MatrixGeometry::pictureWidthTwips() const
{
    return pictureWidthMm() * TwipsPerMillimetre;
}

double MatrixGeometry::barFraction(int barValue)
{
    // v / 10000 has four places; rounding the fourth away in whole numbers keeps the tie exact.
    int thousandths = barValue / 10;
    const int rest = barValue % 10;
    // Ties go to the even neighbour: 1235 becomes 0.124, and so does 1245.
    if (rest > 5 || (rest == 5 && thousandths % 2 != 0))
        ++thousandths;
    else if (rest < -5 || (rest == -5 && thousandths % 2 != 0))
        --thousandths;
    return thousandths / 1000.0;
}

float MatrixGeometry::horizontalOffset(int barValue) const
{
    return static_cast<float>(barFraction(barValue) * (130.0 - double(XMAX())));
}

float MatrixGeometry::firstPrintedColumn(float offset) const
{
    if (offset == 0.0f)
        return 0.0f;
    // With ten samples and the bar at 5000 the offset is 0.5 * (130 - 308) = -89, which passes two
    // whole columns and gives column 3.
    const float column = std::floor(std::abs(offset) / float(ColumnWidth)) + 1.0f;
    const float latest = float(std::max<qint32>(0, m_samples - PrintedColumns));
    return std::min(column, latest);
}

qint32 MatrixGeometry::lastPrintedColumn(float firstColumn) const
{
    // Two samples end at index 1; no samples give -1, an empty range.
    return std::min<qint32>(qint32(firstColumn) + PrintedColumns - 1, m_samples - 1);
}

} // namespace plova
