/*
 * Passes a component's line settings to its target as guarded steps, in the order style, width,
 * mode and colour.
 */
#include "PenSettings.h"

#include "platform/DrawTarget.h"
#include "platform/ErrorBox.h"
#include "platform/VbError.h"

namespace plova {

void applyPenSettings(GuardedSteps& guard, DrawTarget* target, qint16 style, float width, double pixelsPerUnit,
                      qint32 color)
{
    auto surface = [target]() -> DrawTarget& {
        if (!target)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        return *target;
    };
    // A width of 0.5 at 4 pixels per unit gives 2 pixels; 0 is kept apart because the product
    // would be no width at all.
    const double pixels = width == 0.0f ? 1.0 : double(width) * pixelsPerUnit;
    if (!guard.step([&] { surface().setDrawStyle(style); }))
        return;
    if (!guard.step([&] { surface().setDrawWidth(pixels); }))
        return;
    if (!guard.step([&] { surface().setDrawMode(DrawMode::CopyPen); }))
        return;
    guard.step([&] { surface().setForeColor(color); });
}

} // namespace plova
