#pragma once

#include "platform/DrawTarget.h"

#include <QPointF>

namespace plova {

// The point marks of diagrams, markup texts and tables, about 1.5 mm across, in the surface's fore colour.
class PointSymbol
{
public:
    // Mark 0 to 6 about centre (millimetres): cross, filled square, square, filled circle, circle, triangle,
    // cross with a plus. Other numbers draw nothing. After the filled circle the fill is transparent again,
    // in fillColorAfter.
    static void draw(DrawTarget& target, int symbol, QPointF centre, qint32 fillColorAfter);
};

} // namespace plova
