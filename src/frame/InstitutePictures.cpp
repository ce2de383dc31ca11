/*
 * Paints three pictures with QPainter, each on a new image of the requested size. The methods
 * share no state; each takes its canvas from blank() and places its shapes by fractions of width
 * and height, so the picture scales with the request. Lower limits keep lines and letters drawable
 * at small sizes. Painting order matters throughout, because later shapes cover earlier ones.
 */
#include "InstitutePictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace plova {

namespace {

QImage blank(const QSize& size)
{
    // A side of zero would give a null image, on which a painter cannot start, so 0 x 40 becomes 1
    // x 40. The fill is needed because a new QImage holds uninitialised pixels.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Soil layers in a circle: the institute's sign.
void drawLayers(QPainter& p, const QRectF& box)
{
    const QColor layers[] = {QColor(0x6b, 0x8e, 0x23), QColor(0x8b, 0x5a, 0x2b), QColor(0xc8, 0xa0, 0x5a),
                             QColor(0x9c, 0x7a, 0x54), QColor(0x5e, 0x4b, 0x3c)};
    QPainterPath circle;
    circle.addEllipse(box);
    p.save();
    p.setClipPath(circle);
    const double band = box.height() / 5.0;
    // Each wave is filled from its upper edge down to the bottom of the box, and the next one
    // paints over its lower part. Neighbouring layers thus meet without gaps, though their edges
    // are curved. With a box 100 high a band is 20, and layer 2 begins at 40 + 4 = 44 on the left
    // edge.
    for (int i = 0; i < 5; ++i) {
        QPainterPath wave;
        const double top = box.top() + i * band;
        wave.moveTo(box.left(), top + band * 0.2);
        wave.cubicTo(box.left() + box.width() * 0.33, top - band * 0.25, box.left() + box.width() * 0.66,
                     top + band * 0.6, box.right(), top + band * 0.1);
        wave.lineTo(box.right(), box.bottom());
        wave.lineTo(box.left(), box.bottom());
        wave.closeSubpath();
        p.fillPath(wave, layers[i]);
    }
    p.restore();
    // Drawn after restore() has removed the clip, which would cut off the outer half of the line.
    p.setPen(QPen(QColor(0x30, 0x24, 0x18), qMax(1.0, box.width() / 40.0)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
}

} // namespace

QImage InstitutePictures::logo(const QSize& size)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(image.width(), image.height());
    // The largest centred square, less 5 % on each side to leave room for the outline. For 200 x
    // 100 the side is 100, and the box starts at (55, 5) and measures 90 x 90.
    const QRectF box((image.width() - side) / 2.0 + side * 0.05, (image.height() - side) / 2.0 + side * 0.05,
                     side * 0.9, side * 0.9);
    drawLayers(p, box);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setBold(true);
    // A size in pixels ties the letter to the image and not to the screen's resolution. Below a
    // side of 3 the product truncates to 0, which Qt does not accept, hence the minimum of 1.
    font.setPixelSize(qMax(1, int(side * 0.45)));
    p.setFont(font);
    p.setPen(QColor(0xff, 0xfa, 0xf0));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
    return image;
}

QImage InstitutePictures::diagram(const QSize& size)
{
    QImage image = blank(size);
    // Replaces the transparent ground, so this picture is opaque.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width();
    const double h = image.height();
    // Leaves 10 % free on the left and 14 % at the bottom for the axis titles.
    const QRectF frame(w * 0.1, h * 0.08, w * 0.84, h * 0.78);

    // Semi-logarithmic grid: grain size 0.002 mm to 60 mm over five decades.
    p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1));
    for (int decade = 0; decade < 5; ++decade) {
        for (int k = 1; k < 10; ++k) {
            // Decade 2 with k = 5 lies at (2 + 0.699) / 5, about 54 % of the width. k stops at 9
            // because 10 would repeat the next decade's first line; the frame closes the right
            // edge.
            const double x = frame.left() + frame.width() * (decade + std::log10(double(k))) / 5.0;
            p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        }
    }
    for (int i = 1; i < 10; ++i) {
        const double y = frame.top() + frame.height() * i / 10.0;
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(frame);

    // Two passing curves, a silty sand and a sandy gravel.
    auto curve = [&](double middle, double spread, const QColor& colour) {
        QPainterPath path;
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            // A logistic curve: 50 % at t = middle, about 73 % one spread to the right and 27 %
            // one spread to the left. A smaller spread makes it steeper. The height is subtracted
            // from the bottom because y grows downwards.
            const double passing = 1.0 / (1.0 + std::exp(-(t - middle) / spread));
            const QPointF point(frame.left() + frame.width() * t, frame.bottom() - frame.height() * passing);
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(colour, qMax(1.5, w / 150.0)));
        p.drawPath(path);
    };
    curve(0.45, 0.08, QColor(0x1f, 0x4e, 0x9a));
    curve(0.72, 0.06, QColor(0xb0, 0x30, 0x20));

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qMax(6, int(h * 0.06)));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(frame.left(), frame.bottom() + 2, frame.width(), h - frame.bottom() - 2), Qt::AlignCenter,
               QStringLiteral("Korndurchmesser d [mm]"));
    p.save();
    // The origin moves to the centre of the title before the turn. After -90 degrees the local x
    // axis points up the image, so the text rectangle is as wide as the frame is high.
    p.translate(w * 0.05, frame.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-frame.height() / 2, -h * 0.04, frame.height(), h * 0.08), Qt::AlignCenter,
               QStringLiteral("Siebdurchgang [%]"));
    p.restore();
    return image;
}

QImage InstitutePictures::icon(const QSize& size)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width();
    const double h = image.height();
    // A soil sample in its cylinder, layers visible through the glass.
    const QRectF body(w * 0.22, h * 0.14, w * 0.56, h * 0.74);
    // Runs from left to right with the lightest tone in the middle, which makes the flat rectangle
    // look round.
    QLinearGradient glass(body.topLeft(), body.topRight());
    glass.setColorAt(0.0, QColor(0x8b, 0x5a, 0x2b));
    glass.setColorAt(0.5, QColor(0xc8, 0xa0, 0x5a));
    glass.setColorAt(1.0, QColor(0x6b, 0x45, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRect(body);
    p.setPen(QPen(QColor(0x40, 0x30, 0x20), qMax(1.0, w / 32.0)));
    for (int i = 1; i < 3; ++i) {
        const double y = body.top() + body.height() * i / 3.0;
        p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
    }
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    // Centred on the upper edge of the body: it starts 0.06 h above it and is 0.12 h high.
    p.drawEllipse(QRectF(body.left(), body.top() - h * 0.06, body.width(), h * 0.12));
    // The brush must be off, or the closing outline would fill over the layers and the ellipse.
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    return image;
}

} // namespace plova
