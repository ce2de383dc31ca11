/*
 * Installs a SQLite busy handler for the object's lifetime, which sleeps a millisecond between
 * tries until the deadline passes or keepGoing declines; the object must be gone before its
 * connection is closed.
 */
#include "LockPolling.h"

#include <unistd.h>

#include <sqlite3.h>

namespace plova {

LockPolling::LockPolling(sqlite3* db, int milliseconds, std::function<bool()> keepGoing)
    : m_db(db), m_deadline(milliseconds), m_keepGoing(std::move(keepGoing))
{
    m_sinceAsked.start();
    if (m_db)
        sqlite3_busy_handler(m_db, &LockPolling::again, this);
}

LockPolling::~LockPolling()
{
    if (m_db)
        sqlite3_busy_handler(m_db, nullptr, nullptr);
}

int LockPolling::again(void* self, int) noexcept
{
    auto& polling = *static_cast<LockPolling*>(self);
    // Zero makes SQLite give up with SQLITE_BUSY. After a refusal m_stopped stays set, so later
    // locks fail at once without another question.
    if (polling.m_stopped || polling.m_deadline.hasExpired())
        return 0;
    if (polling.m_keepGoing && polling.m_sinceAsked.elapsed() >= 25) {
        polling.m_sinceAsked.restart();
        try {
            polling.m_stopped = !polling.m_keepGoing();
        } catch (...) {
            // Nothing may leave through SQLite; a question that fails ends the wait.
            polling.m_stopped = true;
        }
        if (polling.m_stopped)
            return 0;
    }
    ::usleep(1000);
    return 1;
}

} // namespace plova
