/*
 * Draws the outline as a closed five-point path and, when the flag is 1, a tick over it, with each
 * drawing call run as its own guarded step.
 */
#include "pages/CheckBox.h"

#include "drawing/clsGRAFIK.h"
#include "platform/ErrorBox.h"

namespace plova {

void CHECK(clsGRAFIK& diagram, DialogService& dialogs, float x, float y, qint16 flag)
{
    GuardedSteps g(dialogs, {VbErrorPrefix, QStringLiteral("CHECK")});
    if (!g.step([&] {
            diagram.POLYGON({x, x, x + 3, x + 3, x}, {y, y - 3, y - 3, y, y}, 0, 0, 0, QString(), 0, 0, 0);
        }))
        return;
    if (flag != 1)
        return;
    if (!g.step([&] { diagram.LINIENEINSTELLUNGEN(0, 0.4f, 0); }))
        return;
    // With x = 1 and y = 6 the tick runs from (1, 4.5) to (2, 6) and up to the box's corner at (4,
    // 3).
    if (!g.step([&] { diagram.POLYGON({x, x + 1, x + 3}, {y - 1.5f, y, y - 3}, 0, 0, 0, QString(), 0, 0, 0); }))
        return;
    g.step([&] { diagram.LINIENEINSTELLUNGEN(0, 0, 0); });
}

} // namespace plova
