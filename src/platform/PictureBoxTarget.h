#pragma once

#include "DrawTarget.h"

#include <QImage>
#include <QWidget>

namespace plova {

// A picture box: a widget that keeps everything drawn on it in an image, so that it survives repaints and
// can be copied or saved. Its geometry is given in twips, its children (scroll bars) are placed in its own
// scale units.
class PictureBoxTarget : public QWidget, public DrawTarget
{
    Q_OBJECT

public:
    explicit PictureBoxTarget(QWidget* parent = nullptr);

    TargetKind kind() const override { return TargetKind::PictureBox; }
    double widthTwips() const override { return m_widthTwips; }
    double heightTwips() const override { return m_heightTwips; }
    QSize pixelSize() const override { return m_image.size(); }
    double pixelsPerInchX() const override { return m_dpiX; }
    double pixelsPerInchY() const override { return m_dpiY; }

    // Position and size in twips within the parent.
    void setGeometryTwips(double left, double top, double width, double height);
    double leftTwips() const;
    double topTwips() const;

    // Places a child widget (a scroll bar) at a rectangle given in this picture's current scale units.
    void placeChild(QWidget* child, double left, double top, double width, double height);
    // The child's rectangle in this picture's current scale units.
    QRectF childRect(const QWidget* child) const;

    // What is drawn, as the picture keeps it.
    const QImage& image() const { return m_image; }

protected:
    void render(const DrawPrimitive& primitive) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeImage(QSize size);

    QImage m_image;
    // What lay beyond the picture's edges when it last shrank: a window that is briefly made small (as a
    // child window is on its way to being shown maximised) gets its drawing back when it grows again.
    QImage m_beyond;
    double m_dpiX = 96.0;
    double m_dpiY = 96.0;
    double m_widthTwips = 0.0;
    double m_heightTwips = 0.0;
};

} // namespace plova
