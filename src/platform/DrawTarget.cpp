/*
 * Turns drawing calls given in scale units into DrawPrimitive records and hands them to the
 * surface's render(). Lines, circles and points first move the current position, then copy the
 * pen, fill and font in force through stamped() and add their geometry in scale units and device
 * pixels. The scale's mode, origin and user extent drive every such conversion, so the scale must
 * be set before positions that rely on it are given. Text is measured on a large design font and
 * converted to scale units, except rotated text, which is measured at its own cell height.
 */
#include "DrawTarget.h"

#include "FontMapping.h"
#include "VbError.h"

#include <QFontMetricsF>

#include <cmath>

namespace plova {

namespace {

constexpr double TwoPi = 6.283185307179586;

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

DrawTarget::DrawTarget() = default;
DrawTarget::~DrawTarget() = default;

void DrawTarget::setBackColor(qint32 color)
{
    // Stored first, because cls() fills with m_backColor. Clearing also sends the current position
    // back to the scale's origin.
    m_backColor = color;
    cls();
}

void DrawTarget::setDrawWidth(double pixels)
{
    const double whole = std::nearbyint(pixels); // the surface takes whole pixels, a half to the even one
    // The range is checked after rounding: 0.5 becomes 0 and is refused, 1.5 and 2.5 both become
    // 2. NaN and infinity survive the rounding and are refused here, before the cast to int.
    if (!std::isfinite(whole) || whole < 1.0 || whole > 32767.0)
        throw VbError(ErrorNumber::InvalidPropertyValue);
    m_drawWidth = static_cast<int>(whole);
}

void DrawTarget::setFontSize(double points)
{
    if (!std::isfinite(points) || points <= 0.0 || points > 2160.0)
        throw VbError(ErrorNumber::InvalidPropertyValue);
    m_font.size = points;
}

void DrawTarget::setFontBold(bool bold)
{
    m_font.bold = bold;
    // Weight follows the flag, so a weight given earlier through setFont is replaced by 700 or
    // 400.
    m_font.weight = bold ? 700 : 400;
}

// Scale units covered by one device pixel along an axis. At 96 pixels per inch, millimetres give
// 25.4 / 96 = 0.2646 and twips 0.2646 * 56.7, about 15.
double DrawTarget::unitsPerPixelForMode(ScaleMode mode, bool horizontal) const
{
    const double dpi = horizontal ? pixelsPerInchX() : pixelsPerInchY();
    switch (mode) {
    case ScaleMode::Pixels:
        return 1.0;
    case ScaleMode::Millimetres:
        return 25.4 / dpi;
    case ScaleMode::Twips:
        return 25.4 / dpi * TwipsPerMillimetre;
    case ScaleMode::User: {
        const QSize pixels = pixelSize();
        const double extent = horizontal ? pixels.width() : pixels.height();
        // A surface without any pixels yet would otherwise cause a division by zero.
        if (extent <= 0.0)
            return 1.0;
        return (horizontal ? m_userWidth : m_userHeight) / extent;
    }
    }
    return 1.0;
}

void DrawTarget::setScaleMode(ScaleMode mode)
{
    if (mode == ScaleMode::User) {
        // A user scale starts from the scale in force.
        m_userWidth = scaleWidth();
        m_userHeight = scaleHeight();
        // Switched last, since scaleWidth() and scaleHeight() above must still answer in the old
        // mode. The origin is left as it was.
        m_scaleMode = mode;
        return;
    }
    m_scaleMode = mode;
    m_scaleLeft = 0.0;
    m_scaleTop = 0.0;
}

// The extents keep their sign, so an axis can be reversed. With setScale(0, 100, 200, 0) on 400 x
// 200 pixels, a y unit is -2 pixels: y = 100 lands on pixel row 0 and y = 0 on row 200.
void DrawTarget::setScale(double left, double top, double right, double bottom)
{
    m_scaleMode = ScaleMode::User;
    m_scaleLeft = left;
    m_scaleTop = top;
    m_userWidth = right - left;
    m_userHeight = bottom - top;
}

QSizeF DrawTarget::extentIn(ScaleMode mode)
{
    const ScaleMode current = m_scaleMode;
    const double left = scaleLeft();
    const double top = scaleTop();
    const double width = scaleWidth();
    const double height = scaleHeight();
    setScaleMode(mode);
    const QSizeF extent(scaleWidth(), scaleHeight());
    // A fixed mode has its origin at zero, so setting the mode restores it fully. A user scale
    // needs setScale, because the switch above may have zeroed its origin.
    if (current != ScaleMode::User)
        setScaleMode(current);
    else
        setScale(left, top, left + width, top + height);
    return extent;
}

double DrawTarget::scaleWidth() const
{
    if (m_scaleMode == ScaleMode::User)
        return m_userWidth;
    return pixelSize().width() * unitsPerPixelForMode(m_scaleMode, true);
}

double DrawTarget::scaleHeight() const
{
    if (m_scaleMode == ScaleMode::User)
        return m_userHeight;
    return pixelSize().height() * unitsPerPixelForMode(m_scaleMode, false);
}

double DrawTarget::pixelsPerUnitX() const
{
    return 1.0 / unitsPerPixelForMode(m_scaleMode, true);
}

double DrawTarget::pixelsPerUnitY() const
{
    return 1.0 / unitsPerPixelForMode(m_scaleMode, false);
}

QPointF DrawTarget::toPixels(QPointF point) const
{
    // At 254 pixels per inch in millimetres, with the origin at zero, (12, 5) becomes pixel (120,
    // 50).
    return {(point.x() - m_scaleLeft) * pixelsPerUnitX(), (point.y() - m_scaleTop) * pixelsPerUnitY()};
}

QPointF DrawTarget::fromPixels(QPointF pixel) const
{
    return {pixel.x() / pixelsPerUnitX() + m_scaleLeft, pixel.y() / pixelsPerUnitY() + m_scaleTop};
}

DrawPrimitive DrawTarget::stamped(DrawPrimitive::Kind kind) const
{
    DrawPrimitive p;
    p.kind = kind;
    p.color = m_foreColor;
    p.drawWidth = m_drawWidth;
    p.drawStyle = m_drawStyle;
    p.drawMode = m_drawMode;
    p.fillStyle = m_fillStyle;
    p.fillColor = m_fillColor;
    p.font = m_font;
    return p;
}

void DrawTarget::emitLine(QPointF from, QPointF to, std::optional<qint32> color, Shape shape)
{
    // Moved even when nothing gets drawn. The start was passed by value, so lineTo still draws
    // from the old position. After a non-finite end point, a following lineTo draws nothing but
    // moves the position to its own end.
    m_currentX = to.x();
    m_currentY = to.y();
    if (!finite(from) || !finite(to))
        return;
    const auto kind = shape == Shape::Line  ? DrawPrimitive::Kind::Line
                      : shape == Shape::Box ? DrawPrimitive::Kind::Box
                                            : DrawPrimitive::Kind::FilledBox;
    DrawPrimitive p = stamped(kind);
    if (color)
        p.color = *color;
    if (shape == Shape::FilledBox) {
        p.fillStyle = FillStyle::Solid;
        // Read after the colour override, so the inside matches the outline.
        p.fillColor = p.color;
    }
    p.p1 = from;
    p.p2 = to;
    p.pixel1 = toPixels(from);
    p.pixel2 = toPixels(to);
    render(p);
}

void DrawTarget::line(QPointF from, QPointF to, std::optional<qint32> color, Shape shape)
{
    emitLine(from, to, color, shape);
}

void DrawTarget::lineBy(QPointF from, QPointF offset, std::optional<qint32> color, Shape shape)
{
    emitLine(from, from + offset, color, shape);
}

void DrawTarget::lineTo(QPointF to, std::optional<qint32> color, Shape shape)
{
    emitLine({m_currentX, m_currentY}, to, color, shape);
}

void DrawTarget::lineToBy(QPointF offset, std::optional<qint32> color, Shape shape)
{
    const QPointF from(m_currentX, m_currentY);
    emitLine(from, from + offset, color, shape);
}

void DrawTarget::circle(QPointF centre, double radius, std::optional<qint32> color, std::optional<double> startAngle,
                        std::optional<double> endAngle)
{
    m_currentX = centre.x();
    m_currentY = centre.y();
    if (!finite(centre) || !std::isfinite(radius))
        return;
    // One angle is enough to make an arc; the other then counts as 0.
    const bool arc = startAngle.has_value() || endAngle.has_value();
    DrawPrimitive p = stamped(arc ? DrawPrimitive::Kind::Arc : DrawPrimitive::Kind::Circle);
    if (color)
        p.color = *color;
    p.p1 = centre;
    p.radius = std::abs(radius);
    p.pixel1 = toPixels(centre);
    // The circle is round on the device: its radius is measured along x.
    p.pixelRadiusX = p.radius * pixelsPerUnitX();
    p.pixelRadiusY = p.pixelRadiusX;
    if (arc) {
        // Negative angles carry no meaning of their own here; an arc runs counter-clockwise from start to end.
        p.startAngle = std::abs(startAngle.value_or(0.0));
        p.endAngle = std::abs(endAngle.value_or(0.0));
        // Compared without signs, so -1 and 1 are equal and draw nothing. The current position has
        // moved to the centre by then.
        if (p.endAngle == p.startAngle)
            return;
    }
    render(p);
}

void DrawTarget::pset(QPointF point, std::optional<qint32> color)
{
    m_currentX = point.x();
    m_currentY = point.y();
    if (!finite(point))
        return;
    DrawPrimitive p = stamped(DrawPrimitive::Kind::Point);
    if (color)
        p.color = *color;
    p.p1 = point;
    p.pixel1 = toPixels(point);
    render(p);
}

namespace {

// Text is measured on the font's design, at 100 pixels per point, so that screen, printer and recording
// agree on every width and height.
constexpr double MeasuringPixelsPerPoint = 100.0;

QFontMetricsF measuringMetrics(const TargetFont& font)
{
    QFont f = FontMapping::qtFont(font);
    // An 8 point font is measured at 800 pixels, which keeps rounding to whole pixels small.
    f.setPixelSize(qMax(1, qRound((font.size > 0 ? font.size : 8.0) * MeasuringPixelsPerPoint)));
    return QFontMetricsF(f);
}

} // namespace

double DrawTarget::textWidth(const QString& text) const
{
    const double advance = measuringMetrics(m_font).horizontalAdvance(FontMapping::shownText(m_font.name, text));
    // Design pixels become inches, then device pixels, then scale units. An advance of 7200 is one
    // inch: 96 pixels at 96 per inch, or 25.4 in millimetres.
    return advance / (MeasuringPixelsPerPoint * 72.0) * pixelsPerInchX() / pixelsPerUnitX();
}

double DrawTarget::textHeight(const QString& text) const
{
    Q_UNUSED(text);
    const QFontMetricsF metrics = measuringMetrics(m_font);
    // Depends on the font alone, so an empty text is as high as any other.
    return (metrics.ascent() + metrics.descent()) / (MeasuringPixelsPerPoint * 72.0) * pixelsPerInchY() /
           pixelsPerUnitY();
}

void DrawTarget::print(const QString& text)
{
    const QPointF at(m_currentX, m_currentY);
    const double width = textWidth(text);
    if (finite(at) && !text.isEmpty()) {
        DrawPrimitive p = stamped(DrawPrimitive::Kind::Text);
        p.p1 = at;
        p.pixel1 = toPixels(at);
        p.text = text;
        p.shownText = FontMapping::shownText(m_font.name, text);
        p.textWidth = width;
        p.textHeight = textHeight(text);
        // An opaque text paints its cell in the back colour first.
        p.fillStyle = m_fontTransparent ? FillStyle::Transparent : FillStyle::Solid;
        p.fillColor = m_backColor;
        render(p);
    }
    // Only x advances, so successive prints continue on one line.
    m_currentX += width;
}

void DrawTarget::drawRotatedText(const QString& text, QPoint pixel, double angleDegrees, const TargetFont& font,
                                 int cellHeightPixels)
{
    if (text.isEmpty())
        return;
    DrawPrimitive p = stamped(DrawPrimitive::Kind::RotatedText);
    p.font = font;
    p.pixel1 = pixel;
    p.p1 = fromPixels(pixel);
    p.text = text;
    p.shownText = FontMapping::shownText(font.name, text);
    p.angle = angleDegrees;
    p.cellHeightPixels = cellHeightPixels;
    // Measured at the requested cell height rather than on the design font. The width and height
    // describe the cell before it is turned.
    const QFontMetricsF metrics(FontMapping::qtFontForCellHeight(font, cellHeightPixels));
    p.textWidth = metrics.horizontalAdvance(p.shownText) / pixelsPerUnitX();
    p.textHeight = metrics.height() / pixelsPerUnitY();
    p.fillStyle = m_fontTransparent ? FillStyle::Transparent : FillStyle::Solid;
    p.fillColor = m_backColor;
    render(p);
}

void DrawTarget::cls()
{
    DrawPrimitive p = stamped(DrawPrimitive::Kind::Clear);
    p.fillStyle = FillStyle::Solid;
    p.fillColor = m_backColor;
    render(p);
    // Set to the origin, not to zero: under a user scale starting at (10, 20), drawing resumes at
    // (10, 20).
    m_currentX = m_scaleLeft;
    m_currentY = m_scaleTop;
}

} // namespace plova
