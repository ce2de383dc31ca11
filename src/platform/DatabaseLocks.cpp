/*
 * Waits for locks that other programs hold on SQLite databases, and words the refusal when a wait
 * was in vain. A LockWait becomes the busy handler of its handle and remembers the one it
 * displaced, so waits form a stack per handle; SQLite calls busy() while a lock is taken, and
 * goOn() decides whether to try again. Standing waits also heed the command state that OneLockWait
 * opens and giveUp() fills. beginReading() and WriterGate put a wait of their own around the
 * statements that take the lock.
 */
#include "DatabaseLocks.h"

#include "DatabaseFailure.h"
#include "EndOfSession.h"
#include "LanguageText.h"
#include "VbError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include <sqlite3.h>
#include <unistd.h>

namespace plova {

namespace {

// The wait each handle asks now: the innermost of those made for it. The handles of the threads of
// the whole-file steps are their own; the map is shared.
std::mutex g_waitsMutex;
// A handle has an entry only while a wait stands on it. Hold g_waitsMutex for as long as the
// returned map or an iterator into it is used.
std::map<sqlite3*, LockWait*>& innermostWaits()
{
    static std::map<sqlite3*, LockWait*> waits;
    return waits;
}

// The commands under way (OneLockWait), whether one of their statements gave up on a lock, and its
// refusal (asked on the window's thread only).
int g_commandDepth = 0;
std::atomic<bool> g_commandGaveUp{false};
std::optional<VbError>& commandRefusal()
{
    static std::optional<VbError> refusal;
    return refusal;
}

// Never destroyed: the last write of an end that comes from exit() may still tell it.
std::function<void(const QString&)>& whenWaitingHook()
{
    static auto* const hook = new std::function<void(const QString&)>;
    return *hook;
}

std::atomic<int> g_copyWait{CopyWaitMilliseconds};

} // namespace

int copyWaitMilliseconds()
{
    return g_copyWait;
}

void setCopyWaitMilliseconds(int milliseconds)
{
    g_copyWait = milliseconds > 0 ? milliseconds : CopyWaitMilliseconds;
}

LockWait::LockWait(sqlite3* db, int milliseconds, std::function<bool()> keepGoing)
    : m_db(db), m_milliseconds(milliseconds), m_deadline(milliseconds), m_keepGoing(std::move(keepGoing))
{
    install();
}

LockWait::LockWait(Standing, sqlite3* db, int milliseconds)
    : m_db(db), m_standing(true), m_milliseconds(milliseconds), m_deadline(milliseconds)
{
    install();
}

// SQLite keeps one busy handler per connection and hands it back as a bare pointer, so this object
// must stay at its address until its destructor. Without a handle it is a plain deadline for
// again(), which is why the clock starts before the null check.
void LockWait::install()
{
    m_sinceAsked.start();
    if (!m_db)
        return;
    {
        const std::lock_guard<std::mutex> lock(g_waitsMutex);
        // For a handle not yet in the map, operator[] inserts null, which makes m_outer null: the
        // bottom of the stack.
        LockWait*& innermost = innermostWaits()[m_db];
        m_outer = innermost;
        innermost = this;
    }
    sqlite3_busy_handler(m_db, &LockWait::busy, this);
}

// The handle must still be open here, since SQLite holds a pointer to this object until another
// handler replaces it.
LockWait::~LockWait()
{
    if (!m_db)
        return;
    LockWait* asked = nullptr;
    {
        const std::lock_guard<std::mutex> lock(g_waitsMutex);
        auto& waits = innermostWaits();
        const auto it = waits.find(m_db);
        if (it == waits.end())
            return;
        if (it->second != this) {
            // An inner wait still stands in for this one: it puts back this one's outer wait instead.
            for (LockWait* inner = it->second; inner; inner = inner->m_outer) {
                // With A, B and C stacked and B going first, C's m_outer moves from B to A and C
                // stays the handler; when C goes, it hands the connection to A.
                if (inner->m_outer == this) {
                    inner->m_outer = m_outer;
                    break;
                }
            }
            return;
        }
        asked = m_outer;
        if (asked)
            it->second = asked;
        else
            waits.erase(it);
    }
    // Without an outer wait the handler is cleared, and a statement that meets a lock then fails
    // at once as busy.
    if (asked)
        sqlite3_busy_handler(m_db, &LockWait::busy, asked);
    else
        sqlite3_busy_handler(m_db, nullptr, nullptr);
}

void LockWait::setWhenWaiting(std::function<void(const QString& file)> hook)
{
    whenWaitingHook() = std::move(hook);
}

void LockWait::tellWaiting(sqlite3* db) noexcept
{
    if (const auto& hook = whenWaitingHook()) {
        try {
            hook(QString::fromUtf8(sqlite3_db_filename(db, "main")));
        } catch (...) {
            // A test's hook has nothing to say to SQLite.
        }
    }
}

void LockWait::throwIfStopped() const
{
    if (m_stopped)
        throw VbError(ErrorNumber::None);
}

bool LockWait::again()
{
    // Both an expired deadline and a stop make goOn() false; the throw sorts out the stop, so a
    // false returned from here means that time ran out.
    const bool goingOn = goOn();
    throwIfStopped();
    if (goingOn)
        ::usleep(1000);
    return goingOn;
}

bool LockWait::goOn() noexcept
{
    // Expiry leaves m_stopped alone, so stopped() stays false after a wait that merely ran out of
    // time.
    if (m_stopped || m_deadline.hasExpired())
        return false;
    try {
        // Cheap to ask, and asked at once: a statement that begins to wait after the end waits no more.
        if (EndOfSession::heard() && (!m_standing || EndOfSession::heardFor() >= m_afterTheEnd))
            m_stopped = true;
        // Tries come about a millisecond apart, so keepGoing is asked at roughly every 25th. A
        // lock that clears within 25 ms of the wait's creation never asks it.
        if (!m_stopped && m_keepGoing && m_sinceAsked.elapsed() >= 25) {
            m_sinceAsked.restart();
            m_stopped = !m_keepGoing();
        }
    } catch (...) {
        // Nothing may leave through SQLite; a question that fails ends the wait.
        m_stopped = true;
    }
    return !m_stopped;
}

// SQLite passes how often it has already called for the same lock: 0 marks a new one. Returning 0
// makes the statement fail as busy, 1 makes SQLite try again.
int LockWait::busy(void* self, int count) noexcept
{
    auto& wait = *static_cast<LockWait*>(self);
    // A command that gave up on a lock waits for no other; after the end the end's own rule holds.
    if (count == 0 && wait.m_standing && OneLockWait::givenUp() && !EndOfSession::heard())
        return 0;
    if (count == 0) {
        // A standing wait gives each lock its own deadline.
        if (wait.m_standing) {
            // A step's wait skips this and spends one deadline on all its locks: of 3000 ms, a
            // first lock that took 2000 leaves 1000 for the next. A standing wait has the full
            // time again.
            wait.m_deadline.setRemainingTime(wait.m_milliseconds);
            wait.m_stopped = false;
        }
        if (wait.m_tells)
            tellWaiting(wait.m_db);
    }
    if (!wait.goOn())
        return 0;
    ::usleep(1000);
    return 1;
}

OneLockWait::OneLockWait()
{
    // Only the step from depth 0 to 1 clears the state; a nested scope keeps a refusal already
    // noted and shares it with the outer one.
    if (g_commandDepth++ == 0) {
        g_commandGaveUp = false;
        commandRefusal().reset();
    }
}

OneLockWait::~OneLockWait()
{
    if (--g_commandDepth == 0) {
        g_commandGaveUp = false;
        commandRefusal().reset();
    }
}

std::optional<VbError> OneLockWait::refusal() const
{
    return commandRefusal();
}

VbError OneLockWait::giveUp(VbError refusal)
{
    if (g_commandDepth == 0)
        return refusal;
    // The first refusal is kept and later ones are dropped, as they merely follow from it.
    if (!commandRefusal())
        commandRefusal() = std::move(refusal);
    g_commandGaveUp = true;
    return VbError(ErrorNumber::None);
}

bool OneLockWait::givenUp()
{
    return g_commandGaveUp;
}

// The answer holds for the moment of the probe. With `callerWrites` no probe is made, because it
// would run into the caller's own lock and report a writer.
LockHolder lockHolder(const QString& path, bool callerWrites)
{
    if (callerWrites)
        return LockHolder::Reader;
    PrivateDatabase probe(path, PrivateDatabase::Access::ReadWrite);
    if (probe.isOpen() && !probe.readOnly()) {
        QSqlQuery query(probe.database());
        // BEGIN IMMEDIATE asks for the write lock: if it is granted, no one is writing and a
        // reader must be in the way. Any failure, even to open the file for writing, counts as a
        // writer.
        if (query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            query.exec(QStringLiteral("ROLLBACK"));
            return LockHolder::Reader;
        }
    }
    return LockHolder::Writer;
}

QString lockedOutText(const QString& path, LockHolder holder, LockedOut what, int language)
{
    const QString shown = shownPath(path);
    if (holder == LockHolder::Reader) {
        return germanUnlessEnglish(
                   language,
                   QStringLiteral("The database %1 is held open by another program that is reading it, and cannot "
                                  "be written now. Please try again once that program has finished reading."),
                   QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm gelesen und kann jetzt "
                                  "nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem "
                                  "Lesen fertig ist."))
            .arg(shown);
    }
    // The whole-file steps: what this one cannot do now, in both languages.
    const auto step = [&](const char* english, const char* german) {
        // Both arguments go into one arg() call, so a path that itself contains "%2" is not filled
        // in by the second.
        return germanUnlessEnglish(
                   language,
                   QStringLiteral("The database %1 is being written by another program and cannot be %2 now."),
                   QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben und kann jetzt "
                                  "nicht %2 werden."))
            .arg(shown, germanUnlessEnglish(language, QLatin1String(english), QLatin1String(german)));
    };
    switch (what) {
    case LockedOut::Replace:
        return step("replaced", "ersetzt");
    case LockedOut::Read:
        return step("read", "gelesen");
    case LockedOut::Copy:
        return step("copied", "kopiert");
    case LockedOut::Write:
        break;
    }
    return germanUnlessEnglish(language,
                               QStringLiteral("The database %1 is being written by another program and cannot be "
                                              "written now. Please try again once that program has finished writing."),
                               QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben und "
                                              "kann jetzt nicht beschrieben werden. Bitte erneut versuchen, sobald das "
                                              "Programm mit dem Schreiben fertig ist."))
        .arg(shown);
}

// Recognises a refusal by its wording, also inside a longer description. A new holder, step or
// language has to join these loops, or its text goes unrecognised.
bool isLockedOut(const VbError& error, const QString& path)
{
    for (const LockHolder holder : {LockHolder::Writer, LockHolder::Reader})
        for (const LockedOut what : {LockedOut::Copy, LockedOut::Write, LockedOut::Replace, LockedOut::Read})
            for (const int language : {1, 3})
                if (error.description().contains(lockedOutText(path, holder, what, language)))
                    return true;
    return false;
}

void failLockedOut(const QString& path, LockHolder holder, LockedOut what)
{
    throw VbError(ErrorNumber::PermissionDenied, lockedOutText(path, holder, what, programLanguage()));
}

bool beginReading(const PrivateDatabase& db, QSqlQuery& query, int milliseconds, const std::function<bool()>& keepGoing,
                  bool tells)
{
    // Declared outside the block so that the wait covers both statements below. With 0
    // milliseconds none is made, and the handle's present handler stays in force.
    std::optional<LockWait> wait;
    if (milliseconds > 0) {
        wait.emplace(db.handle(), milliseconds, keepGoing);
        if (!tells)
            wait->tellNothing();
    }
    // If BEGIN succeeds and the SELECT is refused, the transaction is still open when false is
    // returned.
    const bool begun =
        query.exec(QStringLiteral("BEGIN")) && query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (!begun && wait)
        wait->throwIfStopped();
    return begun;
}

WriterGate::WriterGate(const QString& path, const std::function<bool()>& keepGoing)
    : m_db(path, PrivateDatabase::Access::ReadWrite)
{
    // Leaving here keeps both flags false: nothing is held, and waitedInVain() does not claim a
    // wait.
    if (!m_db.isOpen() || m_db.readOnly() || !QFileInfo(path).isWritable())
        return;
    const LockWait wait(m_db.handle(), copyWaitMilliseconds(), keepGoing);
    QSqlQuery begin(m_db.database());
    m_held = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // A stopped wait has made BEGIN fail, so no lock is left behind when the constructor throws
    // here and ~WriterGate() does not run.
    wait.throwIfStopped();
    // Only a busy error counts as a wait in vain; after any other failure the gate just holds
    // nothing.
    m_waitedInVain = !m_held && isBusy(begin.lastError().nativeErrorCode().toInt());
}

WriterGate::~WriterGate()
{
    release();
}

// Nothing was written under the lock, so ROLLBACK loses nothing. Clearing m_held makes a second
// call, such as the destructor's, do nothing.
void WriterGate::release()
{
    if (m_held)
        QSqlQuery(m_db.database()).exec(QStringLiteral("ROLLBACK"));
    m_held = false;
}

} // namespace plova
