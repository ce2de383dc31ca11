#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtMath>

namespace plova::twips {

// The small dialogs are laid out in twips (1440 per inch, 56.7 per millimetre) as designed; the
// screen's logical resolution turns them into pixels once, here.
inline int toPixelsX(const QWidget* widget, double twips)
{
    return qRound(twips * widget->logicalDpiX() / 1440.0);
}

inline int toPixelsY(const QWidget* widget, double twips)
{
    return qRound(twips * widget->logicalDpiY() / 1440.0);
}

inline double fromPixelsX(const QWidget* widget, int pixels)
{
    return pixels * 1440.0 / widget->logicalDpiX();
}

inline double fromPixelsY(const QWidget* widget, int pixels)
{
    return pixels * 1440.0 / widget->logicalDpiY();
}

inline QRect rect(const QWidget* widget, double left, double top, double width, double height)
{
    return QRect(toPixelsX(widget, left), toPixelsY(widget, top), toPixelsX(widget, width), toPixelsY(widget, height));
}

// "Arial" of the design is shown in the metric-compatible Liberation Sans.
inline QFont arial(double pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace plova::twips
