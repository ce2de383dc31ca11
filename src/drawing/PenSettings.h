#pragma once

#include <QtGlobal>

namespace plova {

class DrawTarget;
class GuardedSteps;

// The line settings of a drawing component on its target: line style, width (0: one pixel, otherwise
// the width in the component's units times its pixels per unit), copy-pen mode and colour. Each step
// runs guarded, so a failing step shows the component's box; OK goes on to the next, Cancel stops.
// A missing target fails every step like an unset object.
void applyPenSettings(GuardedSteps& guard, DrawTarget* target, qint16 style, float width, double pixelsPerUnit,
                      qint32 color);

} // namespace plova
