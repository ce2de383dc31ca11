/*
 * Holds the basic part of the diagram object: attaching a target, pen and font settings, the
 * transform between world coordinates and millimetres, and clipped lines. Attaching a target
 * measures it, which sets the diagram size and with it the candidate lists, and then builds the
 * font slots. The transform depends on m_frame, which has to carry non-zero scales before points
 * can be placed. A point that cannot be placed comes back as NaN, and LINIE drops segments with
 * such an end without a further box.
 */
#include "clsGRAFIK.h"

#include "PenSettings.h"
#include "data/ActiveSample.h"
#include "platform/Connection.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"

#include <cmath>
#include <limits>
#include <utility>

namespace plova {

namespace {

// Marks a coordinate that could not be placed; callers test for it with std::isfinite, since NaN
// compares unequal even to itself.
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

// The record number of the first active sample, 0 when no sample is active.
qint32 activeSampleOf(MainServices& main)
{
    Connection* connection = main.cnnX();
    if (!connection)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    return firstActiveSample(*connection);
}

// A world value in single precision; beyond it the transform overflows.
float toSingle(double value)
{
    // Checked before the cast, because C++ does not define the conversion of a double outside the
    // range of float. NaN fails the test too.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        throw VbError(ErrorNumber::Overflow);
    return static_cast<float>(value);
}

// The two candidate range ends of an axis that simply runs from 0 to its size.
Variant singleRange(float size)
{
    return Variant(QList<Variant>{Variant(std::int16_t(0)), Variant(size)});
}

// Wraps a single value as a list, so that a one-entry candidate list has the same shape as a
// longer one.
Variant oneValue(const Variant& value)
{
    return Variant(QList<Variant>{value});
}

} // namespace

// Leaves m_EID at 0 when no sample is active; a missing connection throws, and then no object is
// created.
clsGRAFIK::clsGRAFIK(MainServices& main) : m_main(main)
{
    m_EID = activeSampleOf(main);
}

// The object holds its target, scroll bars and fonts by reference only; letting go of them changes nothing.
clsGRAFIK::~clsGRAFIK() = default;

DialogService& clsGRAFIK::dialogs()
{
    return m_main.dialogs();
}

GuardedSteps clsGRAFIK::guard(const QString& prefix, const QString& title)
{
    ErrorBoxStyle style;
    style.prefix = prefix;
    style.title = title;
    return GuardedSteps(dialogs(), style);
}

// A size of 120 gives the range ends 0 and 120, the length 120, one interval, and 0 for grid and
// labels. Lists of the caller's own have to be set after the size, or they are overwritten here.
void clsGRAFIK::setELX(float value)
{
    m_ELX = value;
    m_ELXMIN = singleRange(value);
    m_ELXDIFF = oneValue(Variant(value));
    m_ELXIT = oneValue(Variant(std::int16_t(1)));
    m_ELXGIT = oneValue(Variant(std::int16_t(0)));
    m_ELXZL = oneValue(Variant(std::int16_t(0)));
}

// The same reset for the y lists; the x lists are not touched.
void clsGRAFIK::setELY(float value)
{
    m_ELY = value;
    m_ELYMIN = singleRange(value);
    m_ELYDIFF = oneValue(Variant(value));
    m_ELYIT = oneValue(Variant(std::int16_t(1)));
    m_ELYGIT = oneValue(Variant(std::int16_t(0)));
    m_ELYZL = oneValue(Variant(std::int16_t(0)));
}

void clsGRAFIK::setELXGIT(const Variant& value)
{
    m_ELXGIT = value;
    m_ELXZL = value;
}

void clsGRAFIK::setELYGIT(const Variant& value)
{
    m_ELYGIT = value;
    m_ELYZL = value;
}

void clsGRAFIK::setEXYIT(float value)
{
    const double whole = roundHalfEven(value);
    // The rounded value is tested, so 32767.25 is stored as 32767 while 32767.5 rounds to 32768
    // and throws.
    if (!std::isfinite(whole) || whole < -32768.0 || whole > 32767.0)
        throw VbError(ErrorNumber::Overflow);
    m_EXYIT = static_cast<float>(whole);
}

// Detaching with null keeps the last measured scale, size and font slots. On the division error
// the new target is already stored, but scale, size and fonts keep their earlier values.
void clsGRAFIK::setEOBJEKT(DrawTarget* target)
{
    m_EOBJEKT = target;
    if (!target)
        return;
    if (target->kind() == TargetKind::PictureBox || target->kind() == TargetKind::Printer) {
        const double left = target->scaleLeft();
        const double top = target->scaleTop();
        const double right = left + target->scaleWidth();
        const double bottom = top + target->scaleHeight();
        const QSizeF pixels = target->extentIn(ScaleMode::Pixels);
        if (right == left || bottom == top)
            throw VbError(ErrorNumber::DivisionByZero);
        // A target 400 pixels wide whose scale spans 100 units gives 4 pixels per unit.
        m_pixelsPerUnitX = static_cast<float>(pixels.width() / (right - left));
        m_pixelsPerUnitY = static_cast<float>(pixels.height() / (bottom - top));
        // The setters also reset the candidate lists, so lists set before the target was attached
        // are lost for these two kinds of target.
        setELX(static_cast<float>(target->widthTwips() / TwipsPerMillimetre));
        setELY(static_cast<float>(target->heightTwips() / TwipsPerMillimetre));
    }
    // Runs for every kind of target. The empty name and the size 0 select the defaults, and the
    // call fills font slots 1 to 5.
    SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
}

void clsGRAFIK::LINIENEINSTELLUNGEN(qint16 LINIENART, float LINIENBREITE, qint32 FARBE)
{
    GuardedSteps g = guard(QStringLiteral("VB-Fehler "), QStringLiteral("Linieneinstellungen"));
    // The x scale alone converts the width, whatever the direction of the line.
    applyPenSettings(g, m_EOBJEKT, LINIENART, LINIENBREITE, m_pixelsPerUnitX, FARBE);
}

void clsGRAFIK::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                                     bool KURSIV, qint32 FARBE)
{
    GuardedSteps g = guard(QStringLiteral("VB-Fehler:"), QStringLiteral("Schrifteinstellungen"));
    Markup::applyFontSettings(g, m_EOBJEKT, m_SCHRIFTEN, SCHRIFTART, SCHRIFTGROESSE, FETT, UNTERSTRICHEN, KURSIV,
                              FARBE);
}

// MX and MY are world units per millimetre, so distances are divided by them. With EXDL 10, RL 20,
// no scroll offset, XMIN 0, XMAX 100 and MX 0.5, X = 30 lands at 10 + 20 + 60 = 90 mm when OX is
// 1, and at 10 + 20 + 140 = 170 mm otherwise.
bool clsGRAFIK::KOORDTRANS(float X, float Y, float& XP, float& YP)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Koordinatentransformation"));
    const CoordinateFrame& f = m_frame;
    if (f.MX == 0.0f || f.MY == 0.0f) {
        // A frame without a scale places nothing; one box per diagram says so.
        XP = NotANumber;
        YP = NotANumber;
        // The flag belongs to the object and is not cleared here, so a loop over many points
        // brings up one box instead of one for each point.
        if (!m_zeroScaleReported) {
            m_zeroScaleReported = true;
            g.report(VbError(ErrorNumber::DivisionByZero));
        }
        return false;
    }
    bool ok = true;
    float x = NotANumber;
    float y = NotANumber;
    // Cancel in the box skips y altogether, and both results are then NaN.
    if (!g.step([&] {
            const double along = f.OX == 1 ? double(X) - f.XMIN : double(f.XMAX) - X;
            x = toSingle(double(m_EXDL) + f.XVERSATZ + f.RL + along / f.MX);
        })) {
        XP = x;
        YP = y;
        return false;
    }
    // After OK on an overflow x is still NaN; y is worked out all the same, but the call returns
    // false.
    ok = std::isfinite(x);
    g.step([&] {
        // Page y grows downwards, so with OY 1 the distance is taken from YMAX, which lies at the
        // top edge.
        const double along = f.OY == 1 ? double(f.YMAX) - Y : double(Y) - f.YMIN;
        y = toSingle(double(m_EYDO) + f.YVERSATZ + f.RO + along / f.MY);
    });
    XP = x;
    YP = y;
    return ok && std::isfinite(y);
}

void clsGRAFIK::KOORDTRANSINV(float XP, float YP, float& X, float& Y, qint16 SKTX, qint16 SKTY)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Inverse Koordinatentransformation"));
    const CoordinateFrame& f = m_frame;
    const double xOffset = double(m_EXDL) + f.XVERSATZ + f.RL;
    const double yOffset = double(m_EYDO) + f.YVERSATZ + f.RO;
    // Undoes KOORDTRANS: in its example XP = 90 gives (90 - 30) * 0.5 + 0 = 30.
    const float x = static_cast<float>(f.OX == 1 ? (XP - xOffset) * f.MX + f.XMIN : (xOffset - XP) * f.MX + f.XMAX);
    const float y = static_cast<float>(f.OY == 1 ? (yOffset - YP) * f.MY + f.YMAX : (YP - yOffset) * f.MY + f.YMIN);
    X = x;
    Y = y;
    // The frame of a logarithmic axis works in exponents, so a result of 2 stands for the value
    // 100.
    if (SKTX == 1)
        X = static_cast<float>(std::pow(10.0, double(X)));
    if (SKTY == 1)
        Y = static_cast<float>(std::pow(10.0, double(Y)));
}

float clsGRAFIK::LININT(float x1, float x2, float x, float y1, float y2)
{
    if (x1 == x2) {
        MessageRequest box;
        box.text = QStringLiteral("Division durch Null!");
        box.title = QStringLiteral("LININT");
        box.buttons = MsgButtons::Ok;
        box.icon = MsgIcon::None;
        dialogs().message(box);
        return 0.0f;
    }
    // Works back from the second point: between (0, 0) and (10, 20), x = 4 gives 20 - 20 * 6 / 10
    // = 8. An x outside the two points is extrapolated, not clamped.
    return static_cast<float>(double(y2) - (double(y2) - y1) * (double(x2) - x) / (double(x2) - x1));
}

void clsGRAFIK::LINIE(float XP1, float YP1, float XP2, float YP2, std::optional<qint32> FB, qint16 BOSK)
{
    GuardedSteps g = guard(QStringLiteral("VB-Fehler: \r\nFehlerNr. "), QStringLiteral("LINIE"));
    if (!std::isfinite(XP1) || !std::isfinite(YP1) || !std::isfinite(XP2) || !std::isfinite(YP2))
        return; // a point the transform could not place
    g.step([&] {
        if (!m_EOBJEKT)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        float left, top, right, bottom;
        if (BOSK == 1) {
            left = m_EXDL;
            top = m_EYDO;
            right = m_EXDL + m_ELX;
            bottom = m_EYDO + m_ELY;
        } else {
            // The scroll offsets are left out on purpose of the edges: KOORDTRANS moves the
            // content by them while the plot area stays in place. With EXDL 10, ELX 100, RL 20 and
            // RR 5 it spans 30 to 105.
            left = m_EXDL + m_frame.RL;
            top = m_EYDO + m_frame.RO;
            right = m_EXDL + m_ELX - m_frame.RR;
            bottom = m_EYDO + m_ELY - m_frame.RU;
        }
        float x1 = XP1, y1 = YP1, x2 = XP2, y2 = YP2;
        // From here on x1 is not greater than x2, so only x1 needs cutting at the left edge and
        // only x2 at the right. The y values keep no fixed order.
        if (!(x2 > x1)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // Both ends beyond the same edge means that nothing can be visible. The return leaves only
        // the guarded step.
        if ((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
            (y1 > bottom && y2 > bottom))
            return;

        // This can change the slope: in a frame from 0 to 10, the segment (-10, 0) to (10, 10) is
        // drawn from (0, 0), whereas the cut below would start it at (0, 5).
        if (FB) {
            // With a colour the ends are only pushed into the frame.
            x1 = std::max(x1, left);
            x2 = std::min(x2, right);
            if (y1 < y2) {
                y1 = std::max(y1, top);
                y2 = std::min(y2, bottom);
            } else {
                y1 = std::min(y1, bottom);
                y2 = std::max(y2, top);
            }
            m_EOBJEKT->line({x1, y1}, {x2, y2}, *FB);
            return;
        }

        auto inside = [&](float x, float y) { return x >= left && x <= right && y >= top && y <= bottom; };
        if (!(inside(x1, y1) && inside(x2, y2))) {
            // Vertical and horizontal segments are handled apart, because LININT with two equal
            // abscissas shows its box and returns 0.
            if (x1 == x2) {
                y1 = std::clamp(y1, top, bottom);
                y2 = std::clamp(y2, top, bottom);
            } else if (y1 == y2) {
                x1 = std::max(x1, left);
                x2 = std::min(x2, right);
            } else {
                // Cut at the vertical edges, then at the horizontal ones; what is left lies inside the frame,
                // unless the segment passes the frame by a corner.
                if (x1 < left) {
                    // The new y needs the old x1, so x1 may be moved only afterwards; the same
                    // order holds for the other cuts.
                    y1 = LININT(x1, x2, left, y1, y2);
                    x1 = left;
                }
                if (x2 > right) {
                    y2 = LININT(x1, x2, right, y1, y2);
                    x2 = right;
                }
                if (y1 == y2) {
                    // The cuts left a single point on a vertical edge (an end lay on it): there is no slope
                    // to cut along, and the point is either inside the frame or the segment misses it.
                    if (y1 < top || y1 > bottom)
                        return;
                } else {
                    // Here LININT runs with the axes swapped, giving the x at a horizontal edge.
                    // An end already between top and bottom equals its edge value and stays as it
                    // is.
                    for (float* y : {&y1, &y2}) {
                        float* x = (y == &y1) ? &x1 : &x2;
                        const float edge = *y < top ? top : (*y > bottom ? bottom : *y);
                        if (edge != *y) {
                            *x = LININT(y1, y2, edge, x1, x2);
                            *y = edge;
                        }
                    }
                }
                // The tolerance absorbs single-precision rounding in the cuts. In a frame from 0
                // to 10, the segment (-10, 5) to (5, -10) is cut to (0, -5) at the left edge, then
                // both ends move to (-5, 0) at the top, so it is dropped.
                constexpr float tolerance = 1e-4f;
                if (x1 < left - tolerance || x1 > right + tolerance || x2 < left - tolerance || x2 > right + tolerance)
                    return;
                x1 = std::clamp(x1, left, right);
                x2 = std::clamp(x2, left, right);
            }
        }
        m_EOBJEKT->line({x1, y1}, {x2, y2});
    });
}

} // namespace plova
