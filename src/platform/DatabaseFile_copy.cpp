// The start's copy: the project database, read under SQLite's locks, into the user's working copy.

#include "DatabaseFile.h"

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseLocks.h"
#include "DatabaseSteps.h"
#include "PrivateDatabase.h"
#include "TemporaryFile.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace plova {

namespace {

// Whether a descriptor of this process other than `except` refers to the file of `status`: a
// connection of SQLite keeps its file open for as long as it lives. Only fstat() is used on them.
bool openElsewhereInProcess(const struct stat& status, int except)
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == except || fd == ::dirfd(folder))
            continue;
        struct stat other = {};
        if (::fstat(int(fd), &other) == 0 && other.st_dev == status.st_dev && other.st_ino == status.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

// How one attempt at a copy under the read lock ended.
enum class Attempt
{
    Copied,
    // A hot journal stands beside the source: a writer died in mid-write after the recovery looked.
    // It is played back by a connection that may write, and the copy tried again.
    HotJournal,
    // The file under the source's name is no longer the one the connection locks: another program
    // renamed a new file into its place in between. The copy is tried again on the new one.
    Replaced
};

// Begins a read transaction on the private read-only connection `from`: SQLite's shared lock (in WAL
// mode, a snapshot that the WAL's later commits do not change), held until the transaction ends,
// lets no commit of another program into what the copy reads. A writer the gate waited for in vain
// is not waited for again: the copy takes only a moment's chance between two commits
// (ReadAfterAWaitInVainMilliseconds), and where the lock keeps readers out throughout it is refused.
Attempt beginReading(PrivateDatabase& from, const QString& source, const WriterGate& gate,
                     const std::function<bool()>& keepGoing)
{
    if (!from.isOpen())
        failOnFile(ErrorNumber::PermissionDenied, source, sqliteFinding(from.error()));
    QSqlQuery begin(from.database());
    const bool inVain = gate.waitedInVain();
    const int wait =
        inVain ? std::min(ReadAfterAWaitInVainMilliseconds, copyWaitMilliseconds()) : copyWaitMilliseconds();
    if (beginReading(from, begin, wait, keepGoing, !inVain))
        return Attempt::Copied;
    const QSqlError error = begin.lastError();
    const int code = error.nativeErrorCode().toInt();
    if (isBusy(code))
        failLockedOut(source, LockHolder::Writer, LockedOut::Copy);
    if ((code & 0xff) == SQLITE_READONLY)
        return Attempt::HotJournal;
    failDamaged(source, sqliteFinding(error.databaseText()));
}

// Copies source's bytes raw into `copy` while `from` holds its read transaction. The descriptor is
// opened only now, under the lock, and read only when it refers to the very file the connection
// has open: a file renamed into source's place between the two would give bytes of one file under
// the lock of another. It is closed after the connection (the caller's Descriptor), since closing a
// descriptor of a file drops every lock the process holds on it. keepGoing is asked after every chunk.
Attempt readRaw(Descriptor& in, const QString& source, const QString& copy, const std::function<bool()>& keepGoing)
{
    in.reset(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        failOnSystemError(source, errno);
    struct stat status = {};
    if (::fstat(in.get(), &status) != 0)
        failOnSystemError(source, errno);
    if (!openElsewhereInProcess(status, in.get())) {
        // Not the connection's file: this descriptor holds no lock worth keeping.
        in.reset();
        return Attempt::Replaced;
    }
    const Descriptor out(::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0)
        failOnSystemError(copy, errno);
    qint64 written = 0;
    qint64 writingStarted = 0;
    for (;;) {
        const qint64 got = copyBytes(in.get(), out.get(), written, CopyChunk, source, copy);
        if (got == 0)
            break;
        written += got;
        writeBack(out.get(), written, writingStarted);
        askToGoOn(keepGoing);
    }
    return Attempt::Copied;
}

// Through SQLite's online backup into the empty file `copy`, left in rollback-journal mode as a file
// of the source's WAL mode would otherwise come out: checked or opened, it would grow -wal and -shm
// files of its own.
void backupInto(PrivateDatabase& from, const QString& source, const QString& copy,
                const std::function<bool()>& keepGoing)
{
    PrivateDatabase to(copy, PrivateDatabase::Access::ReadWrite);
    if (!to.isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, copy, sqliteFinding(to.error()));
    {
        // Nothing to roll back in a file that is thrown away when the copy fails.
        QSqlQuery settings(to.database());
        settings.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        settings.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    backupPages(to.handle(), from.handle(), source, copy, true, keepGoing);
    QSqlQuery mode(to.database());
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !mode.next() ||
        mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        failOnFile(ErrorNumber::PathFileAccessError, copy, sqliteFinding(mode.lastError().databaseText()));
}

// One attempt at copying source into the empty file `copy` under a read transaction of a private
// connection, so that a commit of another program lands wholly before or wholly after the copy.
// Raw bytes where the source is in rollback-journal mode; a source in WAL mode keeps commits in its
// -wal file that only SQLite reads, so it goes through the backup.
Attempt copyOnce(const QString& source, const QString& copy, bool mayReadRaw, const std::function<bool()>& keepGoing)
{
    // Closed in the reverse order: the raw descriptor last of all, the gate's connection after the
    // reader's, so that it takes away the -wal and -shm files the reader made.
    Descriptor in;
    WriterGate gate(source, keepGoing);
    PrivateDatabase from(source, PrivateDatabase::Access::ReadOnly);
    if (const Attempt begun = beginReading(from, source, gate, keepGoing); begun != Attempt::Copied)
        return begun;
    gate.release();
    if (whileLockedHook())
        whileLockedHook()(source);
    Attempt result = Attempt::Copied;
    if (mayReadRaw && !from.inWalMode())
        result = readRaw(in, source, copy, keepGoing);
    else
        backupInto(from, source, copy, keepGoing);
    QSqlQuery(from.database()).exec(QStringLiteral("COMMIT"));
    return result;
}

// The copy under the read lock, again after a hot journal was played back or the source replaced;
// a source that keeps doing so is being written.
void copyUnderReadLock(const QString& source, const QString& copy, const std::function<bool()>& keepGoing)
{
    // Raw bytes only where no connection of this process has the source open: the descriptor of the
    // raw read, closed, would drop that connection's locks.
    struct stat status = {};
    const bool mayReadRaw =
        ::stat(QFile::encodeName(source).constData(), &status) == 0 && !openElsewhereInProcess(status, -1);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // An attempt begins with an empty file, made here so that a folder that cannot take it is
        // reported as the system says; SQLite takes the empty file for an empty database.
        {
            const Descriptor made(
                ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
            if (made.get() < 0)
                failOnSystemError(copy, errno);
        }
        const Attempt result = copyOnce(source, copy, mayReadRaw, keepGoing);
        if (result == Attempt::Copied)
            return;
        if (result == Attempt::HotJournal)
            DatabaseFile::recover(source, keepGoing);
    }
    failLockedOut(source, LockHolder::Writer, LockedOut::Copy);
}

// The copy, which no connection has open: synced, read for its checksum, its header against its
// size, then SQLite's check unless check.knownSound knows the checksum.
quint64 checkCopy(const QString& copy, const DatabaseFile::CopyCheck& check, const QString& shownAs)
{
    askToGoOn(check.keepGoing);
    if (beforeCheckHook())
        beforeCheckHook()(copy);
    std::optional<FileContent> content;
    {
        const Descriptor file(::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0)
            failOnSystemError(copy, errno);
        content = readContent(file.get(), check.keepGoing);
        if (!content || ::fsync(file.get()) != 0)
            failOnSystemError(copy, errno ? errno : EIO);
    }
    if (const QString problem = headerProblem(content->header, content->size); !problem.isEmpty())
        failDamaged(shownAs, problem);
    if (!check.knownSound || !check.knownSound(content->checksum)) {
        const PrivateDatabase db(copy, PrivateDatabase::Access::ReadOnly);
        checkDatabase(db, check.requiredTables, shownAs, check.keepGoing);
    }
    askToGoOn(check.keepGoing);
    return content->checksum;
}

} // namespace

quint64 DatabaseFile::copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                    const CopyCheck& check)
{
    // Read-only is the file's own protection against being overwritten; a rename would pass it by.
    requireWritable(target);
    if (!QFileInfo(source).isFile())
        failOnFile(ErrorNumber::FileNotFound, source);

    TemporaryFile copy(temporary);
    copyUnderReadLock(source, temporary, check.keepGoing);
    const quint64 checksum = checkCopy(temporary, check, check.shownAs.isEmpty() ? temporary : check.shownAs);

    if (QFileInfo::exists(target)) {
        // The copy takes the place of the file, with its group and permissions.
        struct stat targetStatus = {};
        if (::stat(QFile::encodeName(target).constData(), &targetStatus) == 0) {
            [[maybe_unused]] const int changed =
                ::chown(QFile::encodeName(temporary).constData(), uid_t(-1), targetStatus.st_gid);
        }
        QFile::setPermissions(temporary, QFile::permissions(target));
    }
    {
        // Under the target's write lock: a program that has it open anyway (a person looking into
        // a working copy with the sqlite3 client) is not in the middle of a write. A journal beside
        // it belongs to the old file; SQLite would play it into the new one.
        std::optional<PrivateDatabase> locked;
        if (QFileInfo(target).isFile()) {
            locked.emplace(target, PrivateDatabase::Access::ReadWrite);
            if (locked->isOpen()) {
                QSqlQuery query(locked->database());
                const LockWait wait(locked->handle(), SaveWaitMilliseconds, check.keepGoing);
                // A file SQLite cannot lock (a damaged one) has no writer either.
                if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                    wait.throwIfStopped();
                    if (isBusy(query.lastError().nativeErrorCode().toInt()))
                        failLockedOut(target, LockHolder::Writer, LockedOut::Replace);
                }
            }
        }
        discardJournals(target);
        replace(temporary, target);
    }
    copy.keep();
    return checksum;
}

} // namespace plova
