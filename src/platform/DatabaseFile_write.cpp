// The save's write: a checked private copy into the live project database.

#include "DatabaseFile.h"

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseLocks.h"
#include "DatabaseSteps.h"
#include "LanguageText.h"
#include "PrivateCopy.h"
#include "PrivateDatabase.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace plova {

namespace {

// Pages a step of the write writes before it asks whether to go on.
constexpr int BackupStepPages = 2048;

// How one attempt at writing into the live target ended.
struct Attempt
{
    enum class Kind
    {
        Done,     // written, or looked at and not written (result says which)
        PageSize, // the target is in WAL mode with pages of another size: pageSize
        Damaged,  // SQLite finds the target damaged and can neither lock it nor write it
    };
    Kind kind = Kind::Done;
    DatabaseFile::Written result;
    int pageSize = 0;
};

// Finishes SQLite's backup on every way out of the attempt: unfinished, SQLite rolls the target's
// transaction back, and the target stays as it was.
class Backup
{
public:
    Backup(sqlite3* into, sqlite3* from) : m_backup(sqlite3_backup_init(into, "main", from, "main")) {}
    ~Backup() { finish(); }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    sqlite3_backup* get() const { return m_backup; }
    int finish()
    {
        const int finished = m_backup ? sqlite3_backup_finish(m_backup) : SQLITE_OK;
        m_backup = nullptr;
        return finished;
    }

private:
    sqlite3_backup* m_backup;
};

// What target holds as every connection sees it, read while the caller holds its write lock, so that
// no other program changes it meanwhile. The journal mode is asked now, under the lock: another
// program may have switched it while the write waited. A file in WAL mode holds only part of its
// commits; the rest waits in its -wal file until a checkpoint carries it over. A passive checkpoint
// (which needs no lock the caller holds) carries everything over unless a reader is still on an older
// state of the file, which is waited for; then the file is read raw. The descriptor stays open in
// `held` until the caller's connections are closed: closing it would drop their locks.
quint64 lookAt(const QString& target, Descriptor& held, const std::function<bool()>& keepGoing)
{
    {
        const PrivateDatabase checkpointer(target, PrivateDatabase::Access::ReadWrite);
        if (!checkpointer.isOpen())
            failOnFile(ErrorNumber::PathFileAccessError, target, sqliteFinding(checkpointer.error()));
        if (checkpointer.inWalMode()) {
            LockWait wait(checkpointer.handle(), SaveWaitMilliseconds, keepGoing);
            for (;;) {
                int logged = -1;
                int carried = -1;
                const int code = sqlite3_wal_checkpoint_v2(checkpointer.handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                           &logged, &carried);
                if (code == SQLITE_OK && logged >= 0 && logged == carried)
                    break;
                if (code != SQLITE_OK && !isBusy(code))
                    failOnFile(ErrorNumber::PathFileAccessError, target,
                               sqliteFinding(QString::fromUtf8(sqlite3_errstr(code))));
                if (!wait.again())
                    failLockedOut(target, LockHolder::Reader, LockedOut::Write);
            }
        }
    }
    held.reset(::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC));
    if (held.get() < 0)
        failOnSystemError(target, errno);
    const std::optional<FileContent> content = readContent(held.get(), keepGoing);
    if (!content)
        failOnFile(ErrorNumber::DeviceIoError, target);
    return content->checksum;
}

bool permitsWriting(const QString& path)
{
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return QFile::permissions(path) & anyWrite;
}

// A target this user may not write (its permission bits, or SQLite opened it for reading only): it is
// looked at all the same where that needs no write, in a read transaction, so that a change of
// another program is answered first; then it is refused.
Attempt refuseReadOnly(const PrivateDatabase& into, const QString& target, const QList<quint64>& accepted,
                       Descriptor& held, const std::function<bool()>& keepGoing)
{
    if (!into.inWalMode()) {
        QSqlQuery query(into.database());
        bool begun = false;
        {
            const LockWait wait(into.handle(), SaveWaitMilliseconds, keepGoing);
            begun =
                query.exec(QStringLiteral("BEGIN")) && query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            if (!begun)
                wait.throwIfStopped();
        }
        if (begun) {
            held.reset(::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC));
            const std::optional<FileContent> content =
                held.get() >= 0 ? readContent(held.get(), keepGoing) : std::nullopt;
            query.exec(QStringLiteral("COMMIT"));
            if (content && !accepted.contains(content->checksum))
                return {Attempt::Kind::Done, {false, content->checksum}, 0};
        }
    }
    failOnFile(ErrorNumber::PermissionDenied, target);
}

// One attempt at the write into the live target through SQLite's online backup.
Attempt writeLive(PrivateCopy& copy, const QString& target, const QList<quint64>& accepted,
                  const std::function<void(quint64)>& beforeWrite, const std::function<bool()>& keepGoing)
{
    // Declared first, so that it is closed after the connection: its close would drop their locks.
    Descriptor held;
    const PrivateDatabase into(target, PrivateDatabase::Access::ReadWrite);
    if (!into.isOpen())
        failOnFile(ErrorNumber::PermissionDenied, target, sqliteFinding(into.error()));
    if (into.readOnly() || !permitsWriting(target))
        return refuseReadOnly(into, target, accepted, held, keepGoing);
    sqlite3* const in = into.handle();
    Backup backup(in, copy.handle());
    if (!backup.get()) {
        const int code = sqlite3_extended_errcode(in);
        if (isDamage(code))
            return {Attempt::Kind::Damaged, {}, 0};
        failBackup(code, in, copy.shownAs(), target);
    }
    // A step of no pages takes the target's write lock and keeps it until the backup is finished:
    // from the look at what the target holds to the commit of the new content, no other program
    // writes it. In rollback-journal mode the lock keeps readers out too; in WAL mode they read on.
    if (beforeWriteLockHook())
        beforeWriteLockHook()(target);
    int stepped = SQLITE_OK;
    {
        const LockWait wait(in, SaveWaitMilliseconds, keepGoing);
        stepped = sqlite3_backup_step(backup.get(), 0);
        if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
            wait.throwIfStopped();
    }
    if (isBusy(stepped)) {
        backup.finish();
        failLockedOut(target, lockHolder(target), LockedOut::Write);
    }
    if (isDamage(stepped))
        return {Attempt::Kind::Damaged, {}, 0};
    if ((stepped & 0xff) == SQLITE_READONLY) {
        // SQLite may write the file but not this copy into it: a database in WAL mode takes no pages of
        // another size.
        backup.finish();
        QSqlQuery size(into.database());
        const int pageSize = size.exec(QStringLiteral("PRAGMA page_size")) && size.next() ? size.value(0).toInt() : 0;
        if (pageSize > 0 && pageSize != copy.pageSize())
            return {Attempt::Kind::PageSize, {}, pageSize};
        failOnFile(ErrorNumber::PermissionDenied, target, sqliteFinding(QString::fromUtf8(sqlite3_errstr(stepped))));
    }
    if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
        failBackup(stepped, in, copy.shownAs(), target);
    if (whileLockedHook())
        whileLockedHook()(target);

    const quint64 found = lookAt(target, held, keepGoing);
    if (!accepted.contains(found))
        return {Attempt::Kind::Done, {false, found}, 0};
    if (beforeWrite)
        beforeWrite(copy.checksum());
    // In steps, so that the end of the session stops the write: finished before it is done, the backup
    // rolls the target's transaction back and the target stays as it was.
    while (stepped == SQLITE_OK) {
        askToGoOn(keepGoing);
        stepped = sqlite3_backup_step(backup.get(), BackupStepPages);
    }
    const int finished = backup.finish();
    if (stepped != SQLITE_DONE)
        failBackup(stepped, in, copy.shownAs(), target);
    if (finished != SQLITE_OK)
        failBackup(finished, in, copy.shownAs(), target);
    return {Attempt::Kind::Done, {true, found}, 0};
}

// SQLite finds the target damaged: it can neither lock it nor write it, and no program can be at work
// in it. It is looked at as raw bytes and, where accepted, written over in place with the sound copy,
// byte for byte: it stays the file everybody has open, with its permissions. A journal beside it
// belongs to the damaged file, and SQLite would play it into the new content: it goes first.
DatabaseFile::Written writeOverDamaged(const PrivateCopy& copy, const QString& target, const QList<quint64>& accepted,
                                       const std::function<void(quint64)>& beforeWrite)
{
    const Descriptor file(::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0)
        failOnSystemError(target, errno);
    const std::optional<FileContent> content = readContent(file.get());
    if (!content)
        failOnFile(ErrorNumber::DeviceIoError, target);
    if (!accepted.contains(content->checksum))
        return {false, content->checksum};
    if (beforeWrite)
        beforeWrite(copy.checksum());
    DatabaseFile::discardJournals(target);
    QByteArray data(CopyChunk, Qt::Uninitialized);
    for (qint64 at = 0;;) {
        const ssize_t got = ::pread(copy.descriptor(), data.data(), size_t(CopyChunk), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failOnSystemError(copy.shownAs(), errno);
        if (got == 0)
            break;
        if (const int error = writeAt(file.get(), data.constData(), got, at); error != 0)
            failOnSystemError(target, error);
        at += got;
    }
    if (::ftruncate(file.get(), off_t(copy.size())) != 0 || ::fsync(file.get()) != 0)
        failOnSystemError(target, errno);
    return {true, content->checksum};
}

// No file at target, and the caller accepts that: a new database is made there through SQLite.
void writeNew(const PrivateCopy& copy, const QString& target, const std::function<bool()>& keepGoing)
{
    const PrivateDatabase into(target, PrivateDatabase::Access::ReadWrite);
    if (!into.isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, target, sqliteFinding(into.error()));
    backupPages(into.handle(), copy.handle(), copy.shownAs(), target, false, keepGoing);
}

} // namespace

DatabaseFile::Written DatabaseFile::writeInto(PrivateCopy& copy, const QString& target, const QList<quint64>& accepted,
                                              const std::function<void(quint64 writing)>& beforeWrite,
                                              const std::function<bool()>& keepGoing)
{
    const QFileInfo info(target);
    if (!info.isFile()) {
        if (!accepted.contains(NoFile))
            return {false, NoFile};
        if (info.isDir()) {
            failOnFile(ErrorNumber::PathFileAccessError, target,
                       germanUnlessEnglish(programLanguage(), QStringLiteral("a folder stands in its place"),
                                           QStringLiteral("an ihrer Stelle steht ein Ordner")));
        }
        if (beforeWrite)
            beforeWrite(copy.checksum());
        writeNew(copy, target, keepGoing);
        return {true, NoFile};
    }
    // The copy gets the target's page size at most once or twice: a program that keeps changing it
    // is not followed further.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Attempt tried = writeLive(copy, target, accepted, beforeWrite, keepGoing);
        switch (tried.kind) {
        case Attempt::Kind::Done:
            return tried.result;
        case Attempt::Kind::Damaged:
            return writeOverDamaged(copy, target, accepted, beforeWrite);
        case Attempt::Kind::PageSize:
            copy.changePageSize(tried.pageSize, keepGoing);
            break;
        }
    }
    failLockedOut(target, LockHolder::Writer, LockedOut::Write);
}

} // namespace plova
