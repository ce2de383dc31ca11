#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>

struct sqlite3;

namespace plova {

// While it lives, a connection that meets another program's lock asks for it again every
// millisecond until the deadline. A program committing back to back leaves the file free of its
// lock only for moments, which SQLite's own waits, growing to a tenth of a second, can miss one
// after another. keepGoing, when given, is asked every few hundredths of a second meanwhile; when it
// answers false the wait ends as at the deadline, and stopped() says so. It takes the connection's
// busy handler and leaves it with none.
class LockPolling
{
public:
    LockPolling(sqlite3* db, int milliseconds, std::function<bool()> keepGoing = {});
    ~LockPolling();
    LockPolling(const LockPolling&) = delete;
    LockPolling& operator=(const LockPolling&) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int again(void* self, int) noexcept;

    sqlite3* m_db;
    QDeadlineTimer m_deadline;
    std::function<bool()> m_keepGoing;
    QElapsedTimer m_sinceAsked;
    bool m_stopped = false;
};

} // namespace plova
