// The save's write: a checked private copy into the live project database.

#include "DatabaseFile.h"

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseLocks.h"
#include "DatabaseSteps.h"
#include "FileSystem.h"
#include "LanguageText.h"
#include "PrivateCopy.h"
#include "PrivateDatabase.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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
        Replaced, // the path names another file than the one the attempt opened (and may have written)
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

// SQLite's own object for the file a connection has open. Read through it, a look reads that file,
// whatever stands at its path meanwhile; and no descriptor of the look's own is opened and closed on
// it, which would drop the connection's locks.
sqlite3_file* fileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether `path`, as the user and the settings name the project (through every link, of the file or
// of any folder above it), still names the file the connection has open. A program that renames a
// copy over the database (a backup tool, a restore), or points a link on the way to it at another
// copy, leaves every connection that had it open on a file the path no longer names: what they write
// then reaches nobody. SQLite's own check (SQLITE_FCNTL_HAS_MOVED) compares the file it holds with
// the one the path it opened names now, and it opened the file the links pointed to then: a link
// retargeted since leaves that path naming the held file. So the user's path must name the same file
// as SQLite's path, and SQLite's path the file it holds, whose number no other file of that file
// system can be given while it is held open. Read through stat() alone: no descriptor of our own is
// opened on a file a connection of ours holds.
bool namesHeldFile(sqlite3* db, const QString& path)
{
    const char* const opened = sqlite3_db_filename(db, "main");
    struct stat named = {};
    struct stat atOpened = {};
    if (!opened || ::stat(QFile::encodeName(path).constData(), &named) != 0 || ::stat(opened, &atOpened) != 0 ||
        !sameFile(named, atOpened))
        return false;
    int moved = 1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0;
}

// Whether the descriptor is of the file the path names now (through every link).
bool namesFileOf(const QString& path, int fd)
{
    struct stat named = {};
    struct stat held = {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &held) == 0 && sameFile(named, held);
}

// The whole file through SQLite's object for it.
std::optional<FileContent> readThrough(sqlite3_file* file, const std::function<bool()>& keepGoing)
{
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    return readContent(
        [&](char* into, qint64 want, qint64 at) -> qint64 {
            const qint64 part = std::min<qint64>(want, size - at);
            if (part <= 0)
                return 0;
            return file->pMethods->xRead(file, into, int(part), at) == SQLITE_OK ? part : -1;
        },
        keepGoing);
}

// Whether the file's header says it is in WAL mode (its read version, byte 19, is 2): SQLite then
// keeps commits in the -wal file until a checkpoint carries them into the file.
bool walHeader(sqlite3_file* file)
{
    unsigned char header[20] = {};
    return file->pMethods->xRead(file, header, int(sizeof header), 0) == SQLITE_OK && header[19] == 2;
}

// In WAL mode, under a lock that keeps writers out: whether every commit the -wal holds has been carried
// into the file, so that the file's bytes are the database every connection sees. Read from the
// wal-index the connection has mapped (its header's last frame, at byte 16, against the frames
// checkpointed, at byte 96; both in the machine's byte order).
bool carriedOver(sqlite3_file* file)
{
    if (file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return false;
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region)
        return false;
    const auto* index = static_cast<const volatile unsigned char*>(region);
    const auto word = [&](int at) {
        quint32 value = 0;
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = index[at + i];
        std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    return word(96) >= word(16);
}

// What a connection in a read transaction sees of its database, as the checksum of a copy: SQLite's
// backup reads a WAL's commits too, and its copy reads alike with the file once they are carried
// over (FileContent). Made in memory: it is the look of a file that may not be written, where the
// commits stay in the -wal.
std::optional<quint64> checksumOfCopy(sqlite3* from, const QString& target, const std::function<bool()>& keepGoing)
{
    sqlite3* memory = nullptr;
    const int opened = sqlite3_open_v2("file:plova-look?vfs=memdb", &memory,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closed(memory, &sqlite3_close);
    if (opened != SQLITE_OK)
        return std::nullopt;
    sqlite3_int64 limit = sqlite3_int64(1) << 40;
    sqlite3_file_control(memory, "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
    backupPages(memory, from, target, target, false, keepGoing);
    sqlite3_int64 size = 0;
    const unsigned char* const bytes = sqlite3_serialize(memory, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!bytes)
        return std::nullopt;
    const std::optional<FileContent> content = readContent(
        [&](char* into, qint64 want, qint64 at) -> qint64 {
            const qint64 part = std::min<qint64>(want, size - at);
            if (part <= 0)
                return 0;
            std::memcpy(into, bytes + at, size_t(part));
            return part;
        },
        keepGoing);
    if (!content)
        return std::nullopt;
    return content->checksum;
}

bool mayWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Which file keeps this user from writing the target: the database itself (its permission bits, or
// the system's refusal), a -wal, -shm or -journal beside it that may not be written or is a folder,
// or the folder where SQLite would make its journal. The target where none of them does.
QString unwritablePart(const QString& target)
{
    if (FileSystem::writeProtected(target) || !mayWrite(target))
        return target;
    for (const char* suffix : DatabaseFile::JournalSuffixes) {
        const QString journal = target + QLatin1String(suffix);
        const QFileInfo info(journal);
        if (info.exists() && (info.isDir() || !mayWrite(journal)))
            return journal;
    }
    const QString folder = QFileInfo(target).absolutePath();
    return mayWrite(folder) ? target : folder;
}

// A step of SQLite's that could not open or write a file of the target: the one that keeps it, named.
[[noreturn]] void failOnPart(const QString& target, const QString& finding)
{
    const QString part = unwritablePart(target);
    if (part != target && QFileInfo(part).isDir() && part != QFileInfo(target).absolutePath())
        failOnFile(ErrorNumber::PathFileAccessError, part,
                   germanUnlessEnglish(programLanguage(), QStringLiteral("a folder stands in its place"),
                                       QStringLiteral("an ihrer Stelle steht ein Ordner")));
    if (part != target || FileSystem::writeProtected(target) || !mayWrite(target))
        failOnFile(ErrorNumber::PermissionDenied, part);
    failOnFile(ErrorNumber::PathFileAccessError, target, finding);
}

// What a failed step of the write's own transaction on the target means: a file beside it that
// SQLite cannot open, read or write (a folder in the place of its journal) is named.
[[noreturn]] void failWriting(int code, sqlite3* into, const PrivateCopy& copy, const QString& target)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        unwritablePart(target) != target)
        failOnPart(target, sqliteFinding(QString::fromUtf8(sqlite3_errstr(code))));
    failBackup(code, into, copy.shownAs(), target);
}

// Carries the commits a target in WAL mode keeps in its -wal into the file, through the writing
// connection itself before it takes the write lock (a checkpoint runs outside a transaction): a
// passive checkpoint, which needs no lock another program holds, and which a reader on an older
// state keeps from carrying everything; that reader is waited for. The journal mode is asked now:
// another program may have switched it while the write was on its way.
void carryOver(const PrivateDatabase& into, const QString& target, LockWait& wait)
{
    if (!into.inWalMode())
        return;
    for (;;) {
        int logged = -1;
        int carried = -1;
        const int code = sqlite3_wal_checkpoint_v2(into.handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &carried);
        if (code == SQLITE_OK && logged == carried)
            return;
        // A -wal that may not be written is met again when the write lock is asked for.
        if ((code & 0xff) == SQLITE_READONLY || isDamage(code))
            return;
        if (code != SQLITE_OK && !isBusy(code))
            failOnPart(target, sqliteFinding(QString::fromUtf8(sqlite3_errstr(code))));
        if (!wait.again())
            failLockedOut(target, LockHolder::Reader, LockedOut::Write);
    }
}

// The write committed into the -wal of a file in whose place another program has meanwhile put
// another file: the -wal keeps its name, and the file that has the name now would read the commit as
// its own and so lose what it holds. The commit is carried into the file it was written for, which has
// lost its name, and the -wal emptied (a truncating checkpoint). A reader of the -wal keeps it from
// being emptied; it is waited for up to 3 s, and one that stays leaves the commit where it is.
void carryCommitIntoItsFile(const PrivateDatabase& into, const std::function<bool()>& keepGoing)
{
    if (!into.inWalMode())
        return;
    LockWait wait(into.handle(), SaveWaitMilliseconds, keepGoing);
    for (;;) {
        const int code = sqlite3_wal_checkpoint_v2(into.handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (code == SQLITE_OK || !isBusy(code))
            return;
        wait.throwIfStopped();
        if (!wait.again())
            return;
    }
}

// A target this user may not write (its permission bits, SQLite opened it or its -wal for reading
// only): it is looked at all the same, in a read transaction, so that a change of another program is
// asked about first; then it is refused, naming the file that cannot be written. A file in WAL mode
// without a -wal beside it is looked at as its bytes: nobody has it open in WAL mode, so they are all
// of it, and SQLite would leave a -wal and -shm beside it that a connection that may not write cannot
// take away.
Attempt refuse(const PrivateDatabase& into, const QString& path, const QString& target, const QList<quint64>& accepted,
               const std::function<void(const QString&)>& changed, const std::function<bool()>& keepGoing)
{
    sqlite3* const in = into.handle();
    sqlite3_file* const file = fileOf(in);
    std::optional<quint64> found;
    if (file && walHeader(file) && !QFileInfo::exists(target + QStringLiteral("-wal"))) {
        if (const std::optional<FileContent> content = readThrough(file, keepGoing))
            found = content->checksum;
    } else if (file) {
        QSqlQuery query(into.database());
        if (beginReading(into, query, SaveWaitMilliseconds, keepGoing)) {
            try {
                if (!walHeader(file) || carriedOver(file)) {
                    if (const std::optional<FileContent> content = readThrough(file, keepGoing))
                        found = content->checksum;
                } else {
                    found = checksumOfCopy(in, target, keepGoing);
                }
            } catch (...) {
                query.exec(QStringLiteral("ROLLBACK"));
                throw;
            }
            query.exec(QStringLiteral("ROLLBACK"));
        }
    }
    if (!namesHeldFile(in, path))
        return {Attempt::Kind::Replaced, {}, 0};
    if (found && !accepted.contains(*found)) {
        if (changed)
            changed(target);
        return {Attempt::Kind::Done, {false, *found, target}, 0};
    }
    failOnFile(ErrorNumber::PermissionDenied, unwritablePart(target));
}

// One attempt at the write into the live target through SQLite's online backup.
Attempt writeLive(PrivateCopy& copy, const QString& path, const QString& target, const QList<quint64>& accepted,
                  const std::function<void(quint64)>& beforeWrite, const std::function<void(const QString&)>& changed,
                  const std::function<bool()>& keepGoing)
{
    const PrivateDatabase into(target, PrivateDatabase::Access::ReadWrite);
    if (!into.isOpen())
        failOnFile(ErrorNumber::PermissionDenied, target, sqliteFinding(into.error()));
    if (into.readOnly() || FileSystem::writeProtected(target))
        return refuse(into, path, target, accepted, changed, keepGoing);
    sqlite3* const in = into.handle();
    if (beforeWriteLockHook())
        beforeWriteLockHook()(target);

    // A step of no pages takes the target's write lock and keeps it until the backup is finished: from
    // the look at what the target holds to the commit of the new content, no other program writes it.
    // In rollback-journal mode the lock keeps readers out too; in WAL mode they read on.
    std::optional<Backup> backup;
    quint64 found = DatabaseFile::NoFile;
    {
        LockWait wait(in, SaveWaitMilliseconds, keepGoing);
        for (;;) {
            carryOver(into, target, wait);
            backup.emplace(in, copy.handle());
            if (!backup->get()) {
                const int code = sqlite3_extended_errcode(in);
                if (isDamage(code))
                    return {Attempt::Kind::Damaged, {}, 0};
                failBackup(code, in, copy.shownAs(), target);
            }
            const int stepped = sqlite3_backup_step(backup->get(), 0);
            if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
                wait.throwIfStopped();
            if (isBusy(stepped)) {
                backup.reset();
                failLockedOut(target, lockHolder(target), LockedOut::Write);
            }
            if (isDamage(stepped))
                return {Attempt::Kind::Damaged, {}, 0};
            if ((stepped & 0xff) == SQLITE_READONLY) {
                // SQLite does not write this copy into the file: a database in WAL mode takes no pages
                // of another size, and a -wal or -shm this user may not write takes no commit at all.
                backup.reset();
                QSqlQuery size(into.database());
                const int pageSize =
                    size.exec(QStringLiteral("PRAGMA page_size")) && size.next() ? size.value(0).toInt() : 0;
                if (pageSize > 0 && pageSize != copy.pageSize())
                    return {Attempt::Kind::PageSize, {}, pageSize};
                return refuse(into, path, target, accepted, changed, keepGoing);
            }
            if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
                failWriting(stepped, in, copy, target);

            // Under the lock, through the file the connection holds: what the path names now, and what
            // that file holds as every connection sees it.
            if (!namesHeldFile(in, path))
                return {Attempt::Kind::Replaced, {}, 0};
            if (whileLockedHook())
                whileLockedHook()(target);
            sqlite3_file* const file = fileOf(in);
            if (!file)
                failOnFile(ErrorNumber::PathFileAccessError, target);
            if (walHeader(file) && !carriedOver(file)) {
                // Committed between the checkpoint and the lock: carried over again.
                backup.reset();
                if (!wait.again())
                    failLockedOut(target, LockHolder::Writer, LockedOut::Write);
                continue;
            }
            const std::optional<FileContent> content = readThrough(file, keepGoing);
            if (!content)
                failOnFile(ErrorNumber::DeviceIoError, target);
            found = content->checksum;
            break;
        }
    }
    if (!accepted.contains(found)) {
        backup.reset();
        if (changed)
            changed(target);
        return {Attempt::Kind::Done, {false, found, target}, 0};
    }
    if (beforeWrite)
        beforeWrite(copy.checksum());
    // In steps, so that the end of the session stops the write: finished before it is done, the backup
    // rolls the target's transaction back and the target stays as it was. Before each step the path is
    // looked at again: a file put in its place meanwhile gets nothing committed for it. The step that
    // commits takes the last page alone, so that the look before it comes after every other page,
    // right before the commit.
    int stepped = SQLITE_OK;
    while (stepped == SQLITE_OK) {
        askToGoOn(keepGoing);
        if (!namesHeldFile(in, path))
            return {Attempt::Kind::Replaced, {}, 0};
        const int remaining = sqlite3_backup_remaining(backup->get());
        const int pages = remaining > 1 ? std::min(BackupStepPages, remaining - 1) : BackupStepPages;
        stepped = sqlite3_backup_step(backup->get(), pages);
        if ((stepped == SQLITE_OK || stepped == SQLITE_DONE) && afterWriteStepHook())
            afterWriteStepHook()(target, stepped == SQLITE_DONE);
    }
    const int finished = backup->finish();
    // Renamed over after the look, before the journal was opened: SQLite wrote nothing.
    if (stepped == SQLITE_READONLY_DBMOVED)
        return {Attempt::Kind::Replaced, {}, 0};
    if (stepped != SQLITE_DONE)
        failWriting(stepped, in, copy, target);
    if (finished != SQLITE_OK)
        failWriting(finished, in, copy, target);
    // Put in place while the commit went in: it went into a file that is no longer the project.
    if (!namesHeldFile(in, path)) {
        carryCommitIntoItsFile(into, keepGoing);
        return {Attempt::Kind::Replaced, {}, 0};
    }
    return {Attempt::Kind::Done, {true, found, target}, 0};
}

// SQLite finds the target damaged: it can neither lock it nor write it, and no program can be at work
// in it. It is looked at as raw bytes and, where accepted, written over in place with the sound copy,
// byte for byte: it stays the file everybody has open, with its permissions. A journal beside it
// belongs to the damaged file, and SQLite would play it into the new content: it goes first. SQLite
// finds the damage in the header, whose stretch is written last: a write stopped on its way (the end
// of the session) leaves a file that no program takes for a database either, which the next save
// finds damaged again.
Attempt writeOverDamaged(const PrivateCopy& copy, const QString& path, const QString& target,
                         const QList<quint64>& accepted, const std::function<void(quint64)>& beforeWrite,
                         const std::function<void(const QString&)>& changed, const std::function<bool()>& keepGoing)
{
    const Descriptor file(::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0)
        failOnSystemError(target, errno);
    const std::optional<FileContent> content = readContent(file.get(), keepGoing);
    if (!content)
        failOnFile(ErrorNumber::DeviceIoError, target);
    if (!namesFileOf(path, file.get()))
        return {Attempt::Kind::Replaced, {}, 0};
    if (!accepted.contains(content->checksum)) {
        if (changed)
            changed(target);
        return {Attempt::Kind::Done, {false, content->checksum, target}, 0};
    }
    if (beforeWrite)
        beforeWrite(copy.checksum());
    DatabaseFile::discardJournals(target);
    const auto put = [&](qint64 from) {
        const qint64 size = std::min(CopyChunk, copy.size() - from);
        // The copy is ours and does not change: one that ends early was cut short under the program.
        if (copyBytes(copy.descriptor(), file.get(), from, size, copy.shownAs(), target) != size)
            failOnFile(ErrorNumber::DeviceIoError, copy.shownAs());
    };
    // The header's stretch last.
    QList<qint64> stretches;
    for (qint64 at = CopyChunk; at < copy.size(); at += CopyChunk)
        stretches << at;
    stretches << 0;
    for (const qint64 at : stretches) {
        askToGoOn(keepGoing);
        put(at);
        if (at != 0 && afterWriteStepHook())
            afterWriteStepHook()(target, false);
    }
    if (::ftruncate(file.get(), off_t(copy.size())) != 0 || ::fsync(file.get()) != 0)
        failOnSystemError(target, errno);
    if (afterWriteStepHook())
        afterWriteStepHook()(target, true);
    if (!namesFileOf(path, file.get()))
        return {Attempt::Kind::Replaced, {}, 0};
    return {Attempt::Kind::Done, {true, content->checksum, target}, 0};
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

DatabaseFile::Written DatabaseFile::writeInto(PrivateCopy& copy, const QString& path, const QList<quint64>& accepted,
                                              const std::function<void(quint64 writing)>& beforeWrite,
                                              const std::function<void(const QString& target)>& changed,
                                              const std::function<bool()>& keepGoing)
{
    // A file put in place of the one an attempt opened is looked at afresh and asked about as any
    // change, whatever it holds: the user says yes to what stands there before it is written.
    bool replaced = false;
    // The copy gets the target's page size at most once or twice, and a file replaced again and again
    // is not followed further.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QList<quint64> acceptable = replaced ? QList<quint64>{} : accepted;
        // The file the path names now, through a link that may have been pointed elsewhere meanwhile.
        const QString target = resolvedTarget(path);
        const QFileInfo info(target);
        if (!info.isFile()) {
            if (!acceptable.contains(NoFile)) {
                if (changed)
                    changed(target);
                return {false, NoFile, target};
            }
            if (info.isDir()) {
                failOnFile(ErrorNumber::PathFileAccessError, target,
                           germanUnlessEnglish(programLanguage(), QStringLiteral("a folder stands in its place"),
                                               QStringLiteral("an ihrer Stelle steht ein Ordner")));
            }
            if (beforeWrite)
                beforeWrite(copy.checksum());
            writeNew(copy, target, keepGoing);
            return {true, NoFile, target};
        }
        Attempt tried = writeLive(copy, path, target, acceptable, beforeWrite, changed, keepGoing);
        if (tried.kind == Attempt::Kind::Damaged)
            tried = writeOverDamaged(copy, path, target, acceptable, beforeWrite, changed, keepGoing);
        switch (tried.kind) {
        case Attempt::Kind::Done:
            return tried.result;
        case Attempt::Kind::Replaced:
            replaced = true;
            break;
        case Attempt::Kind::PageSize:
            copy.changePageSize(tried.pageSize, keepGoing);
            break;
        case Attempt::Kind::Damaged:
            break;
        }
    }
    failLockedOut(resolvedTarget(path), LockHolder::Writer, LockedOut::Write);
}

} // namespace plova
