#pragma once

#include "DialogService.h"
#include "VbError.h"

#include <functional>
#include <optional>

namespace plova {

// The prefixes of the error boxes: "VB-Error: " in the windows, the data objects, the header and footer
// and the grid editor; "VB-Fehler: " in the diagram object, the input form and the evaluation entry.
// A few boxes spell theirs otherwise (no blank, no colon) and keep that text where they are made.
inline const QString VbErrorPrefix = QStringLiteral("VB-Error: ");
inline const QString VbFehlerPrefix = QStringLiteral("VB-Fehler: ");

// How an operation's error box looks: prefix + number + CR LF + description, OK and Cancel,
// the warning icon, under the title.
struct ErrorBoxStyle
{
    QString prefix = VbErrorPrefix;
    QString title;
    MsgIcon icon = MsgIcon::Warning;
    MsgButtons buttons = MsgButtons::OkCancel;
};

// The text an error box shows.
QString errorBoxText(const ErrorBoxStyle& style, const VbError& error);

// A step the end of the session stopped (VbError 0 once the session has ended, EndOfSession): nobody is
// left to read a box about it.
bool stoppedByTheEnd(const VbError& error);
// A step stopped with nothing left to say (VbError 0): the end of the session stopped it, or the command
// it belongs to has given up on another program's lock, which the command's one box says (OneLockWait).
bool stoppedQuietly(const VbError& error);

// Runs an operation's guarded steps. A step that fails shows the error box: OK goes on with the
// next step, Cancel leaves the operation (every later step() / test() call does nothing and
// returns "cancelled"). A failed test goes on, after OK, into the branch the test guards. A step
// stopped quietly (stoppedQuietly) shows no box and leaves the operation as Cancel does.
//
//     GuardedSteps g(dialogs, {VbErrorPrefix, "PLOVA"});
//     if (!g.step([&] { ... })) return false;
//     auto missing = g.test([&] { return rs.atEnd(); });
//     if (!missing) return false;           // cancelled
//     if (*missing) { ... }                 // also taken when the test itself failed and OK was pressed
class GuardedSteps
{
public:
    GuardedSteps(DialogService& dialogs, ErrorBoxStyle style);

    // true: go on (the step ran or failed and OK was chosen); false: cancelled.
    bool step(const std::function<void()>& body);
    // The test's outcome; true when it failed and OK was chosen; nullopt when cancelled.
    std::optional<bool> test(const std::function<bool()>& condition);

    bool cancelled() const { return m_cancelled; }
    // Number of failures shown so far.
    int failures() const { return m_failures; }
    // Shows the box for an error caught elsewhere; returns false on Cancel.
    bool report(const VbError& error);

private:
    DialogService& m_dialogs;
    ErrorBoxStyle m_style;
    bool m_cancelled = false;
    int m_failures = 0;
};

} // namespace plova
