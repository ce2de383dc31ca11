#pragma once

#include "platform/ErrorBox.h"

#include <functional>

namespace plova {

class DialogService;

// The error trap every status-bar command shares: a failure shows "VB-Error: " with its number and
// description under the text of the panel that was clicked, with OK (go on with the next step) and
// Cancel (end the command). Errors 380 and 32755 (a dialog cancelled) end the command silently.
class PanelCommandSteps
{
public:
    PanelCommandSteps(DialogService& dialogs, const QString& panelText);

    // Runs a step; false when the command is to end.
    bool step(const std::function<void()>& body);
    // Runs a step that must succeed for the command to go on: after a failure the command ends,
    // whichever button the box got.
    bool must(const std::function<void()>& body);
    bool ended() const { return m_ended || m_guard.cancelled(); }

    static bool isSilent(int number);

private:
    GuardedSteps m_guard;
    bool m_ended = false;
};

} // namespace plova
