#pragma once

#include <Qt>

namespace plova {

// The mouse pointer of an operation that makes the user wait: the hourglass from construction (or from
// set()) to the end of the scope, whichever way the scope is left; then the pointer from before it.
// Without a GUI application (tool runs, some tests) it does nothing.
class WaitPointer
{
public:
    enum class Start
    {
        Now,  // the hourglass at once
        Later // nothing until set()
    };

    explicit WaitPointer(Start start = Start::Now);
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

    // Shows the shape until restore() or the end of the scope.
    void set(Qt::CursorShape shape = Qt::WaitCursor);
    // The pointer from before; safe to call more than once.
    void restore();

private:
    bool m_set = false;
};

} // namespace plova
