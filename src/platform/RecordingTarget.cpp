/*
 * Turns a surface size in twips into whole pixels and appends each primitive given to render() to
 * one list, from which the filters copy their matches in drawing order.
 */
#include "RecordingTarget.h"

#include <cmath>

namespace plova {

RecordingTarget::RecordingTarget(TargetKind kind, QSizeF sizeTwips, double pixelsPerInch)
    : m_kind(kind), m_dpi(pixelsPerInch)
{
    setSizeTwips(sizeTwips);
}

void RecordingTarget::setSizeTwips(QSizeF sizeTwips)
{
    m_sizeTwips = sizeTwips;
    // Twips become millimetres, then inches of 25.4 mm, then pixels, rounded to the nearest: the
    // default width of 210 mm at 96 pixels per inch gives 793.7, so 794. m_dpi must be set before
    // this runs.
    m_pixelSize = QSize(static_cast<int>(std::lround(sizeTwips.width() / TwipsPerMillimetre * m_dpi / 25.4)),
                        static_cast<int>(std::lround(sizeTwips.height() / TwipsPerMillimetre * m_dpi / 25.4)));
}

QList<DrawPrimitive> RecordingTarget::primitives(DrawPrimitive::Kind kind) const
{
    QList<DrawPrimitive> result;
    for (const DrawPrimitive& p : m_primitives)
        if (p.kind == kind)
            result.append(p);
    return result;
}

QList<DrawPrimitive> RecordingTarget::texts() const
{
    QList<DrawPrimitive> result;
    for (const DrawPrimitive& p : m_primitives)
        if (p.kind == DrawPrimitive::Kind::Text || p.kind == DrawPrimitive::Kind::RotatedText)
            result.append(p);
    return result;
}

void RecordingTarget::render(const DrawPrimitive& primitive)
{
    m_primitives.append(primitive);
}

} // namespace plova
