#pragma once

namespace plova {

class clsGRAFIK;

// A straight rule of a page table in the diagram's world coordinates: a two-point polyline without point
// symbols, numbers, label or arrow, in the diagram's line settings.
void drawTableRule(clsGRAFIK& diagram, float x1, float y1, float x2, float y2);

} // namespace plova
