#pragma once

#include "DrawTarget.h"

#include <QColor>

class QPainter;

namespace plova {

// Paints recorded primitives with a QPainter in device pixels: the common drawing of the picture box and the
// printer.
class PrimitivePainter
{
public:
    // 0x00BBGGRR to a Qt colour.
    static QColor toQColor(qint32 color);
    static void paint(QPainter& painter, const DrawPrimitive& primitive, const QRect& deviceRect);
};

} // namespace plova
