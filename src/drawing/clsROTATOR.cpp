/*
 * Writes a text at an angle by building a font description from the surface's current font and
 * passing position and cell height in pixels. setDevice must come first, since it measures the
 * scale that PIXELX and PIXELY use. Label then reads font and current position from the surface at
 * the moment of the call, so both must be set before it.
 */
#include "clsROTATOR.h"

#include "platform/VbError.h"

#include <cmath>

namespace plova {

namespace {

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2. Infinite,
// undefined and too large values raise the overflow error before the cast, whose result would be
// undefined for them.
int roundToInt(double value)
{
    const double whole = std::nearbyint(value);
    if (!std::isfinite(whole) || std::abs(whole) > 2147483647.0)
        throw VbError(ErrorNumber::Overflow);
    return static_cast<int>(whole);
}

} // namespace

void clsROTATOR::setDevice(DrawTarget* objDevice)
{
    m_device = objDevice;
    if (!objDevice)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    const double left = objDevice->scaleLeft();
    const double top = objDevice->scaleTop();
    const double right = left + objDevice->scaleWidth();
    const double bottom = top + objDevice->scaleHeight();
    const QSizeF pixels = objDevice->extentIn(ScaleMode::Pixels);
    if (right == left || bottom == top)
        throw VbError(ErrorNumber::DivisionByZero);
    m_scaleLeft = left;
    m_scaleTop = top;
    // A scale 200 units wide over 800 pixels gives 4 pixels per unit.
    m_pixelsPerUnitX = pixels.width() / (right - left);
    m_pixelsPerUnitY = pixels.height() / (bottom - top);
}

int clsROTATOR::cellHeight(double pixelsPerInchY, double fontSize)
{
    // Whole-number division as the device interface computes it, then the cell of a font of that size.
    const int product = roundToInt(pixelsPerInchY * fontSize);
    // At 96 pixels per inch a size of 10 gives 960, 960 / 72 is cut to 13, and 13 * 1.175 = 15.275
    // is rounded to 15.
    return roundToInt((product / 72) * 1.175);
}

void clsROTATOR::Label(const QString& sText)
{
    if (!m_device)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    const TargetFont& surfaceFont = m_device->font();
    // The face field has room for 32 characters and no more; a longer name does not fit into it.
    if (surfaceFont.name.toLatin1().size() > 32)
        throw VbError(ErrorNumber::SubscriptOutOfRange);
    m_font = FontDescription();
    m_font.faceName = surfaceFont.name;
    m_font.height = cellHeight(m_device->pixelsPerInchY(), surfaceFont.size);
    m_font.italic = surfaceFont.italic ? 1 : 0;
    m_font.underline = surfaceFont.underline ? 1 : 0;
    m_font.strikeOut = surfaceFont.strikethrough ? 1 : 0;
    m_font.weight = surfaceFont.weight;
    const double x = m_device->currentX();
    const double y = m_device->currentY();
    m_font.escapement = m_angle * 10;
    m_font.orientation = m_angle * 10;

    // Works on a copy, so the surface's own font keeps its bold setting.
    TargetFont font = surfaceFont;
    font.bold = m_font.weight >= 600;
    m_device->drawRotatedText(sText, QPoint(PIXELX(x), PIXELY(y)), m_font.escapement / 10.0, font, m_font.height);
}

int clsROTATOR::PIXELX(double x) const
{
    return roundToInt((x - m_scaleLeft) * m_pixelsPerUnitX);
}

int clsROTATOR::PIXELY(double y) const
{
    return roundToInt((y - m_scaleTop) * m_pixelsPerUnitY);
}

} // namespace plova
