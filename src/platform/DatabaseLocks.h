#pragma once

#include "PrivateDatabase.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

class QSqlQuery;
struct sqlite3;

namespace plova {

class VbError;

// How long a step waits for another program's lock. The start's copy, and the recovery before it,
// wait as long as a program may take for one write (an export of many samples); the save waits for a
// moment only: its user waits with it and can save again. A statement of the program's own
// connections waits as long as the start's copy.
constexpr int CopyWaitMilliseconds = 30000;
constexpr int SaveWaitMilliseconds = 3000;
constexpr int StatementWaitMilliseconds = 30000;
// The chance the start's copy still takes to read after the wait for a writer went by in vain: a
// program that commits back to back keeps a writer out longer than a reader, which needs only a moment
// between two commits; a lock held throughout refuses the copy after it, not after a second full wait.
constexpr int ReadAfterAWaitInVainMilliseconds = 1000;
// The wait of the start's copy and of the recovery before it: CopyWaitMilliseconds unless a test has
// shortened it (0 puts it back).
int copyWaitMilliseconds();
void setCopyWaitMilliseconds(int milliseconds);

// The one wait for another program's lock, for every step that waits and every connection of the
// program's own (only the end's last write, writeAtTheEnd, waits its bounded moment without it: it may
// run after the static destructors, where the register of these waits is gone). While it lives, a
// connection that meets a lock asks for it again every millisecond until the deadline: a program
// committing back to back leaves the file free only for moments, which SQLite's own waits, growing to
// a tenth of a second, miss one after another. The end of the session (EndOfSession) is asked at every try, and
// keepGoing every few hundredths of a second; once the session has ended or keepGoing answers false
// the wait ends at once and stopped() says so, so that every wait hears the end of the session.
//
// A connection of the program's own (Connection) keeps a standing wait for as long as it is open: each
// lock its statements ask for is waited for up to its own deadline, and once the session has ended it
// is not waited for (or only as long as setWaitAfterTheEnd() allows). A wait made for a step on the
// same handle stands in for it while the step runs and puts it back when it goes.
class LockWait
{
public:
    LockWait(sqlite3* db, int milliseconds, std::function<bool()> keepGoing);
    struct Standing
    {
    };
    LockWait(Standing, sqlite3* db, int milliseconds);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    bool stopped() const { return m_stopped; }
    // Throws VbError 0 when the wait was stopped: the caller reports nothing.
    void throwIfStopped() const;
    // For a wait that is no lock request of SQLite's (a checkpoint that has to be asked again): true
    // after a millisecond's pause while the deadline has not passed; throws VbError 0 once keepGoing
    // answers false.
    bool again();

    // A standing wait's deadline for each lock (tests shorten it).
    void setMilliseconds(int milliseconds) { m_milliseconds = milliseconds; }
    // A wait that is only the last moment of one already told (setWhenWaiting) is not told again.
    void tellNothing() { m_tells = false; }
    // A standing wait goes on after the session has ended until `milliseconds` after the end was first
    // heard, within its own deadline: long enough for a last write the end still wants (the hand-over
    // row), well within the time the end may take.
    void setWaitAfterTheEnd(int milliseconds) { m_afterTheEnd = milliseconds; }

    // Called on the waiting thread with the file's path each time a wait for another program's lock
    // begins; for the tests that act once the program is seen waiting. Empty: nothing is called.
    static void setWhenWaiting(std::function<void(const QString& file)> hook);
    // Calls that hook for the database `db` has open; for a wait of SQLite's own that is no LockWait.
    static void tellWaiting(sqlite3* db) noexcept;

private:
    static int busy(void* self, int count) noexcept;
    bool goOn() noexcept;
    void install();

    sqlite3* m_db;
    bool m_standing = false;
    bool m_tells = true;
    int m_milliseconds = 0;
    int m_afterTheEnd = 0;
    QDeadlineTimer m_deadline;
    std::function<bool()> m_keepGoing;
    QElapsedTimer m_sinceAsked;
    bool m_stopped = false;
    // The wait this one stands in for on the handle, put back when this one goes.
    LockWait* m_outer = nullptr;
};

// One wait for another program's lock in a command. While it lives, the statements of the program's
// own connections (their standing waits) wait for a lock until one of them has given up on one. That
// refusal (which file, and whether the other program reads or writes it) is kept for the command's one
// box, and the statement fails with VbError 0, which no box reports, as does every later statement of
// the command that meets a lock, at once: the command stops there and shows the refusal, instead of
// waiting as long again for each further write and reporting each one in a box of its own.
// On the window's thread, where the connections are; scopes may nest, and the outermost one ends it.
class OneLockWait
{
public:
    OneLockWait();
    ~OneLockWait();
    OneLockWait(const OneLockWait&) = delete;
    OneLockWait& operator=(const OneLockWait&) = delete;

    // The refusal with which a statement of the command gave up on another program's lock; nullopt
    // while none has.
    std::optional<VbError> refusal() const;

    // For the connections: a statement was refused after its wait. Inside a command the refusal is
    // kept and the statement fails with VbError 0; outside one it is the statement's own error.
    static VbError giveUp(VbError refusal);
    // Whether the command under way has given up on a lock: nothing more is waited for in it.
    static bool givenUp();
};

// Who keeps a database from being written: another program that writes it (it holds the write lock),
// or one that only reads it (in rollback-journal mode a commit waits for its readers; in WAL mode a
// reader on an older state keeps it from being read whole).
enum class LockHolder
{
    Writer,
    Reader
};
// Asked once, without waiting, through a connection of its own. `callerWrites`: the caller holds the
// write lock itself, so whoever keeps it waiting only reads.
LockHolder lockHolder(const QString& path, bool callerWrites = false);

// What the locked-out step wanted to do with the database.
enum class LockedOut
{
    Copy,
    Write,
    Replace,
    Read
};
// The one text that says which other program keeps a database from this one, in `language` (1 English,
// otherwise German).
QString lockedOutText(const QString& path, LockHolder holder, LockedOut what, int language);
// Whether `error` is such a refusal for the database at `path`, in either language.
bool isLockedOut(const VbError& error, const QString& path);
// Throws 70 with that text in the program's language.
[[noreturn]] void failLockedOut(const QString& path, LockHolder holder, LockedOut what);

// Begins a read transaction on `db` through `query` and takes SQLite's shared lock at once (in WAL mode
// a snapshot that later commits do not change) by a first read: BEGIN alone takes no lock. Another
// program's write is waited for up to `milliseconds` (0: the lock is asked for once, without a wait),
// told as a wait unless `tells` is false; throws VbError 0 when keepGoing stopped the wait.
// False when SQLite refused: query.lastError() says why. The caller ends the transaction.
bool beginReading(const PrivateDatabase& db, QSqlQuery& query, int milliseconds, const std::function<bool()>& keepGoing,
                  bool tells = true);

// Until release() no other program has a write transaction open on the file: it holds the write lock,
// once a writer under way has committed (waited for up to copyWaitMilliseconds()). A reader that
// begins its transaction meanwhile starts after every write that had begun, in every journal mode:
// in WAL mode it would otherwise not wait for the writer and read the state before it. Where the file
// cannot be opened for writing (a folder this user may only read), nobody here writes it either, and
// the gate holds nothing. A writer that keeps its lock past the wait is not waited for further: the
// reader then reads what was committed before that write, where that writer lets it read at all.
//
// Its connection, which may write, stays open until the gate goes: made before the reader's and gone
// after it, it is the last of the process's connections to the file, and as SQLite's last connection
// it takes away the -wal and -shm files that reading a database in WAL mode makes (a connection that
// only reads cannot), unless another program still has the file open.
class WriterGate
{
public:
    WriterGate(const QString& path, const std::function<bool()>& keepGoing);
    ~WriterGate();
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

    // Gives the write lock back; the connection stays open.
    void release();
    // Another program kept its write lock for the whole wait: the lock it holds is waited for no more.
    bool waitedInVain() const { return m_waitedInVain; }

private:
    PrivateDatabase m_db;
    bool m_held = false;
    bool m_waitedInVain = false;
};

} // namespace plova
