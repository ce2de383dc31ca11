/*
 * Prepares the coordinate frame of a diagram and draws its axes. SKALEN reads margins, orientation
 * and range ends from the G0 row into m_frame, lets AUTOSKALA work on the ranges, stores the ends
 * taken from the data, converts logarithmic ends, obtains the scales, sets the scroll bars and
 * only then draws. The order matters: the bars divide by the scales, and the axes use the frame
 * and the tick layouts left by the earlier stages. An abandoned guarded step ends the set-up at
 * that point.
 */
#include "clsGRAFIK.h"

#include "ScrollBarPlacement.h"
#include "data/clsDATEN.h"
#include "platform/NumberFormat.h"
#include "platform/VbError.h"

#include <QLocale>
#include <QScrollBar>

#include <cmath>

namespace plova {

namespace {

// A candidate list as the range set-up reads it: the numbers of a variant array.
QList<double> candidateList(const Variant& list)
{
    if (!list.isArray())
        throw VbError(ErrorNumber::TypeMismatch);
    QList<double> values;
    values.reserve(list.size());
    for (const Variant& entry : list.elements())
        values.append(entry.toDouble());
    return values;
}

// The tick value at index i, or the error of an axis drawn without its tick list.
float tickAt(const QList<float>& ticks, int i)
{
    // Turns a missing or short list into an error that the guarded step around the axis can
    // handle; an empty list fails already at index 0.
    if (i < 0 || i >= ticks.size())
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    return ticks.at(i);
}

} // namespace

void clsGRAFIK::AUTOSKALA(qint16 NR, bool BOMIN, bool BOMAX, qint16 SKT, const QList<float>& data, float& MIN,
                          float& MAX, AxisLayout& layout, const Variant& LMIN, const Variant& LDIFF, const Variant& LIT,
                          const Variant& LGIT, const Variant& LZL)
{
    // All five lists are converted before the ranges are touched, so a candidate list that is no
    // array raises its type mismatch while MIN, MAX and layout are still unchanged.
    const AxisCandidates candidates{candidateList(LMIN), candidateList(LDIFF), candidateList(LIT), candidateList(LGIT),
                                    candidateList(LZL)};
    AxisRanges::AUTOSKALA(NR, BOMIN, BOMAX, SKT, data, MIN, MAX, layout, candidates);
}

// Turns a logarithmic axis position into its plain value: position 2 gives 100, which the pattern
// "0." writes as "100." and the trimming below shortens to "100".
QString clsGRAFIK::logLabel(float position, const QString& pattern) const
{
    // The power is taken in double precision and only then held as the single that is labelled.
    QString text = NumberFormat::formatSingle(static_cast<float>(std::pow(10.0, double(position))), pattern);
    // A pattern such as "0." leaves a separator without decimals behind it; only that goes.
    const QString separator = QLocale().decimalPoint();
    if (text.endsWith(separator) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Decides for one direction whether the plot fits, sets the bar accordingly and derives the
// frame's offset from the bar's position. MX and MY must be set before, and the ends must already
// be logarithms on a logarithmic axis.
void clsGRAFIK::setUpScrollBar(bool horizontal)
{
    QScrollBar* bar = horizontal ? m_EXBALKEN : m_EYBALKEN;
    DrawTarget* target = m_EOBJEKT;
    const float size = horizontal ? m_ELX : m_ELY;
    const float margins = horizontal ? m_frame.RL + m_frame.RR : m_frame.RO + m_frame.RU;
    const float scale = horizontal ? m_frame.MX : m_frame.MY;
    const float range = horizontal ? m_frame.XMAX - m_frame.XMIN : m_frame.YMAX - m_frame.YMIN;
    float& offset = horizontal ? m_frame.XVERSATZ : m_frame.YVERSATZ;

    // The extra 1 percent is a tolerance: with size 200 and margins 40 the plot has 162 instead of
    // 160, so a need of 161 still brings up no bar.
    const float available = size * 1.01f - margins;
    if (scale == 0)
        throw VbError(ErrorNumber::DivisionByZero);
    const float needed = range / scale;
    if (!bar || !target)
        return;

    if (target->kind() == TargetKind::PictureBox) {
        // The value is reset as well as the visibility, because the offset below is computed from
        // the value even when the bar is hidden.
        if (available > needed) {
            bar->setValue(0);
            bar->setVisible(false);
        } else {
            const double width = target->scaleWidth();
            const double height = target->scaleHeight();
            if (horizontal)
                ScrollBarPlacement::place(*bar, target, 0, height - 5, width - 5, 5);
            else
                ScrollBarPlacement::place(*bar, target, width - 5, 0, 5, height - 5);
            bar->setMinimum(0);
            bar->setMaximum(10000);
            if (needed == 0)
                throw VbError(ErrorNumber::DivisionByZero);
            // The term reduces to available / needed, the visible share of the plot: 150 of 200
            // gives a page step of 7500 and a single step of 150.
            bar->setPageStep(static_cast<int>(roundHalfEven((1 - (needed - available) / needed) * 10000.0)));
            bar->setSingleStep(static_cast<int>(roundHalfEven(bar->pageStep() / 50.0)));
            bar->setVisible(true);
        }
        // The bar's position becomes a fraction rounded to three decimals. With available 150,
        // needed 200 and margins 20, the value 5000 gives 0.5 * (150 - 200 - 20) = -35.
        offset = bar->value() == 0
                     ? 0.0f
                     : static_cast<float>(roundHalfEven(bar->value() / 10000.0, 3) * (available - needed - margins));
    } else if (target->kind() == TargetKind::Printer) {
        // The printed picture shows the part the screen shows.
        offset = static_cast<float>(roundHalfEven(bar->value() / 10000.0, 3) * (size - needed - margins));
    }
}

// NR 1 or 2 stops once the ranges are settled and stored; other values go on to scales, bars and
// drawing. m_frame is filled along the way, so after an early return it holds what the finished
// steps have put there.
void clsGRAFIK::SKALEN(qint16 NR, const QList<float>& X, const QList<float>& Y)
{
    GuardedSteps g = guard(QStringLiteral("VB-Fehler:"), QStringLiteral("Skalen"));
    const QList<float> xData = X.isEmpty() ? QList<float>{0.0f} : X;
    const QList<float> yData = Y.isEmpty() ? QList<float>{0.0f} : Y;
    CoordinateFrame& f = m_frame;

    std::unique_ptr<clsDATEN> g0;
    if (!g.step([&] {
            g0 = std::make_unique<clsDATEN>(m_main);
            g0->setETABELLE(QStringLiteral("G0"));
            g0->setESPIDW(m_EID);
        }))
        return;
    const Where where{.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(m_EIDOBJEKT)};
    // A read that fails has shown the data object's box; the frame cannot be set up without it.
    auto readFailed = [&] {
        g.report(VbError(ErrorNumber::None));
        return;
    };
    bool read = true;
    if (!g.step([&] {
            // The chain stops at the first column that cannot be read, so the columns after it
            // keep their earlier values in m_frame.
            read = g0->DTVI(QStringLiteral("OX"), f.OX, where) && g0->DTVI(QStringLiteral("OY"), f.OY, where) &&
                   g0->DTVS(QStringLiteral("RL"), f.RL, where) && g0->DTVS(QStringLiteral("RR"), f.RR, where) &&
                   g0->DTVS(QStringLiteral("RO"), f.RO, where) && g0->DTVS(QStringLiteral("RU"), f.RU, where) &&
                   g0->DTVS(QStringLiteral("XMIN"), f.XMIN, where) && g0->DTVS(QStringLiteral("XMAX"), f.XMAX, where) &&
                   g0->DTVS(QStringLiteral("YMIN"), f.YMIN, where) && g0->DTVS(QStringLiteral("YMAX"), f.YMAX, where);
        }))
        return;
    if (!read)
        return readFailed();

    // Automatic ranges.
    auto autoScaleX = [&](qint16 nr, bool fromMin, bool fromMax) {
        AUTOSKALA(nr, fromMin, fromMax, m_ESKTX, xData, f.XMIN, f.XMAX, m_xAxis, m_ELXMIN, m_ELXDIFF, m_ELXIT, m_ELXGIT,
                  m_ELXZL);
    };
    auto autoScaleY = [&](qint16 nr, bool fromMin, bool fromMax) {
        AUTOSKALA(nr, fromMin, fromMax, m_ESKTY, yData, f.YMIN, f.YMAX, m_yAxis, m_ELYMIN, m_ELYDIFF, m_ELYIT, m_ELYGIT,
                  m_ELYZL);
    };
    if (m_ELXMIN.isArray() && !g.step([&] { autoScaleX(NR, m_EBOXMIN, m_EBOXMAX); }))
        return;
    if (m_ELYMIN.isArray() && !g.step([&] { autoScaleY(NR, m_EBOYMIN, m_EBOYMAX); }))
        return;

    // Equal scales: one range follows the other through the plot's proportions. The following range's end is
    // its start plus the other span times along / across; false when a step was abandoned.
    const float plotWidth = m_ELX - f.RL - f.RR;
    const float plotHeight = m_ELY - f.RO - f.RU;
    auto follow = [&](const float& min, float& max, float otherSpan, float along, float across, auto& autoScale) {
        return g.step([&] {
            if (across == 0)
                throw VbError(ErrorNumber::DivisionByZero);
            max = min + otherSpan * along / across;
        }) && g.step([&] { autoScale(0, false, false); });
    };
    // Comes after both automatic ranges, because the leading range must be final. With X from 0 to
    // 100 on a plot 200 wide and 100 high, YMAX becomes YMIN + 50 before AUTOSKALA sees it. The
    // following axis needs its candidate lists here even if it had no automatic range above, since
    // AUTOSKALA raises a type mismatch without them.
    if (m_EXYIT == 1) {
        if (!follow(f.YMIN, f.YMAX, f.XMAX - f.XMIN, plotHeight, plotWidth, autoScaleY))
            return;
    } else if (m_EXYIT == 2) {
        if (!follow(f.XMIN, f.XMAX, f.YMAX - f.YMIN, plotWidth, plotHeight, autoScaleX))
            return;
    }

    // The ends taken from the data go back into G0.
    if (!g.step([&] {
            if (m_EBOXMIN)
                g0->DVTS(QStringLiteral("XMIN"), f.XMIN, where);
            if (m_EBOXMAX)
                g0->DVTS(QStringLiteral("XMAX"), f.XMAX, where);
            if (m_EBOYMIN)
                g0->DVTS(QStringLiteral("YMIN"), f.YMIN, where);
            if (m_EBOYMAX)
                g0->DVTS(QStringLiteral("YMAX"), f.YMAX, where);
        }))
        return;
    if (NR == 1 || NR == 2)
        return;

    // Taken only after the ends went back to G0, which holds plain values. Stored logarithms would
    // be converted again on the next call, turning 1000 into 3 and then into 0.48.
    if (m_ESKTX == 1) {
        f.XMIN = AxisRanges::LOG10(f.XMIN);
        f.XMAX = AxisRanges::LOG10(f.XMAX);
    }
    if (m_ESKTY == 1) {
        f.YMIN = AxisRanges::LOG10(f.YMIN);
        f.YMAX = AxisRanges::LOG10(f.YMAX);
    }

    // Scales: derived and written back when the row gives none.
    if (!g.step([&] {
            read = g0->DTVS(QStringLiteral("MYMX"), f.MYMX, where) && g0->DTVS(QStringLiteral("MX"), f.MX, where) &&
                   g0->DTVS(QStringLiteral("MY"), f.MY, where);
        }))
        return;
    if (!read)
        return readFailed();
    // One zero is enough to hand both scales to MASSSTAB and to write both back. On a logarithmic
    // axis the ends are logarithms by now, so the scale counts decades.
    if (f.MX == 0 || f.MY == 0) {
        if (!g.step([&] {
                AxisRanges::MASSSTAB(f.XMIN, f.XMAX, f.YMIN, f.YMAX, m_ELX, m_ELY, f.RL, f.RR, f.RU, f.RO, f.MYMX, f.MX,
                                     f.MY);
            }))
            return;
        if (!g.step([&] {
                g0->DVTS(QStringLiteral("MX"), f.MX, where);
                g0->DVTS(QStringLiteral("MY"), f.MY, where);
            }))
            return;
    }
    g0.reset();

    // The bars come before any drawing, because they settle XVERSATZ and YVERSATZ in the frame.
    if (!g.step([&] { setUpScrollBar(true); }))
        return;
    if (!g.step([&] { setUpScrollBar(false); }))
        return;

    // A diagram that scrolls shows no axes: they would move away with the content.
    const bool scrolling = (m_EXBALKEN && ScrollBarPlacement::isVisible(*m_EXBALKEN)) ||
                           (m_EYBALKEN && ScrollBarPlacement::isVisible(*m_EYBALKEN));
    // One visible bar suppresses both axes, not just the one in its own direction.
    if (!scrolling) {
        if (m_EAXEX != 0 && !g.step([&] { drawXAxis(); }))
            return;
        if (m_EAXEY != 0 && !g.step([&] { drawYAxis(); }))
            return;
    }
    drawStoredContent(g);
}

void clsGRAFIK::drawXAxis()
{
    drawAxis(false);
}

void clsGRAFIK::drawYAxis()
{
    drawAxis(true);
}

// The y-axis is the x-axis mirrored at the diagonal: "along" is the axis' own direction (x for the
// x-axis, y for the y-axis), "across" the other one. Its ticks and labels point the other way by default
// and its texts stand at 90 degrees.
void clsGRAFIK::drawAxis(bool vertical)
{
    const CoordinateFrame& f = m_frame;
    // World and screen points as (along, across).
    auto toScreen = [&](float along, float across, float& screenAlong, float& screenAcross) {
        if (vertical)
            KOORDTRANS(across, along, screenAcross, screenAlong);
        else
            KOORDTRANS(along, across, screenAlong, screenAcross);
    };
    auto line = [&](float along1, float across1, float along2, float across2) {
        if (vertical)
            LINIE(across1, along1, across2, along2, std::nullopt, 1);
        else
            LINIE(along1, across1, along2, across2, std::nullopt, 1);
    };
    const qint16 angle = vertical ? 90 : 0;
    auto text = [&](float along, float across, const QString& label, qint16 ARY) {
        if (vertical)
            TEXT(across, along, label, 0, angle, 1, ARY);
        else
            TEXT(along, across, label, 0, angle, 1, ARY);
    };

    float along1 = 0, across1 = 0, along2 = 0, across2 = 0;
    toScreen(vertical ? f.YMIN : f.XMIN, vertical ? f.XMIN : f.YMIN, along1, across1);
    toScreen(vertical ? f.YMAX : f.XMAX, vertical ? f.XMAX : f.YMAX, along2, across2);

    // Where the axis crosses the other range, and which way its ticks and labels point.
    const qint16 L = vertical ? m_EAXEY : m_EAXEX;
    const bool forward = (vertical ? f.OX : f.OY) == 1;
    const float acrossMin = vertical ? f.XMIN : f.YMIN;
    const float acrossMax = vertical ? f.XMAX : f.YMAX;
    const float acrossUnit = vertical ? f.MX : f.MY;
    float crossing = 0;
    bool flipped = false;
    // L picks the crossing: 1 is the near end of the other range, -1 the far end, 2 and more lie
    // that many drawing units before the near end, and -2 and less lie beyond the far end. With L
    // = 5, a scale of 0.5 and a forward range starting at 10, the axis stands at 10 - 2.5 = 7.5.
    // SKALEN draws no axis for 0.
    if (L == 1) {
        crossing = forward ? acrossMin : acrossMax;
    } else if (L == -1) {
        crossing = forward ? acrossMax : acrossMin;
        flipped = true;
    } else if (L >= 2) {
        crossing = forward ? acrossMin - L * acrossUnit : acrossMax + L * acrossUnit;
    } else {
        crossing = forward ? acrossMax - L * acrossUnit : acrossMin + L * acrossUnit;
        flipped = true;
    }
    // One sign steers ticks, labels and title together. The y-axis reverses it and so does a place
    // at the far end, so a y-axis at the far end has 1 again.
    const float a = (vertical ? -1.0f : 1.0f) * (flipped ? -1.0f : 1.0f);
    const qint16 ARY = a > 0 ? 0 : 2;

    const AxisLayout& axis = vertical ? m_yAxis : m_xAxis;
    const int n = axis.intervalCount;
    const int grid = axis.grid;
    const int labels = axis.labels;
    const bool linear = (vertical ? m_ESKTY : m_ESKTX) != 1;
    const QString& pattern = vertical ? m_ESKZY : m_ESKZX;
    float along = 0;
    float across = 0;
    // The first pass draws the axis line before it converts its own tick, so across must be known
    // beforehand.
    toScreen(vertical ? f.YMIN : f.XMIN, crossing, along, across);
    int gridIndex = 0;
    int labelIndex = 0;
    int gridCounter = 0;
    int labelCounter = 0;
    for (int i = 0; i <= n; ++i) {
        line(along1, across, along2, across);
        const float tick = tickAt(axis.ticks, i);
        const QString label = NumberFormat::formatSingle(tick, pattern);
        toScreen(tick, crossing, along, across);
        line(along, across, along, across + 1.5f * a);
        if (linear) {
            // The counts are intervals, not marks: with n = 20 and grid = 5 the index moves 0, 4,
            // 8 and so on to 20, which makes six lines. The running index is rounded at each step,
            // so n = 10 and grid = 3 give 0, 3, 6 and 9.
            if (i == gridIndex && grid != 0) {
                line(along, across1, along, across2);
                gridIndex = static_cast<int>(roundHalfEven(gridIndex + double(n) / grid));
            }
            if (i == labelIndex && labels != 0) {
                text(along, across + 2 * a, label, ARY);
                labelIndex = static_cast<int>(roundHalfEven(labelIndex + double(n) / labels));
            }
        } else {
            // Here the loop only sets the pace: a pass takes the next entry of positions, up to
            // lastPosition inclusive, whatever its own tick is. Labels need a count equal to that
            // of the grid lines.
            if (gridCounter <= axis.lastPosition && grid != 0) {
                float alongGrid = 0, acrossGrid = 0;
                toScreen(tickAt(axis.positions, gridCounter), crossing, alongGrid, acrossGrid);
                line(alongGrid, across1, alongGrid, across2);
                ++gridCounter;
            }
            if (labelCounter <= axis.lastPosition && labels != 0 && labels == grid) {
                const float position = tickAt(axis.positions, labelCounter);
                float alongLabel = 0, acrossLabel = 0;
                toScreen(position, crossing, alongLabel, acrossLabel);
                text(alongLabel, across + 2 * a, logLabel(position, pattern), ARY);
                ++labelCounter;
            }
        }
    }
    // The title must clear the labels, which start at distance 2. With a single label interval
    // only the two axis ends are labelled, so the title fits between them at the same distance.
    const float d = (labels <= 1 && linear) ? 2.0f : 6.0f;
    const float middle = std::min(along1, along2) + std::fabs(along2 - along1) / 2;
    text(middle, across + d * a, vertical ? m_ETEXTY : m_ETEXTX, ARY);
}

} // namespace plova
