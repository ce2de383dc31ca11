/*
 * Passes a line's two end points to the diagram as separate x and y lists.
 */
#include "pages/TableRule.h"

#include "drawing/clsGRAFIK.h"

namespace plova {

void drawTableRule(clsGRAFIK& diagram, float x1, float y1, float x2, float y2)
{
    diagram.POLYGON({x1, x2}, {y1, y2}, 0, 0, 0, QString(), 0, 0, 0);
}

} // namespace plova
