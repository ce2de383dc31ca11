#include "AxisRanges.h"

#include "platform/VbError.h"

#include <cmath>
#include <limits>

namespace plova::AxisRanges {

namespace {

double entry(const QList<double>& list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return list.at(index);
}

// A count or setting held in a candidate list, as a 16-bit integer (nearest, halves to even).
std::int16_t integerEntry(const QList<double>& list, qsizetype index)
{
    const double value = std::nearbyint(entry(list, index));
    if (!std::isfinite(value) || value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw VbError(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(value);
}

std::int16_t toInteger(qsizetype value)
{
    if (value > std::numeric_limits<std::int16_t>::max())
        throw VbError(ErrorNumber::Overflow);
    return static_cast<std::int16_t>(value);
}

float powerOfTen(int exponent)
{
    return static_cast<float>(std::pow(10.0, exponent));
}

// Rounds a range end down to the admissible value at or below it. With the floor, a value below
// the first admissible value is raised to it; without, it stays.
void roundDown(float& value, const QList<double>& minima, bool floor)
{
    const double first = entry(minima, 0);
    if (floor && value < first) {
        value = static_cast<float>(first);
        return;
    }
    for (qsizetype i = 1; i < minima.size(); ++i) {
        if (entry(minima, i - 1) <= value && value < entry(minima, i)) {
            value = static_cast<float>(entry(minima, i - 1));
            return;
        }
    }
}

// Rounds a range end up to the admissible value at or above it. With the ceiling, a value above
// the last admissible value is lowered to it; without, it stays.
void roundUp(float& value, const QList<double>& minima, bool ceiling)
{
    const double last = entry(minima, minima.size() - 1);
    if (ceiling && value > last) {
        value = static_cast<float>(last);
        return;
    }
    for (qsizetype i = 1; i < minima.size(); ++i) {
        if (entry(minima, i - 1) < value && value <= entry(minima, i)) {
            value = static_cast<float>(entry(minima, i));
            return;
        }
    }
}

void linearAxis(std::int16_t mode, bool minFromData, bool maxFromData, float& minimum, float& maximum,
                AxisLayout& layout, const AxisCandidates& c)
{
    if (minFromData)
        roundDown(minimum, c.minima, true);
    if (maxFromData)
        roundUp(maximum, c.minima, true);

    float length = maximum - minimum;
    const double firstLength = entry(c.lengths, 0);
    const double lastLength = entry(c.lengths, c.lengths.size() - 1);
    if (length <= firstLength)
        length = static_cast<float>(firstLength);
    if (length >= lastLength)
        length = static_cast<float>(lastLength);
    qsizetype k = 0;
    for (; k < c.lengths.size(); ++k) {
        if (entry(c.lengths, k) >= length) {
            length = static_cast<float>(entry(c.lengths, k));
            break;
        }
    }
    if (k == c.lengths.size())
        k = c.lengths.size() - 1;

    if (mode != 1 && mode != 2)
        maximum = minimum + length;

    layout.grid = integerEntry(c.grids, k);
    layout.labels = integerEntry(c.labels, k);
    layout.intervalCount = integerEntry(c.intervals, k);

    // A linear axis needs at least one interval; without one the step is undefined and the
    // ticks would never reach the end of the axis.
    if (layout.intervalCount <= 0)
        throw VbError(ErrorNumber::DivisionByZero);
    const float step = length / static_cast<float>(layout.intervalCount);
    layout.ticks.resize(layout.intervalCount + 1);
    layout.ticks[0] = minimum;
    for (int j = 1; j <= layout.intervalCount; ++j)
        layout.ticks[j] = layout.ticks[j - 1] + step;
}

// First whole exponent from -10 to 10 whose power of ten lies above the value; 11 when none.
int firstDecadeAbove(float value)
{
    for (int e = -10; e <= 10; ++e) {
        if (powerOfTen(e) > value)
            return e;
    }
    return 11;
}

// The decade ticks: log(min), every whole exponent e with min < 10^e <= max, log(max).
QList<float> decadeTicks(float minimum, float maximum, int e)
{
    QList<float> ticks;
    ticks.append(LOG10(minimum));
    for (int e2 = e; e2 <= 10; ++e2) {
        if (powerOfTen(e2) > maximum)
            break;
        ticks.append(static_cast<float>(e2));
    }
    ticks.append(LOG10(maximum));
    return ticks;
}

// Decades with their multiples 2 to 9. A multiple that the decade rule would put below the
// minimum or above the maximum (a first decade that ends above a maximum inside it, a minimum
// beyond 9 times its decade) is left out: a tick off the axis would be drawn into the margins.
QList<float> multipleTicks(float minimum, float maximum, int e)
{
    const float logMin = LOG10(minimum);
    const float logMax = LOG10(maximum);
    QList<float> ticks;
    ticks.append(logMin);
    auto add = [&](float value) {
        if (value >= logMin && value <= logMax)
            ticks.append(value);
    };

    int m0 = 0;
    for (int m = 1; m <= 9; ++m) {
        if (static_cast<float>(m * std::pow(10.0, e - 1)) >= minimum) {
            m0 = m;
            break;
        }
    }
    int e2 = 11;
    for (int d = e; d <= 10; ++d) {
        if (powerOfTen(d) > maximum) {
            e2 = (d == e) ? d : d - 1;
            break;
        }
    }
    // A maximum above 9 times its decade finds no multiple: that decade then lists none.
    int m1 = 0;
    for (int m = 1; m <= 9; ++m) {
        if (static_cast<float>(m * std::pow(10.0, e2)) >= maximum) {
            m1 = m;
            break;
        }
    }

    for (int m = m0 + 1; m <= 9; ++m)
        add(static_cast<float>(e - 1) + LOG10(static_cast<float>(m)));
    for (int d = e; d <= e2 - 1; ++d) {
        for (int m = 0; m <= 9; ++m)
            add(static_cast<float>(d) + LOG10(static_cast<float>(m)));
    }
    for (int m = 1; m <= m1 - 1; ++m)
        add(static_cast<float>(e2) + LOG10(static_cast<float>(m)));
    ticks.append(logMax);
    return ticks;
}

void logarithmicAxis(bool minFromData, bool maxFromData, float& minimum, float& maximum, AxisLayout& layout,
                     const AxisCandidates& c)
{
    if (minFromData)
        roundDown(minimum, c.minima, true);
    bool skipFree = false;
    if (maxFromData) {
        if (maximum > entry(c.minima, c.minima.size() - 1)) {
            maximum = static_cast<float>(entry(c.minima, c.minima.size() - 1));
            skipFree = true;
        } else {
            roundUp(maximum, c.minima, true);
        }
    }
    if (!skipFree) {
        if (!minFromData)
            roundDown(minimum, c.minima, false);
        if (!maxFromData)
            roundUp(maximum, c.minima, false);
    }

    const std::int16_t setting = integerEntry(c.intervals, 0);
    layout.intervalCount = setting;
    const int e = firstDecadeAbove(minimum);
    if (setting == 0) {
        layout.ticks = {LOG10(minimum)};
    } else if (setting == 1) {
        layout.ticks = decadeTicks(minimum, maximum, e);
        layout.intervalCount = toInteger(layout.ticks.size() - 1);
    } else if (setting == 10) {
        layout.ticks = multipleTicks(minimum, maximum, e);
        layout.intervalCount = toInteger(layout.ticks.size() - 1);
    }

    layout.grid = integerEntry(c.grids, 0);
    if (setting == layout.grid) {
        layout.positions = layout.ticks;
        layout.lastPosition = layout.intervalCount;
    } else if (setting == 10 && layout.grid == 1) {
        layout.positions = decadeTicks(minimum, maximum, e);
        layout.lastPosition = toInteger(layout.positions.size() - 1);
    }
    layout.labels = integerEntry(c.labels, 0);
}

} // namespace

void AUTOSKALA(std::int16_t mode, bool minFromData, bool maxFromData, std::int16_t scaleType, const QList<float>& data,
               float& minimum, float& maximum, AxisLayout& layout, const AxisCandidates& candidates)
{
    const bool fromFirst = mode == 1 || mode == -1;
    if (minFromData) {
        if (fromFirst)
            minimum = data.value(0);
        for (float value : data) {
            if (value < minimum)
                minimum = value;
        }
    }
    if (maxFromData) {
        if (fromFirst)
            maximum = data.value(0);
        for (float value : data) {
            if (value > maximum)
                maximum = value;
        }
    }

    if (scaleType == 0)
        linearAxis(mode, minFromData, maxFromData, minimum, maximum, layout, candidates);
    else if (scaleType == 1)
        logarithmicAxis(minFromData, maxFromData, minimum, maximum, layout, candidates);
}

float LOG10(float x)
{
    if (x > 0)
        return static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0));
    return 0.0f;
}

void MASSSTAB(float XMIN, float XMAX, float YMIN, float YMAX, float ELX, float ELY, float RL, float RR, float RU,
              float RO, float MYMX, float& MX, float& MY)
{
    if (MX == 0) {
        const float width = ELX - RL - RR;
        if (width == 0)
            throw VbError(ErrorNumber::DivisionByZero);
        MX = (XMAX - XMIN) / width;
    }
    if (MY == 0) {
        const float height = ELY - RO - RU;
        if (height == 0)
            throw VbError(ErrorNumber::DivisionByZero);
        MY = (YMAX - YMIN) / height;
    }
    if (MYMX > 0) {
        if (MX > MY)
            MY = MX * MYMX;
        else
            MX = MY / MYMX;
    }
}

} // namespace plova::AxisRanges
