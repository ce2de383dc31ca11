/*
 * Keeps a widget's drawing in an image: render paints each primitive into it and asks for a
 * repaint, and paintEvent only copies it to the screen. The size is held both in image pixels and
 * in twips; setGeometryTwips and resizeEvent update the two together, with resizeImage carrying
 * the old drawing over.
 */
#include "PictureBoxTarget.h"

#include "PrimitivePainter.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace plova {

namespace {

int twipsToPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(twips / TwipsPerMillimetre * dpi / 25.4));
}

// Undoes twipsToPixels only up to its rounding: at 96 dpi, 3402 twips (60 mm) become 227 pixels,
// which read back as about 3405 twips.
double pixelsToTwips(int pixels, double dpi)
{
    return pixels * 25.4 / dpi * TwipsPerMillimetre;
}

} // namespace

PictureBoxTarget::PictureBoxTarget(QWidget* parent) : QWidget(parent)
{
    m_dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    m_dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeImage(size());
    m_widthTwips = pixelsToTwips(width(), m_dpiX);
    m_heightTwips = pixelsToTwips(height(), m_dpiY);
}

void PictureBoxTarget::setGeometryTwips(double left, double top, double width, double height)
{
    const int w = twipsToPixels(width, m_dpiX);
    const int h = twipsToPixels(height, m_dpiY);
    setGeometry(twipsToPixels(left, m_dpiX), twipsToPixels(top, m_dpiY), w, h);
    resizeImage(QSize(w, h));
    // Kept as given, so that a picture 3402 twips wide stays 60 mm wide.
    m_widthTwips = width;
    m_heightTwips = height;
}

double PictureBoxTarget::leftTwips() const
{
    return pixelsToTwips(x(), m_dpiX);
}

double PictureBoxTarget::topTwips() const
{
    return pixelsToTwips(y(), m_dpiY);
}

void PictureBoxTarget::placeChild(QWidget* child, double left, double top, double width, double height)
{
    if (!child)
        return;
    const QPointF topLeft = toPixels({left, top});
    const QPointF bottomRight = toPixels({left + width, top + height});
    child->setGeometry(QRectF(topLeft, bottomRight).normalized().toRect());
}

QRectF PictureBoxTarget::childRect(const QWidget* child) const
{
    if (!child)
        return {};
    const QRect g = child->geometry();
    // The far corner is x + width, since QRect::bottomRight() lies one pixel inside: from x 10 and
    // width 5 it would give 14, not 15.
    return QRectF(fromPixels(g.topLeft()), fromPixels(QPointF(g.x() + g.width(), g.y() + g.height())));
}

void PictureBoxTarget::render(const DrawPrimitive& primitive)
{
    if (m_image.isNull())
        return;
    // Without this, a later growth would bring back drawing from before the clear.
    if (primitive.kind == DrawPrimitive::Kind::Clear)
        m_beyond = QImage();
    {
        QPainter painter(&m_image);
        PrimitivePainter::paint(painter, primitive, m_image.rect());
    }
    update();
}

void PictureBoxTarget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void PictureBoxTarget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // After setGeometryTwips on a hidden widget this event comes late, with the image already at
    // its size; returning here keeps the exact twips from being overwritten by rounded ones.
    if (event->size() == m_image.size())
        return;
    resizeImage(event->size());
    m_widthTwips = pixelsToTwips(event->size().width(), m_dpiX);
    m_heightTwips = pixelsToTwips(event->size().height(), m_dpiY);
}

void PictureBoxTarget::resizeImage(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (size == m_image.size())
        return;
    const auto blank = [this](QSize imageSize) {
        QImage image(imageSize, QImage::Format_RGB32);
        // The image carries the widget's density, so that text laid out for it is measured at the
        // same dpi.
        image.setDotsPerMeterX(qRound(m_dpiX / 0.0254));
        image.setDotsPerMeterY(qRound(m_dpiY / 0.0254));
        image.fill(PrimitivePainter::toQColor(backColor()));
        return image;
    };
    // Everything the picture holds: what it kept beyond its edges, under what it shows now.
    QImage whole = m_image;
    if (!m_beyond.isNull() && !m_image.isNull()) {
        whole = blank(m_beyond.size().expandedTo(m_image.size()));
        QPainter painter(&whole);
        painter.drawImage(0, 0, m_beyond);
        painter.drawImage(0, 0, m_image);
    }
    QImage image = blank(size);
    if (!whole.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, whole);
    }
    m_image = image;
    // From 400x300 down to 100x80, the whole 400x300 is kept; growing to 200x150 still cuts it, so
    // it stays, and at 400x300 everything shows again and the copy is dropped.
    const bool cut = !whole.isNull() && (whole.width() > size.width() || whole.height() > size.height());
    m_beyond = cut ? whole : QImage();
}

} // namespace plova
