#pragma once

#include "DrawTarget.h"

namespace plova {

// A surface that keeps every primitive drawn on it, in its scale units (millimetres), for tests.
class RecordingTarget : public DrawTarget
{
public:
    // A surface of the given kind and size in twips (A4 by default) on a device of the given resolution.
    explicit RecordingTarget(TargetKind kind = TargetKind::PictureBox,
                             QSizeF sizeTwips = QSizeF(210.0 * TwipsPerMillimetre, 297.0 * TwipsPerMillimetre),
                             double pixelsPerInch = 96.0);

    TargetKind kind() const override { return m_kind; }
    double widthTwips() const override { return m_sizeTwips.width(); }
    double heightTwips() const override { return m_sizeTwips.height(); }
    QSize pixelSize() const override { return m_pixelSize; }
    double pixelsPerInchX() const override { return m_dpi; }
    double pixelsPerInchY() const override { return m_dpi; }

    // Resizes the surface, as a picture box whose width a page sets anew.
    void setSizeTwips(QSizeF sizeTwips);

    const QList<DrawPrimitive>& primitives() const { return m_primitives; }
    QList<DrawPrimitive> primitives(DrawPrimitive::Kind kind) const;
    // Both kinds of text, in drawing order.
    QList<DrawPrimitive> texts() const;
    void clearRecording() { m_primitives.clear(); }

protected:
    void render(const DrawPrimitive& primitive) override;

private:
    TargetKind m_kind;
    QSizeF m_sizeTwips;
    double m_dpi;
    QSize m_pixelSize;
    QList<DrawPrimitive> m_primitives;
};

} // namespace plova
