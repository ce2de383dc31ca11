/*
 * Runs a command's steps one by one through a shared guard and skips the rest once the command has
 * ended, by Cancel or by a silent error.
 */
#include "PanelCommandSteps.h"

#include "platform/VbError.h"

namespace plova {

PanelCommandSteps::PanelCommandSteps(DialogService& dialogs, const QString& panelText)
    : m_guard(dialogs, ErrorBoxStyle{VbErrorPrefix, panelText, MsgIcon::Warning, MsgButtons::OkCancel})
{}

bool PanelCommandSteps::isSilent(int number)
{
    return number == ErrorNumber::InvalidPropertyValue || number == ErrorNumber::CancelSelected;
}

bool PanelCommandSteps::step(const std::function<void()>& body)
{
    if (ended())
        return false;
    const bool goOn = m_guard.step([&] {
        try {
            body();
        } catch (const VbError& error) {
            if (!isSilent(error.number()))
                throw;
            // The guard sees this step as a success and shows no box, so the end has to be kept
            // here.
            m_ended = true;
        }
    });
    return goOn && !m_ended;
}

bool PanelCommandSteps::must(const std::function<void()>& body)
{
    // step() is also true after a failure answered with OK; only a risen count, say from 0 to 1,
    // shows it.
    const int before = m_guard.failures();
    if (!step(body))
        return false;
    if (m_guard.failures() > before) {
        m_ended = true;
        return false;
    }
    return true;
}

} // namespace plova
