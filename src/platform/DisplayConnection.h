#pragma once

namespace plova {

// The program's connection to its display, the X server. When it breaks (the X server goes away
// with a logout, a remote session is dropped), Qt ends the process at its next look at the
// connection, with exit() from inside the event processing, wherever the program's code asked for
// that: the program must see it first and hand no more events to Qt.
class DisplayConnection
{
public:
    // Whether the connection the program's windows use is gone; false where there is none (offscreen,
    // or a platform that is no X server).
    static bool lost();
};

} // namespace plova
