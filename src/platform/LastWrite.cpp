#include "LastWrite.h"

#include "DatabaseLocks.h"

#include <QDeadlineTimer>

#include <sqlite3.h>
#include <unistd.h>

namespace plova {

namespace {

// Asks for the lock again every millisecond until the deadline, as every wait of the program does; no
// question whether to go on: the end that writes is the end.
struct LastWait
{
    QDeadlineTimer deadline;

    static int busy(void* self, int count) noexcept
    {
        auto* db = static_cast<LastWait*>(self);
        if (count == 0)
            LockWait::tellWaiting(db->handle);
        if (db->deadline.hasExpired())
            return 0;
        ::usleep(1000);
        return 1;
    }
    sqlite3* handle = nullptr;
};

} // namespace

bool writeAtTheEnd(const QByteArray& file, const char* sql, std::initializer_list<QByteArray> texts,
                   int waitMilliseconds)
{
    sqlite3* db = nullptr;
    // Never created: a file that is not there any more is not written.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    LastWait wait{QDeadlineTimer(waitMilliseconds), db};
    sqlite3_busy_handler(db, &LastWait::busy, &wait);
    sqlite3_stmt* statement = nullptr;
    bool ran = false;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        int index = 0;
        bool bound = true;
        for (const QByteArray& text : texts)
            bound = bound && sqlite3_bind_text(statement, ++index, text.constData(), int(text.size()),
                                               SQLITE_TRANSIENT) == SQLITE_OK;
        ran = bound && sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ran;
}

} // namespace plova
