#include "DatabaseFile.h"

#include "Connection.h"
#include "LanguageText.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace plova {

namespace {

// These whole-file steps have no owner that knows the language (they run for the working copy and for
// the export), and their texts build on the standard descriptions of their numbers: both take the
// language the program chose, programLanguage().

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The runtime's description of the number, followed by the file and the system's reason.
[[noreturn]] void fail(int number, const QString& path, const QString& reason = {})
{
    QString text = VbError::standardDescription(number) + QStringLiteral(": ") + shown(path);
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    throw VbError(number, text);
}

int numberForErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 61; // disk full
    default:
        return 75; // path/file access error
    }
}

// The number says what happened in the program's language; the system's own English text would
// only be glued to it. Only an error without a number of its own keeps the system's number.
[[noreturn]] void failErrno(const QString& path, int error)
{
    const int number = numberForErrno(error);
    if (number != ErrorNumber::PathFileAccessError)
        fail(number, path);
    fail(number, path,
         germanUnlessEnglish(programLanguage(), QStringLiteral("system error %1"), QStringLiteral("Systemfehler %1"))
             .arg(error));
}

// Makes a rename in the folder durable. Some file systems cannot sync a folder; the rename itself
// has happened then, so that is no reason to report a failure.
void syncFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A running checksum of a byte stream, to tell whether the bytes read back from a copy are the
// bytes that were written into it. Four independent lanes over 8-byte words: each step is a
// bijection of the lane for a fixed word, so any single changed word always changes the result,
// and it costs little beside the copy itself. It guards against damage, not against intent.
class Checksum
{
public:
    void add(const char* data, qint64 size)
    {
        m_length += quint64(size);
        while (size > 0) {
            if (m_pending == 0 && size >= qint64(sizeof(m_block))) {
                const qint64 whole = size - size % qint64(sizeof(m_block));
                for (qint64 at = 0; at < whole; at += qint64(sizeof(m_block)))
                    mix(data + at);
                data += whole;
                size -= whole;
                continue;
            }
            const qint64 take = std::min<qint64>(size, qint64(sizeof(m_block)) - m_pending);
            std::memcpy(m_block + m_pending, data, size_t(take));
            m_pending += take;
            data += take;
            size -= take;
            if (m_pending == qint64(sizeof(m_block))) {
                mix(m_block);
                m_pending = 0;
            }
        }
    }
    quint64 value() const
    {
        Checksum last = *this;
        if (last.m_pending > 0) {
            std::memset(last.m_block + last.m_pending, 0, sizeof(m_block) - size_t(last.m_pending));
            last.mix(last.m_block);
        }
        quint64 result = last.m_length;
        for (quint64 lane : last.m_lanes)
            result = (result ^ lane) * Prime + 0x9e3779b97f4a7c15ULL;
        return result;
    }

private:
    static constexpr quint64 Prime = 0x9e3779b97f4a7c15ULL; // odd: multiplying by it loses nothing
    void mix(const char* block)
    {
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, block + 8 * lane, sizeof(word));
            m_lanes[lane] = (m_lanes[lane] ^ word) * Prime;
            m_lanes[lane] ^= m_lanes[lane] >> 29;
        }
    }
    quint64 m_lanes[4] = {1, 2, 3, 4};
    char m_block[32] = {};
    qint64 m_pending = 0;
    quint64 m_length = 0;
};

// The buffer of one read: fresh memory costs a page fault per page on its first use, which for a
// small database is more than its read.
constexpr qint64 CopyChunk = 256 << 10;

// The header fields that SQLite's backup writes anew into its copy: the change counter (24), the
// schema cookie (40), and the version-valid-for number and the library version (92 to 99). They
// say nothing of the data; left out of the checksum, a copy and its source read alike.
void maskVolatileHeader(char* header, qint64 size)
{
    for (const auto& [at, length] : {std::pair{24, 4}, std::pair{40, 4}, std::pair{92, 8}}) {
        if (size >= at + length)
            std::memset(header + at, 0, size_t(length));
    }
}

// The checksum of a file as it now reads, and its first 100 bytes. With `sync`, the file is also
// made durable (the copy SQLite wrote without syncing it).
struct ReadBack
{
    quint64 checksum = 0;
    QByteArray header;
    qint64 size = 0;
};
std::optional<ReadBack> readBack(const QString& path, QByteArray& data, bool sync = false)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    ReadBack result;
    Checksum sum;
    for (;;) {
        const qint64 got = file.read(data.data(), CopyChunk);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (result.size == 0) {
            result.header = QByteArray(data.constData(), int(std::min<qint64>(got, 100)));
            maskVolatileHeader(data.data(), got);
        }
        result.size += got;
        sum.add(data.constData(), got);
    }
    if (sync && ::fsync(file.handle()) != 0)
        return std::nullopt;
    result.checksum = sum.value();
    return result;
}

quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// What SQLite's file header says about the whole file, without reading more than its first 100
// bytes: the magic text, a page size SQLite can have, and (where SQLite kept the page count in the
// header up to date, which every writer since 2010 does) that the file holds exactly that many
// pages. It finds a foreign, empty, cut-short or grown file; not a damaged page inside.
QString headerProblem(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("no SQLite header");
    qint64 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || fileSize % pageSize != 0)
        return QStringLiteral("file size %1 is no whole number of pages").arg(fileSize);
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 pages = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    if (pages != 0 && validFor == changeCounter && qint64(pages) * pageSize != fileSize)
        return QStringLiteral("%1 pages of %2 bytes expected, the file has %3 bytes")
            .arg(pages)
            .arg(pageSize)
            .arg(fileSize);
    return {};
}

[[noreturn]] void failDamaged(const QString& path, const QString& problem)
{
    const QString text =
        germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 is damaged or no database: %2"),
                            QStringLiteral("Die Datenbank %1 ist beschädigt oder keine Datenbank: %2"))
            .arg(shown(path), problem);
    throw VbError(ErrorNumber::Database, text);
}

std::function<void(const QString&)>& beforeCheck()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// A private SQLite connection on one file for the lifetime of the object.
class ScopedDatabase
{
public:
    ScopedDatabase(const QString& path, bool readOnly, int busyMilliseconds = 5000)
        : m_name(QStringLiteral("plova-databasefile-%1").arg(s_counter.fetch_add(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Another user's program may be committing into the file just then; wait for it.
        const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMilliseconds);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + busy : busy);
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    ~ScopedDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedDatabase(const ScopedDatabase&) = delete;
    ScopedDatabase& operator=(const ScopedDatabase&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    // The driver's SQLite handle, for what Qt SQL does not offer (the online backup).
    sqlite3* handle() const
    {
        const QVariant handle = database().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        return *static_cast<sqlite3* const*>(handle.constData());
    }

private:
    static inline std::atomic<int> s_counter{0};
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// Removes a temporary file again when the operation that made it fails.
class TemporaryGuard
{
public:
    explicit TemporaryGuard(QString path) : m_path(std::move(path)) {}
    ~TemporaryGuard()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;
    void release() { m_path.clear(); }

private:
    QString m_path;
};

const char* const journalSuffixes[] = {"-journal", "-wal", "-shm"};

// SQLite's write lock on a database file for the lifetime of the object; taken so that no other
// program is in the middle of a write transaction while the file is replaced.
class WriteLock
{
public:
    explicit WriteLock(const QString& path) : m_db(path, false, DatabaseFile::writerWaitMilliseconds)
    {
        if (!m_db.isOpen())
            return;
        QSqlQuery begin(m_db.database());
        if (begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            m_held = true;
            return;
        }
        // Only another writer counts; a damaged file is no reason to keep the sound copy out.
        const int code = begin.lastError().nativeErrorCode().toInt();
        m_busy = (code & 0xff) == 5 || (code & 0xff) == 6; // SQLITE_BUSY, SQLITE_LOCKED
    }
    ~WriteLock()
    {
        if (m_held)
            QSqlQuery(m_db.database()).exec(QStringLiteral("ROLLBACK"));
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool busy() const { return m_busy; }

private:
    ScopedDatabase m_db;
    bool m_held = false;
    bool m_busy = false;
};

} // namespace

qint64 DatabaseFile::size(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        fail(ErrorNumber::FileNotFound, path);
    return info.size();
}

std::optional<DatabaseFile::Stamp> DatabaseFile::stamp(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::optional<quint64> DatabaseFile::checksum(const QString& path)
{
    QByteArray data(CopyChunk, Qt::Uninitialized);
    const std::optional<ReadBack> read = readBack(path, data);
    if (!read)
        return std::nullopt;
    return read->checksum;
}

void DatabaseFile::discard(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() || !QFile::remove(path))
        fail(ErrorNumber::PermissionDenied, path);
}

void DatabaseFile::discardJournals(const QString& path)
{
    for (const char* suffix : journalSuffixes)
        discard(path + QLatin1String(suffix));
}

bool DatabaseFile::hasJournal(const QString& path)
{
    for (const char* suffix : journalSuffixes) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    }
    return false;
}

void DatabaseFile::verify(const QString& path, const QStringList& requiredTables, const QString& shownAs)
{
    const QString named = shownAs.isEmpty() ? path : shownAs;
    if (!QFileInfo(path).isFile())
        fail(ErrorNumber::FileNotFound, named);
    QString problem;
    {
        ScopedDatabase db(path, true);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            QSqlQuery query(db.database());
            if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
                // SQLite finds no database where the file does not begin with its header.
                const bool noHeader = (query.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_NOTADB;
                problem = noHeader ? QStringLiteral("no SQLite header") : query.lastError().text();
            } else {
                // A badly damaged file yields a hundred lines of findings; the box shows the first few.
                QStringList findings;
                while (query.next() && findings.size() <= 3)
                    findings += query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (findings.size() > 3) {
                    findings.resize(3);
                    findings << QStringLiteral("...");
                }
                if (findings != QStringList{QStringLiteral("ok")})
                    problem = findings.isEmpty() ? QStringLiteral("no answer") : findings.join(QStringLiteral("; "));
            }
            if (problem.isEmpty()) {
                QSqlQuery tables(db.database());
                QStringList names;
                if (tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
                    while (tables.next())
                        names << tables.value(0).toString();
                }
                // SQLite takes an empty file for an empty database; none of the program's databases is
                // one, and copying it over a project database would lose the project.
                if (names.isEmpty())
                    problem = QStringLiteral("no tables");
                for (const QString& table : requiredTables) {
                    if (problem.isEmpty() && !names.contains(table, Qt::CaseInsensitive)) {
                        throw Connection::missingTable(shown(named), table, programLanguage());
                    }
                }
            }
        }
    }
    if (!problem.isEmpty())
        failDamaged(named, problem);
}

void DatabaseFile::recover(const QString& path)
{
    if (!hasJournal(path))
        return;
    QString problem;
    {
        ScopedDatabase db(path, false);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            QSqlQuery query(db.database());
            if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
                problem = query.lastError().text();
        }
    }
    if (!problem.isEmpty()) {
        const QString text =
            germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 could not be restored: %2"),
                                QStringLiteral("Die Datenbank %1 konnte nicht wiederhergestellt werden: %2"))
                .arg(shown(path), problem);
        throw VbError(ErrorNumber::Database, text);
    }
}

namespace {

[[noreturn]] void failBusy(const QString& path, bool replacing)
{
    const QString text =
        replacing
            ? germanUnlessEnglish(programLanguage(),
                                  QStringLiteral("The database %1 is being written by another program and cannot be "
                                                 "replaced now."),
                                  QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben "
                                                 "und kann jetzt nicht ersetzt werden."))
            : germanUnlessEnglish(programLanguage(),
                                  QStringLiteral("The database %1 is being written by another program and cannot be "
                                                 "copied now."),
                                  QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben "
                                                 "und kann jetzt nicht kopiert werden."));
    throw VbError(ErrorNumber::PermissionDenied, text.arg(shown(path)));
}

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// What a failed backup step means, blamed on the file it concerns: the source cannot be read or is
// no sound database, or the copy cannot be written (a full disk, a size limit).
[[noreturn]] void failBackup(int code, sqlite3* into, const QString& source, const QString& copy)
{
    const QString reason = QString::fromUtf8(sqlite3_errstr(code));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        failBusy(source, false);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        failDamaged(source, reason);
    case SQLITE_NOMEM:
        throw VbError(ErrorNumber::OutOfMemory);
    case SQLITE_FULL:
        failErrno(copy, ENOSPC);
    case SQLITE_IOERR:
        if (code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ)
            fail(ErrorNumber::DeviceIoError, source);
        if (const int error = sqlite3_system_errno(into); error != 0)
            failErrno(copy, error);
        fail(ErrorNumber::DeviceIoError, copy);
    default:
        fail(ErrorNumber::PathFileAccessError, copy, reason);
    }
}

constexpr int ReaderWaitMilliseconds = 30000;

// Opens a private read-only connection on source and begins a read transaction on it: SQLite's
// shared lock, held until the transaction ends, lets no other program commit meanwhile. A writer in
// the middle of its commit is waited for.
void beginReading(ScopedDatabase& from, const QString& source)
{
    if (!from.isOpen())
        fail(ErrorNumber::PermissionDenied, source, from.error());
    // A program committing back to back leaves the file free of its write lock only for moments,
    // which SQLite's own waits, growing to a tenth of a second, can miss one after another: the lock
    // is asked for again every millisecond, for as long as a connection waits for a writer.
    QDeadlineTimer deadline(ReaderWaitMilliseconds);
    sqlite3_busy_handler(
        from.handle(),
        [](void* until, int) {
            if (static_cast<QDeadlineTimer*>(until)->hasExpired())
                return 0;
            ::usleep(1000);
            return 1;
        },
        &deadline);
    QSqlQuery begin(from.database());
    const bool begun =
        begin.exec(QStringLiteral("BEGIN")) && begin.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    sqlite3_busy_handler(from.handle(), nullptr, nullptr);
    if (!begun) {
        const QSqlError error = begin.lastError();
        const int code = error.nativeErrorCode().toInt();
        if (isBusy(code))
            failBusy(source, false);
        failDamaged(source, error.databaseText());
    }
}

// A copy stops when the one who asked for it no longer wants it.
void askToGoOn(const std::function<bool()>& keepGoing)
{
    if (keepGoing && !keepGoing())
        throw VbError(ErrorNumber::None);
}

// Copies source's bytes into `copy` under a read transaction of a private connection, so that a
// commit of another program lands wholly before or wholly after the copy. The bytes are read through
// a descriptor of our own, opened before the connection and closed only after it: closed while the
// connection held its lock, it would drop that lock. Only for a source that no other connection of
// this process has open. The copy is not synced here: its reader does that. keepGoing is asked after
// every chunk.
void readLockedCopy(const QString& source, const QString& copy, const std::function<bool()>& keepGoing)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fail(ErrorNumber::PermissionDenied, source);
    {
        ScopedDatabase from(source, true);
        beginReading(from, source);
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            failErrno(copy, errno);
        QByteArray data(CopyChunk, Qt::Uninitialized);
        for (;;) {
            const qint64 got = in.read(data.data(), CopyChunk);
            if (got < 0)
                fail(ErrorNumber::DeviceIoError, source);
            if (got == 0)
                break;
            if (out.write(data.constData(), got) != got)
                failErrno(copy, errno ? errno : ENOSPC);
            askToGoOn(keepGoing);
        }
        QSqlQuery(from.database()).exec(QStringLiteral("COMMIT"));
    }
    in.close();
}

// Copies every page of source into the new, empty file `copy` through SQLite's online backup, under
// one read transaction on the source. The copy is not synced here: its reader does that.
void backupInto(const QString& source, const QString& copy)
{
    ScopedDatabase from(source, true);
    beginReading(from, source);
    ScopedDatabase to(copy, false);
    if (!to.isOpen())
        fail(ErrorNumber::PathFileAccessError, copy, to.error());
    {
        // Nothing to roll back in a file that is thrown away when the copy fails.
        QSqlQuery settings(to.database());
        settings.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        settings.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    sqlite3* const into = to.handle();
    sqlite3* const out = from.handle();
    if (!into || !out)
        fail(ErrorNumber::PathFileAccessError, copy, QStringLiteral("no SQLite handle"));
    sqlite3_backup* const backup = sqlite3_backup_init(into, "main", out, "main");
    if (!backup)
        failBackup(sqlite3_extended_errcode(into), into, source, copy);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        failBackup(finished != SQLITE_OK ? sqlite3_extended_errcode(into) : stepped, into, source, copy);
    QSqlQuery(from.database()).exec(QStringLiteral("COMMIT"));
}

} // namespace

quint64 DatabaseFile::copyReplacing(const QString& source, const QString& target, const QString& temporary,
                                    const CopyCheck& check, const std::function<void(quint64 checksum)>& beforeReplace,
                                    Reading reading)
{
    // Read-only is the file's own protection against being overwritten; a rename would pass it by.
    requireWritable(target);
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);

    discard(temporary);
    TemporaryGuard guard(temporary);
    {
        // Made here, so that a folder that cannot take it is reported as the system says; SQLite
        // takes the empty file for an empty database.
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            failErrno(temporary, errno);
        ::close(fd);
    }
    if (reading == Reading::Backup)
        backupInto(source, temporary);
    else
        readLockedCopy(source, temporary, check.keepGoing);
    askToGoOn(check.keepGoing);
    if (beforeCheck())
        beforeCheck()(temporary);

    // The copy is private until its rename: no connection has it open, so it is read here for its
    // checksum and synced through a descriptor of its own.
    QByteArray data(CopyChunk, Qt::Uninitialized);
    const std::optional<ReadBack> copy = readBack(temporary, data, true);
    if (!copy)
        failErrno(temporary, errno ? errno : EIO);
    const QString shownAs = check.shownAs.isEmpty() ? temporary : check.shownAs;
    if (const QString problem = headerProblem(copy->header, copy->size); !problem.isEmpty())
        failDamaged(shownAs, problem);
    if (!check.knownSound || !check.knownSound(copy->checksum))
        verify(temporary, check.requiredTables, shownAs);
    askToGoOn(check.keepGoing);

    if (beforeReplace)
        beforeReplace(copy->checksum);

    if (QFileInfo::exists(target)) {
        // In a project folder shared by a group, the others of the group must still read the file.
        struct stat targetStatus = {};
        if (::stat(QFile::encodeName(target).constData(), &targetStatus) == 0) {
            [[maybe_unused]] const int changed =
                ::chown(QFile::encodeName(temporary).constData(), uid_t(-1), targetStatus.st_gid);
        }
        QFile::setPermissions(temporary, QFile::permissions(target));
    }
    {
        std::optional<WriteLock> writer;
        if (QFileInfo(target).isFile())
            writer.emplace(target);
        if (writer && writer->busy())
            failBusy(target, true);
        // A journal beside the old file that a crashed writer left belongs to that file; SQLite would
        // play it into the new one. With the write lock held no live journal can be there, and none
        // can come before the rename, when a transaction may begin on the new file.
        discardJournals(target);
        replace(temporary, target);
    }
    guard.release();
    return copy->checksum;
}

void DatabaseFile::requireWritable(const QString& path)
{
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (QFileInfo(path).isFile() && !(QFile::permissions(path) & anyWrite))
        fail(ErrorNumber::PermissionDenied, path);
}

QString DatabaseFile::resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

namespace {

// Asks the caller of a long statement now and then whether to go on, through SQLite's progress
// handler on the connection; SQLite ends the statement as interrupted once it says no. SQLite calls
// it every few thousand steps of its machine, far more often than the question is worth asking.
class StopQuestion
{
public:
    StopQuestion(const QSqlDatabase& db, const std::function<bool()>& keepGoing) : m_keepGoing(keepGoing)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!m_keepGoing || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        m_db = *static_cast<sqlite3* const*>(handle.constData());
        if (!m_db)
            return;
        m_sinceAsked.start();
        sqlite3_progress_handler(m_db, 4000, &StopQuestion::ask, this);
    }
    ~StopQuestion()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    StopQuestion(const StopQuestion&) = delete;
    StopQuestion& operator=(const StopQuestion&) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int ask(void* self) noexcept
    {
        auto& question = *static_cast<StopQuestion*>(self);
        if (question.m_stopped)
            return 1;
        if (question.m_sinceAsked.elapsed() < 25)
            return 0;
        question.m_sinceAsked.restart();
        try {
            question.m_stopped = !question.m_keepGoing();
        } catch (...) {
            // Nothing may leave through SQLite; a question that fails stops the statement.
            question.m_stopped = true;
        }
        return question.m_stopped ? 1 : 0;
    }

    const std::function<bool()>& m_keepGoing;
    sqlite3* m_db = nullptr;
    QElapsedTimer m_sinceAsked;
    bool m_stopped = false;
};

} // namespace

bool DatabaseFile::vacuumInto(const QString& source, const QString& target, const std::function<bool()>& keepGoing)
{
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);
    discard(target);
    discardJournals(target);
    TemporaryGuard guard(target);
    // SQLite may leave a journal beside a target it could not finish (a full disk): it goes too.
    TemporaryGuard journal(target + QLatin1String(journalSuffixes[0]));
    QString problem;
    int code = SQLITE_OK;
    int systemError = 0;
    {
        // A connection that may write: on one opened read-only SQLite rebuilds every table and
        // index row by row and carries the free pages over, instead of copying the pages in use.
        // The source is still only read; the compaction is a read transaction on it.
        ScopedDatabase db(source, false);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            // SQLite writes the new file with the source connection's synchronous setting and
            // syncs it before VACUUM INTO returns; FULL makes sure of that.
            QSqlQuery query(db.database());
            if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
                !query.prepare(QStringLiteral("VACUUM INTO ?"))) {
                problem = query.lastError().text();
            } else {
                // The target name goes in as a bound value, like every text the program hands to SQL.
                query.addBindValue(target);
                const StopQuestion question(db.database(), keepGoing);
                if (!query.exec()) {
                    problem = query.lastError().text();
                    if (sqlite3* const handle = db.handle()) {
                        code = sqlite3_extended_errcode(handle);
                        systemError = sqlite3_system_errno(handle);
                    }
                }
                // What SQLite wrote up to the stop is removed with the target (the guard).
                if (question.stopped())
                    return false;
            }
        }
    }
    // No room for the new file (a full disk, a size limit) is said as the other copies say it.
    if ((code & 0xff) == SQLITE_FULL)
        failErrno(target, ENOSPC);
    if ((code & 0xff) == SQLITE_IOERR && numberForErrno(systemError) == ErrorNumber::DiskFull)
        failErrno(target, systemError);
    if (!problem.isEmpty()) {
        const QString text =
            germanUnlessEnglish(programLanguage(), QStringLiteral("%1 could not be compacted into %2: %3"),
                                QStringLiteral("%1 konnte nicht in %2 komprimiert werden: %3"))
                .arg(shown(source), shown(target), problem);
        throw VbError(ErrorNumber::Database, text);
    }
    // The new file is SQLite's own output from a source that SQLite read as sound, written and
    // synced before the statement reported success; a kill or a full disk on the way makes the
    // statement fail or the process end, and the file is then removed unused. What is left to
    // check is that the file on disk is the one SQLite finished: its header's page count against
    // its size, which finds a file cut short or written only in part, at no cost.
    QFile out(target);
    if (!out.open(QIODevice::ReadOnly))
        fail(ErrorNumber::FileNotFound, target);
    const QString damage = headerProblem(out.read(100), out.size());
    if (!damage.isEmpty())
        failDamaged(target, damage);
    out.close();
    guard.release();
    return true;
}

void DatabaseFile::setBeforeCheck(std::function<void(const QString& copy)> hook)
{
    beforeCheck() = std::move(hook);
}

void DatabaseFile::replace(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0)
        failErrno(target, errno);
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace plova
