#include "DatabaseFile.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plova {

namespace {

bool english()
{
    return QLocale().language() == QLocale::English;
}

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
    fail(number, path, (english() ? QStringLiteral("system error %1") : QStringLiteral("Systemfehler %1")).arg(error));
}

void syncFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failErrno(path, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        failErrno(path, error);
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

void DatabaseFile::verify(const QString& path, const QStringList& requiredTables)
{
    if (!QFileInfo(path).isFile())
        fail(ErrorNumber::FileNotFound, path);
    QString problem;
    // SQLite takes an empty file for an empty database; none of the program's databases is one,
    // and copying it over a project database would lose the project.
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
            problem = QStringLiteral("no SQLite header");
    }
    if (problem.isEmpty()) {
        ScopedDatabase db(path, true);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            QSqlQuery query(db.database());
            if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
                problem = query.lastError().text();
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
                if (names.isEmpty())
                    problem = QStringLiteral("no tables");
                for (const QString& table : requiredTables) {
                    if (problem.isEmpty() && !names.contains(table, Qt::CaseInsensitive)) {
                        throw VbError(ErrorNumber::Database,
                                      (english() ? QStringLiteral("The database \"%1\" lacks the table \"%2\".")
                                                 : QStringLiteral("Der Datenbank \"%1\" fehlt die Tabelle \"%2\"."))
                                          .arg(shown(path), table));
                    }
                }
            }
        }
    }
    if (!problem.isEmpty()) {
        const QString text = (english() ? QStringLiteral("The database %1 is damaged or no database: %2")
                                        : QStringLiteral("Die Datenbank %1 ist beschädigt oder keine Datenbank: %2"))
                                 .arg(shown(path), problem);
        throw VbError(ErrorNumber::Database, text);
    }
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
        const QString text = (english() ? QStringLiteral("The database %1 could not be restored: %2")
                                        : QStringLiteral("Die Datenbank %1 konnte nicht wiederhergestellt werden: %2"))
                                 .arg(shown(path), problem);
        throw VbError(ErrorNumber::Database, text);
    }
}

void DatabaseFile::copyReplacing(const QString& source, const QString& target, const QString& temporary)
{
    // Read-only is the file's own protection against being overwritten; a rename would pass it by.
    requireWritable(target);

    QFile in(source);
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);
    if (!in.open(QIODevice::ReadOnly))
        fail(ErrorNumber::PermissionDenied, source);

    discard(temporary);
    TemporaryGuard guard(temporary);
    {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            failErrno(temporary, errno);
        constexpr qint64 chunk = 1 << 20;
        while (!in.atEnd()) {
            const QByteArray data = in.read(chunk);
            if (data.isEmpty() && in.error() != QFileDevice::NoError)
                fail(ErrorNumber::DeviceIoError, source);
            if (out.write(data) != data.size())
                failErrno(temporary, errno ? errno : ENOSPC);
        }
        if (!out.flush())
            failErrno(temporary, errno ? errno : ENOSPC);
        if (::fsync(out.handle()) != 0)
            failErrno(temporary, errno);
        out.close();
    }
    if (QFileInfo(temporary).size() != in.size())
        fail(ErrorNumber::DeviceIoError, temporary);
    in.close();
    verify(temporary);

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
        if (writer && writer->busy()) {
            throw VbError(ErrorNumber::PermissionDenied,
                          (english() ? QStringLiteral("The database %1 is being written by another program and "
                                                      "cannot be replaced now.")
                                     : QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm "
                                                      "geschrieben und kann jetzt nicht ersetzt werden."))
                              .arg(shown(target)));
        }
        replace(temporary, target);
    }
    guard.release();
    // A journal a crashed writer left beside the old file belongs to that file; SQLite would play
    // it into the new one.
    discardJournals(target);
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

void DatabaseFile::vacuumInto(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);
    discard(target);
    TemporaryGuard guard(target);
    QString problem;
    {
        ScopedDatabase db(source, true);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            // The target name goes in as a bound value, like every text the program hands to SQL.
            QSqlQuery query(db.database());
            if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
                problem = query.lastError().text();
            } else {
                query.addBindValue(target);
                if (!query.exec())
                    problem = query.lastError().text();
            }
        }
    }
    if (!problem.isEmpty()) {
        const QString text = (english() ? QStringLiteral("%1 could not be compacted into %2: %3")
                                        : QStringLiteral("%1 konnte nicht in %2 komprimiert werden: %3"))
                                 .arg(shown(source), shown(target), problem);
        throw VbError(ErrorNumber::Database, text);
    }
    if (!QFileInfo(target).isFile())
        fail(ErrorNumber::FileNotFound, target);
    // SQLite does not sync the file VACUUM INTO writes.
    syncFile(target);
    guard.release();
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
