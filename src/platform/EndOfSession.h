#pragma once

#include <QtGlobal>

namespace plova {

// The end of the session as every wait of the program hears it, a wait inside SQLite included. While
// the window's thread waits in a statement for another program's lock, no event reaches the program:
// the signal that ends it, the display going away and the program's own decision to end leave their
// mark here, where the wait asks.
class EndOfSession
{
public:
    // A terminate, hang-up or interrupt signal has arrived. Only stores into lock-free atomics and a
    // write(): the signal handler calls it.
    static void signalArrived() noexcept;
    // The program has begun to end the session (frmMAIN::endSession, the end without a display): also
    // an end no signal marked, the session manager's request or a close request while an operation
    // runs.
    static void begin();
    // Whether the session has ended: a signal arrived, the program ends it, or the display connection
    // the windows use is gone (asked on the window's thread only, where Qt keeps it).
    static bool heard();
    // How many milliseconds ago the end was first heard (a signal arrived, or heard() first answered
    // true); -1 while it has not been.
    static qint64 heardFor();
    // The handlers of the session are gone (the main window that made them went): a later session of
    // the process starts with nothing heard.
    static void forget();

    // How long an end may take at most, from the first request on.
    static constexpr qint64 BoundMilliseconds = 2700;
    // From now on, for the rest of the process, no end of the session outlasts BoundMilliseconds
    // after it was first heard: whatever the program's own end has not finished by then (a statement
    // that does not return, a wait nobody bounded), the process ends there with status 0, from a thread
    // of its own. Its files are then as after a run that was killed, which the next start and the frame
    // program handle: the working copy kept, the hand-over row maybe still this program's, a journal
    // beside a database SQLite was writing, which its next reader plays back. Only the temporary copies
    // of this run go first. `lastWords`, when given, runs right before the end, on that thread. Once
    // per process: the program's main() calls it, tests that build several windows do not.
    static void boundTheEnd(void (*lastWords)() = nullptr);
};

} // namespace plova
