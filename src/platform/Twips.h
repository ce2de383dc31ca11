#pragma once

#include <QRect>
#include <QWidget>
#include <QtMath>

namespace plova {

// Window geometry is designed in twips (1440 per inch, 56.7 per millimetre); the screen counts pixels.
class Twips
{
public:
    // Horizontal lengths, and lengths whose direction the layout does not tell apart.
    static int toPixels(const QWidget* widget, double twips) { return qRound(twips * dpiX(widget) / 1440.0); }
    static double fromPixels(const QWidget* widget, int pixels) { return pixels * 1440.0 / dpiX(widget); }
    static QRect toPixels(const QWidget* widget, const QRectF& twips)
    {
        return QRect(toPixels(widget, twips.left()), toPixels(widget, twips.top()), toPixels(widget, twips.width()),
                     toPixels(widget, twips.height()));
    }

    // Each axis at its own resolution.
    static int toPixelsX(const QWidget* widget, double twips) { return toPixels(widget, twips); }
    static int toPixelsY(const QWidget* widget, double twips) { return qRound(twips * dpiY(widget) / 1440.0); }
    static double fromPixelsY(const QWidget* widget, int pixels) { return pixels * 1440.0 / dpiY(widget); }
    static QRect rect(const QWidget* widget, double left, double top, double width, double height)
    {
        return QRect(toPixelsX(widget, left), toPixelsY(widget, top), toPixelsX(widget, width),
                     toPixelsY(widget, height));
    }

private:
    static double dpiX(const QWidget* widget) { return widget ? widget->logicalDpiX() : 96.0; }
    static double dpiY(const QWidget* widget) { return widget ? widget->logicalDpiY() : 96.0; }
};

} // namespace plova
