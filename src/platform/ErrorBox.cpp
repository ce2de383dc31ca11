/*
 * Runs the steps of an operation and turns a failure into an error box whose answer decides
 * whether the operation goes on. step() catches VbError and standard exceptions and hands them to
 * report() as a VbError, and test() runs its condition through step(). Once report() has set the
 * cancelled flag, nothing here clears it, so later steps return without running.
 */
#include "ErrorBox.h"

#include "DatabaseLocks.h"
#include "EndOfSession.h"

namespace plova {

QString errorBoxText(const ErrorBoxStyle& style, const VbError& error)
{
    return style.prefix + QString::number(error.number()) + QStringLiteral("\r\n") + error.description();
}

bool stoppedByTheEnd(const VbError& error)
{
    return error.number() == ErrorNumber::None && EndOfSession::heard();
}

bool stoppedQuietly(const VbError& error)
{
    return error.number() == ErrorNumber::None && (EndOfSession::heard() || OneLockWait::givenUp());
}

GuardedSteps::GuardedSteps(DialogService& dialogs, ErrorBoxStyle style) : m_dialogs(dialogs), m_style(std::move(style))
{}

bool GuardedSteps::step(const std::function<void()>& body)
{
    if (m_cancelled)
        return false;
    try {
        body();
        return true;
    } catch (const VbError& error) {
        return report(error);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is a std::exception too, so this handler must stand before the general
        // one.
        return report(VbError(ErrorNumber::OutOfMemory));
    } catch (const std::exception& error) {
        // Nothing may escape into the event loop; an unexpected failure still gets the operation's box.
        return report(VbError(ErrorNumber::InternalError, VbError::standardDescription(ErrorNumber::InternalError) +
                                                              QStringLiteral(": ") +
                                                              QString::fromLocal8Bit(error.what())));
    }
}

std::optional<bool> GuardedSteps::test(const std::function<bool()>& condition)
{
    if (m_cancelled)
        return std::nullopt;
    // A test that fails takes the branch it guards once OK is chosen.
    bool outcome = true;
    // When the condition throws, the assignment never happens, so after OK outcome still holds its
    // true.
    if (!step([&] { outcome = condition(); }))
        return std::nullopt;
    return outcome;
}

bool GuardedSteps::report(const VbError& error)
{
    // Checked before the count, so a quiet stop does not raise failures().
    if (stoppedQuietly(error)) {
        m_cancelled = true;
        return false;
    }
    ++m_failures;
    MessageRequest request;
    request.text = errorBoxText(m_style, error);
    request.title = m_style.title;
    request.buttons = m_style.buttons;
    request.icon = m_style.icon;
    const MsgResult answer = m_dialogs.message(request);
    if (answer == MsgResult::Ok || answer == MsgResult::Yes)
        return true;
    m_cancelled = true;
    return false;
}

} // namespace plova
