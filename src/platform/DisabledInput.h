#pragma once

class QEvent;
class QObject;

namespace plova {

// Whether an event is input (a key, the mouse, the wheel, a touch) for a widget that is disabled,
// itself or with the window that holds it. Qt hands such input to the event filters first and the
// widget then ignores it; a filter that acts for the widget must ignore it the same way, or a click
// while a command keeps every window disabled would run the program's code in the middle of it.
bool isInputToDisabledWidget(const QObject* watched, const QEvent* event);

} // namespace plova
