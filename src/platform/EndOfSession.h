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
    // A terminate, hang-up or interrupt signal has arrived. Only a store into a lock-free atomic: the
    // signal handler calls it.
    static void signalArrived() noexcept;
    // The program has begun to end the session (frmMAIN::endSession, the end without a display): also
    // an end no signal marked, the session manager's request or a close request while an operation
    // runs.
    static void begin();
    // Whether the session has ended: a signal arrived, the program ends it, or the display connection
    // the windows use is gone (asked on the window's thread only, where Qt keeps it).
    static bool heard();
    // How many milliseconds ago heard() first answered true; -1 while it has not.
    static qint64 heardFor();
    // The handlers of the session are gone (the main window that made them went): a later session of
    // the process starts with nothing heard.
    static void forget();
};

} // namespace plova
