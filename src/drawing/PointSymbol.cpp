/*
 * Draws a numbered mark on a target, built from lines, boxes and circles at fixed offsets from the
 * centre.
 */
#include "PointSymbol.h"

namespace plova {

void PointSymbol::draw(DrawTarget& target, int symbol, QPointF c, qint32 fillColorAfter)
{
    auto cross = [&] {
        target.line(c, c + QPointF(-0.75, -0.75));
        target.line(c, c + QPointF(-0.75, 0.75));
        target.line(c, c + QPointF(0.75, -0.75));
        target.line(c, c + QPointF(0.75, 0.75));
    };
    switch (symbol) {
    case 0:
        cross();
        break;
    case 1:
        // Starting half a unit before the centre and spanning 1 by 1 keeps the square centred.
        target.lineBy(c - QPointF(0.5, 0.5), QPointF(1, 1), std::nullopt, DrawTarget::Shape::FilledBox);
        break;
    case 2:
        target.lineBy(c - QPointF(0.5, 0.5), QPointF(1, 1), std::nullopt, DrawTarget::Shape::Box);
        break;
    case 3:
        target.setFillColor(target.foreColor());
        target.setFillStyle(FillStyle::Solid);
        target.circle(c, 0.7);
        target.setFillStyle(FillStyle::Transparent);
        target.setFillColor(fillColorAfter);
        break;
    case 4:
        // Sets no fill of its own, so the target's current fill style applies.
        target.circle(c, 0.7);
        break;
    case 5:
        // The three offsets add up to zero, so the outline closes: (-0.7, 0.33), (0.7, 0.33), (0,
        // -0.67) and back.
        target.lineBy(c + QPointF(-0.7, 0.33), QPointF(1.4, 0));
        target.lineToBy(QPointF(-0.7, -1));
        target.lineToBy(QPointF(-0.7, 1));
        break;
    case 6:
        cross();
        target.lineBy(c - QPointF(0.75, 0), QPointF(1.5, 0));
        target.lineBy(c - QPointF(0, 0.75), QPointF(0, 1.5));
        break;
    default:
        break;
    }
}

} // namespace plova
