#pragma once

#include <QList>

#include <cstdint>

namespace plova {

// The candidate lists that describe the admissible axes of one diagram axis: admissible range
// ends (ascending), admissible range lengths (ascending) and, parallel to the lengths, the
// interval count, the grid setting and the label setting. A logarithmic axis reads only the
// first entry of the last three.
struct AxisCandidates
{
    QList<double> minima;
    QList<double> lengths;
    QList<double> intervals;
    QList<double> grids;
    QList<double> labels;
};

// What the range set-up of one axis leaves for drawing it.
struct AxisLayout
{
    // Tick values, indexes 0 .. intervalCount (decimal exponents on a logarithmic axis).
    QList<float> ticks;
    // Grid and label positions of a logarithmic axis, indexes 0 .. lastPosition.
    QList<float> positions;
    std::int16_t intervalCount = 0;
    std::int16_t lastPosition = 0;
    std::int16_t grid = 0;
    std::int16_t labels = 0;
};

// The pure range arithmetic of the diagram object: the automatic axis range, the decimal
// logarithm with its guard and the derivation of the scales. Failures are thrown as VbError
// (9 a list too short, 6 a count beyond 16 bits, 11 a division by zero) for the caller's box.
namespace AxisRanges {

// One axis. mode is SKALEN's NR; minFromData / maxFromData take that end from the data;
// scaleType 0 linear, 1 logarithmic (any other value only takes the data extremes).
// minimum and maximum are in and out; layout receives ticks, counts and settings.
void AUTOSKALA(std::int16_t mode, bool minFromData, bool maxFromData, std::int16_t scaleType, const QList<float>& data,
               float& minimum, float& maximum, AxisLayout& layout, const AxisCandidates& candidates);

// Decimal logarithm; 0 for values that are not positive.
float LOG10(float x);

// Derives MX and MY when they are 0 and couples them through MYMX when that is positive.
void MASSSTAB(float XMIN, float XMAX, float YMIN, float YMAX, float ELX, float ELY, float RL, float RR, float RU,
              float RO, float MYMX, float& MX, float& MY);

} // namespace AxisRanges

} // namespace plova
