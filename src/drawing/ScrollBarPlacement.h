#pragma once

#include <QRectF>

class QScrollBar;

namespace plova {

class DrawTarget;

// The scroll bars that the drawing components size and read lie on a page's picture box; their
// geometry is given in that picture's scale units (millimetres).
namespace ScrollBarPlacement {

// Places the bar at a rectangle in the scale units of the picture it lies on (the target when
// that is a picture box, otherwise the bar's own parent picture).
void place(QScrollBar& bar, DrawTarget* target, double left, double top, double width, double height);
// The bar's rectangle in the scale units of the picture it lies on.
QRectF rect(const QScrollBar& bar);
// Shown or hidden, as the bar's own Visible property (whatever its parent window does).
bool isVisible(const QScrollBar& bar);

} // namespace ScrollBarPlacement

} // namespace plova
