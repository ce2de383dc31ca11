#pragma once

#include <QWidget>
#include <QtMath>

namespace plova {

// Window geometry is designed in twips (1440 per inch, 56.7 per millimetre); the screen counts pixels.
class Twips
{
public:
    static int toPixels(const QWidget* widget, double twips) { return qRound(twips * dpi(widget) / 1440.0); }
    static double fromPixels(const QWidget* widget, int pixels) { return pixels * 1440.0 / dpi(widget); }
    static QRect toPixels(const QWidget* widget, const QRectF& twips)
    {
        return QRect(toPixels(widget, twips.left()), toPixels(widget, twips.top()), toPixels(widget, twips.width()),
                     toPixels(widget, twips.height()));
    }

private:
    static double dpi(const QWidget* widget) { return widget ? widget->logicalDpiX() : 96.0; }
};

} // namespace plova
