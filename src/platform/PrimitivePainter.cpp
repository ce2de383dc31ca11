/*
 * Turns one DrawPrimitive into QPainter calls. paint sets smoothing and, where the paint engine
 * can, the raster operation, then draws by kind: shapes take their pen and brush from the helpers
 * above it, both kinds of text go through paintText. The painter must already be active; its state
 * is saved first and restored last, so nothing set for one primitive reaches the next.
 */
#include "PrimitivePainter.h"

#include "Colors.h"
#include "FontMapping.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace plova {

namespace {

constexpr double TwoPi = 6.283185307179586;

Qt::PenStyle penStyle(int drawStyle)
{
    switch (drawStyle) {
    case DrawStyle::Dash:
        return Qt::DashLine;
    case DrawStyle::Dot:
        return Qt::DotLine;
    case DrawStyle::DashDot:
        return Qt::DashDotLine;
    case DrawStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case DrawStyle::Transparent:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Any value not listed gives no brush, so the shape is drawn as an outline only.
Qt::BrushStyle brushStyle(int fillStyle)
{
    switch (fillStyle) {
    case FillStyle::Solid:
        return Qt::SolidPattern;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::FDiagPattern;
    case 5:
        return Qt::BDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

QPen pen(const DrawPrimitive& p)
{
    QPen result(PrimitivePainter::toQColor(p.color));
    result.setStyle(penStyle(p.drawStyle));
    // A width of 0 is Qt's cosmetic pen, still one pixel wide.
    result.setWidthF(p.drawWidth);
    result.setCapStyle(p.drawWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    result.setJoinStyle(Qt::RoundJoin);
    return result;
}

// Mode 6 flips what is already there, so the pen's colour plays no part in it; modes not listed
// here paint over normally.
QPainter::CompositionMode composition(int drawMode)
{
    switch (drawMode) {
    case 6: // invert
        return QPainter::RasterOp_NotDestination;
    case 7: // xor pen
        return QPainter::RasterOp_SourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

void paintText(QPainter& painter, const DrawPrimitive& p, const QFont& font, double angle)
{
    // Laid out on the font's design, so that the glyphs stand where the measured widths put them.
    QTextLayout layout(p.shownText, font, painter.device());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    painter.save();
    // The text's top left corner becomes the origin, so the rotation turns about it and the
    // background below turns with the text.
    painter.translate(p.pixel1);
    // QPainter turns clockwise for positive degrees; negated, an angle of 90 makes the text run
    // upwards.
    if (angle != 0.0)
        painter.rotate(-angle);
    if (p.fillStyle == FillStyle::Solid)
        painter.fillRect(QRectF(0, 0, line.naturalTextWidth(), line.ascent() + line.descent()),
                         PrimitivePainter::toQColor(p.fillColor));
    painter.setPen(PrimitivePainter::toQColor(p.color));
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

} // namespace

QColor PrimitivePainter::toQColor(qint32 color)
{
    return Colors::toQColor(color);
}

void PrimitivePainter::paint(QPainter& painter, const DrawPrimitive& p, const QRect& deviceRect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // On an engine without raster operations, modes 6 and 7 are drawn as ordinary painting.
    if (painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter.setCompositionMode(composition(p.drawMode));
    switch (p.kind) {
    case DrawPrimitive::Kind::Line:
        painter.setPen(pen(p));
        // A line without length has no direction to draw along, so it is set as a single dot of
        // the pen's width.
        if (p.pixel1 == p.pixel2)
            painter.drawPoint(p.pixel1);
        else
            painter.drawLine(p.pixel1, p.pixel2);
        break;
    case DrawPrimitive::Kind::Box:
    case DrawPrimitive::Kind::FilledBox: {
        // The corners may come in any order. Both box kinds are drawn alike: fillStyle alone
        // decides whether the inside is filled.
        const QRectF rect = QRectF(p.pixel1, p.pixel2).normalized();
        painter.setPen(pen(p));
        painter.setBrush(QBrush(toQColor(p.fillColor), brushStyle(p.fillStyle)));
        painter.drawRect(rect);
        break;
    }
    case DrawPrimitive::Kind::Circle:
        painter.setPen(pen(p));
        painter.setBrush(QBrush(toQColor(p.fillColor), brushStyle(p.fillStyle)));
        painter.drawEllipse(p.pixel1, p.pixelRadiusX, p.pixelRadiusY);
        break;
    case DrawPrimitive::Kind::Arc: {
        // Brings the sweep into the range above 0 up to a full turn, counter-clockwise from the
        // start: from 6.0 to 1.0 radians gives -5.0, then about 1.283, or 73.5 degrees. Equal
        // angles give a whole circle.
        double span = std::fmod(p.endAngle - p.startAngle, TwoPi);
        if (span <= 0.0)
            span += TwoPi;
        const QRectF rect(p.pixel1.x() - p.pixelRadiusX, p.pixel1.y() - p.pixelRadiusY, 2 * p.pixelRadiusX,
                          2 * p.pixelRadiusY);
        painter.setPen(pen(p));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        // Starts the path on the arc itself; arcTo alone would first draw a line to it from the
        // path's origin.
        path.arcMoveTo(rect, p.startAngle * 360.0 / TwoPi);
        path.arcTo(rect, p.startAngle * 360.0 / TwoPi, span * 360.0 / TwoPi);
        painter.drawPath(path);
        break;
    }
    case DrawPrimitive::Kind::Point:
        if (p.drawWidth <= 1) {
            painter.setPen(QPen(toQColor(p.color), 1.0));
            painter.drawPoint(p.pixel1);
        } else {
            // A disc without an outline, so that its diameter is exactly drawWidth: 5 gives a
            // radius of 2.5.
            painter.setPen(Qt::NoPen);
            painter.setBrush(toQColor(p.color));
            painter.drawEllipse(p.pixel1, p.drawWidth / 2.0, p.drawWidth / 2.0);
        }
        break;
    case DrawPrimitive::Kind::Text:
        paintText(painter, p, FontMapping::qtFont(p.font), 0.0);
        break;
    case DrawPrimitive::Kind::RotatedText:
        // Here the font is chosen by the cell height in device pixels, not by the font's own size
        // as for plain text.
        paintText(painter, p, FontMapping::qtFontForCellHeight(p.font, p.cellHeightPixels), p.angle);
        break;
    case DrawPrimitive::Kind::Clear:
        // Replaces the raster operation set above, so that clearing gives the plain fill colour
        // even while the draw mode is invert or xor.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(deviceRect, toQColor(p.fillColor));
        break;
    }
    painter.restore();
}

} // namespace plova
