/*
 * Writes a text with inline markup onto the drawing target at an anchor, aligned and turned by an
 * angle. TEXT turns the anchor into target coordinates, drops a text that would leave the visible
 * box, works out where the first run starts and hands the text to Markup::writeRuns. The callback
 * draws a run as a point symbol, through DREHTEXT or as a plain print, then moves the shared start
 * point P on by the run's width. The runs must therefore be drawn in order.
 */
#include "clsGRAFIK.h"

#include "PointSymbol.h"
#include "clsROTATOR.h"

#include <QRegularExpression>

#include <cmath>

namespace plova {

namespace {

constexpr double DegreesToRadians = 0.017453292;

// The decimal logarithm on a logarithmic axis; 0 for values up to 0.
float logOrZero(float value)
{
    return value > 0.0f ? static_cast<float>(std::log(double(value)) / std::log(10.0)) : 0.0f;
}

// The number a text starts with, as the runtime's Val reads it; 0 when it starts with none.
double leadingNumber(const QString& text)
{
    // Only the leading part counts: "12abc" gives 12, and "3,5" gives 3 because a comma ends the
    // number.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    return match.captured(0).trimmed().toDouble();
}

} // namespace

void clsGRAFIK::TEXT(float X, float Y, const QString& TXT, qint16 KO, qint16 AL, qint16 ARX, qint16 ARY)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Text"));
    if (TXT.isEmpty())
        return;
    if (!m_EOBJEKT) {
        g.report(VbError(ErrorNumber::ObjectVariableNotSet));
        return;
    }
    DrawTarget& target = *m_EOBJEKT;
    const double angle = AL * DegreesToRadians;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);

    // Anchor in mm on the target.
    double x = X;
    double y = Y;
    // With KO 1 the anchor is a value on the axes, so 100 on a logarithmic axis becomes 2 before
    // KOORDTRANS. With KO 2 it is offset from the drawing's corner, and other codes take it as it
    // is.
    if (KO == 1) {
        float xw = m_ESKTX == 1 ? logOrZero(X) : X;
        float yw = m_ESKTY == 1 ? logOrZero(Y) : Y;
        float xp = 0.0f;
        float yp = 0.0f;
        if (!KOORDTRANS(xw, yw, xp, yp))
            return;
        x = xp;
        y = yp;
    } else if (KO == 2) {
        x = double(X) + m_frame.XVERSATZ + m_EXDL;
        y = double(Y) + m_frame.YVERSATZ + m_EYDO;
    }

    // Visible box.
    double left, right, top, bottom;
    if (KO == 1) {
        left = m_EXDL + m_frame.RL - 1.0;
        right = double(m_EXDL) + m_ELX - m_frame.RR + 1.0;
        top = m_EYDO + m_frame.RO - 1.0;
        bottom = double(m_EYDO) + m_ELY - m_frame.RU + 1.0;
    } else {
        left = m_EXDL - 1.0;
        right = double(m_EXDL) + m_ELX + 1.0;
        top = m_EYDO - 1.0;
        bottom = double(m_EYDO) + m_ELY + 1.0;
    }

    const QString measuring = Markup::measuringText(TXT);
    m_SCHRIFTEN[0] = target.font();
    const QString text = Markup::exponentRewrite(TXT);
    const double W = target.textWidth(measuring);
    const double H = target.textHeight(measuring);

    // The box shrinks by the text's extent, so that testing the anchor alone is enough. With a box
    // from 0 to 100, an unturned text 30 wide and ARX 0, the anchor must lie below 70.
    switch (ARX) {
    case 0:
        right -= W * cosA;
        break;
    case 1:
        left += W * cosA / 2;
        right -= W * cosA / 2;
        break;
    case 2:
        left += W * cosA;
        break;
    default:
        break;
    }
    switch (ARY) {
    case 0:
        bottom -= H * cosA;
        break;
    case 1:
        top += H * cosA / 2;
        bottom -= H * cosA / 2;
        break;
    case 2:
        top += H * cosA;
        break;
    default:
        break;
    }
    // A text outside the box is left out whole, not clipped, and no message appears.
    if (!(left < x && x < right && top < y && y < bottom))
        return;

    // Start point: the top left of the first run's cell. Other alignment codes count as 0.
    QPointF P(x, y);
    // Y grows downwards, so the writing direction is (cosA, -sinA). A centred text 20 wide at 90
    // degrees starts 10 below its anchor and runs upwards through it.
    if (ARX == 1)
        P += QPointF(-W * cosA / 2, W * sinA / 2);
    else if (ARX == 2)
        P += QPointF(-W * cosA, W * sinA);
    if (ARY == 1)
        P += QPointF(-H * sinA / 2, -H * cosA / 2);
    else if (ARY == 2)
        P += QPointF(-H * sinA, -H * cosA);

    Markup::writeRuns(
        g, target, m_SCHRIFTEN, text, 0.1, true, [&](const MarkupRun& run, const Markup::RunStyle& style) {
            // A positive shift raises the run at right angles to the writing direction.
            const double d = style.shift * target.textHeight(run.text);
            const QPointF R = P + QPointF(-d * sinA, -d * cosA);
            if (style.symbol) {
                const double value = leadingNumber(run.text);
                // The range is tested before the cast to int. "3" gives symbol 3, "3.5" or "250"
                // gives -1.
                const int symbol = value == std::floor(value) && std::abs(value) < 100.0 ? int(value) : -1;
                drawPointSymbol(symbol, QPointF(R.x() + 0.5 * cosA, R.y()));
            } else if (AL != 0) {
                // DREHTEXT takes the size as a quint8, hence the rounding and the range check:
                // 8.25 becomes 8.
                const double size = std::nearbyint(target.font().size);
                if (size < 0.0 || size > 255.0)
                    throw VbError(ErrorNumber::Overflow);
                DREHTEXT(run.text, AL, static_cast<float>(R.x()), static_cast<float>(R.y()), static_cast<quint8>(size),
                         target.font().name);
            } else {
                target.setCurrentX(R.x());
                target.setCurrentY(R.y());
                target.print(run.text);
            }
            const double w = target.textWidth(run.text);
            P += QPointF(w * cosA, -w * sinA);
        });
}

// Position and font must be on the target before Label runs, because the rotator reads both from
// there. The font stays changed afterwards, so TEXT measures the run's width with it.
void clsGRAFIK::DREHTEXT(const QString& text, qint16 angle, float x, float y, quint8 size, const QString& face)
{
    if (!m_EOBJEKT)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    DrawTarget& target = *m_EOBJEKT;
    target.setCurrentX(x);
    target.setCurrentY(y);
    if (target.font().size < 8.25)
        target.setFontSize(size);
    target.setFontName(face);
    target.setFontSize(size);
    target.setFontTransparent(true);
    clsROTATOR rotator;
    rotator.setDevice(&target);
    rotator.setAngle(angle);
    rotator.Label(text);
}

void clsGRAFIK::drawPointSymbol(int symbol, QPointF c)
{
    PointSymbol::draw(*m_EOBJEKT, symbol, c, 0x00FFFFFF);
}

} // namespace plova
