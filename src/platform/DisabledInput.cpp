/*
 * Tests whether an event is input to a disabled widget, ruling out non-widgets before the static
 * cast.
 */
#include "DisabledInput.h"

#include <QEvent>
#include <QWidget>

namespace plova {

bool isInputToDisabledWidget(const QObject* watched, const QEvent* event)
{
    if (!watched || !event || !event->isInputEvent() || !watched->isWidgetType())
        return false;
    return !static_cast<const QWidget*>(watched)->isEnabled();
}

} // namespace plova
