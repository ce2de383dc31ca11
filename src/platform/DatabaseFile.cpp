#include "DatabaseFile.h"

#include "BackgroundWork.h"
#include "Connection.h"
#include "FileSystem.h"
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
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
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

// The runtime's description of the number, followed by the file and, on a line of its own, the
// system's or SQLite's reason.
[[noreturn]] void fail(int number, const QString& path, const QString& reason = {})
{
    QString text = VbError::standardDescription(number) + QStringLiteral(": ") + shown(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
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

// The header fields that SQLite's backup writes anew into its copy: the file format numbers (18 and
// 19, which say whether the file is in WAL mode), the change counter (24), the schema cookie (40),
// and the version-valid-for number and the library version (92 to 99). Left out of the checksum, a
// copy and its source read alike, whichever journal mode either is in. They are not without meaning: where the
// change counter equals the version-valid-for number, SQLite trusts the page count at 28, so two
// files of one checksum may differ in whether their page count counts; copyReplacing() therefore
// checks the header against the size whatever the checksum says.
void maskVolatileHeader(char* header, qint64 size)
{
    for (const auto& [at, length] : {std::pair{18, 2}, std::pair{24, 4}, std::pair{40, 4}, std::pair{92, 8}}) {
        if (size >= at + length)
            std::memset(header + at, 0, size_t(length));
    }
}

// A copy stops when the one who asked for it no longer wants it.
void askToGoOn(const std::function<bool()>& keepGoing)
{
    if (keepGoing && !keepGoing())
        throw VbError(ErrorNumber::None);
}

// The stretch of a copy that may wait in the system's cache to be written: the sync that makes the
// copy durable waits for what is still unwritten, and nothing asks whether to go on meanwhile. The
// copy starts writing each stretch out as it is complete and lets at most two wait, so that the sync
// at its end takes a moment at any size of the file.
constexpr qint64 WriteBackStretch = 16 << 20;

// After `written` bytes of a copy through fd: starts the writing of every whole stretch not yet
// started (`started` counts the bytes started) and waits for the one before it.
void writeBack(int fd, qint64 written, qint64& started)
{
    while (written - started >= WriteBackStretch) {
        // Only to make the sync at the end short: where the file system cannot do it, the sync does all.
        ::sync_file_range(fd, started, WriteBackStretch, SYNC_FILE_RANGE_WRITE);
        if (started >= WriteBackStretch)
            ::sync_file_range(fd, started - WriteBackStretch, WriteBackStretch,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        started += WriteBackStretch;
    }
}

// The checksum of a file as it now reads, and its first 100 bytes. With `sync`, the file is also
// made durable (the copy SQLite wrote without syncing it). keepGoing is asked after every chunk.
struct ReadBack
{
    quint64 checksum = 0;
    QByteArray header;
    qint64 size = 0;
};
std::optional<ReadBack> readBack(const QString& path, QByteArray& data, bool sync = false,
                                 const std::function<bool()>& keepGoing = {})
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
        askToGoOn(keepGoing);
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
// pages. It finds a foreign, empty, cut-short or grown file; not a damaged page inside. The finding
// is worded in the program's language.
QString headerProblem(const QByteArray& header, qint64 fileSize)
{
    const int language = programLanguage();
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return germanUnlessEnglish(language, QStringLiteral("no SQLite header"),
                                   QStringLiteral("kein SQLite-Dateikopf"));
    qint64 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || fileSize % pageSize != 0)
        return germanUnlessEnglish(language, QStringLiteral("file size %1 is no whole number of pages"),
                                   QStringLiteral("die Dateigröße %1 ist keine ganze Zahl von Seiten"))
            .arg(fileSize);
    // SQLite trusts the page count only while the version-valid-for number equals the change
    // counter; a file where they differ was last written by a program that did not keep the count.
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 pages = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    if (pages != 0 && validFor == changeCounter && qint64(pages) * pageSize != fileSize)
        return germanUnlessEnglish(language, QStringLiteral("%1 pages of %2 bytes expected, the file has %3 bytes"),
                                   QStringLiteral("%1 Seiten zu %2 Bytes erwartet, die Datei hat %3 Bytes"))
            .arg(pages)
            .arg(pageSize)
            .arg(fileSize);
    return {};
}

// SQLite's own finding, on a line of its own below the program's sentence: its texts are English.
QString sqliteFinding(const QString& text)
{
    return QStringLiteral("SQLite: ") + text;
}

// The sentence in the program's language, and on the next line what was found.
[[noreturn]] void failDamaged(const QString& path, const QString& finding)
{
    const QString text =
        germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 is damaged or no database."),
                            QStringLiteral("Die Datenbank %1 ist beschädigt oder keine Datenbank."))
            .arg(shown(path)) +
        QStringLiteral("\r\n") + finding;
    throw VbError(ErrorNumber::Database, text);
}

std::function<void(const QString&)>& beforeCheck()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& whileLocked()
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
        if (!m_open) {
            // SQLite's own reason, not the driver's English sentence around it.
            const QSqlError error = db.lastError();
            m_error = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        }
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

// While it lives, a connection that meets another program's lock asks for it again every
// millisecond until the deadline. A program committing back to back leaves the file free of its
// lock only for moments, which SQLite's own waits, growing to a tenth of a second, can miss one
// after another. keepGoing, when given, is asked every few hundredths of a second meanwhile; when it
// answers false the wait ends as at the deadline, and stopped() says so.
class LockPolling
{
public:
    LockPolling(sqlite3* db, int milliseconds, std::function<bool()> keepGoing = {})
        : m_db(db), m_deadline(milliseconds), m_keepGoing(std::move(keepGoing))
    {
        m_sinceAsked.start();
        if (m_db)
            sqlite3_busy_handler(m_db, &LockPolling::again, this);
    }
    ~LockPolling()
    {
        if (m_db)
            sqlite3_busy_handler(m_db, nullptr, nullptr);
    }
    LockPolling(const LockPolling&) = delete;
    LockPolling& operator=(const LockPolling&) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int again(void* self, int) noexcept
    {
        auto& polling = *static_cast<LockPolling*>(self);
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
    sqlite3* m_db;
    QDeadlineTimer m_deadline;
    std::function<bool()> m_keepGoing;
    QElapsedTimer m_sinceAsked;
    bool m_stopped = false;
};

// How long a copy, and the recovery before it, wait for another program's write lock.
constexpr int ReaderWaitMilliseconds = 30000;

const char* const journalSuffixes[] = {"-journal", "-wal", "-shm"};

// Removes a temporary file again when the operation that made it fails, with any journal SQLite
// made beside it.
class TemporaryGuard
{
public:
    explicit TemporaryGuard(QString path) : m_path(std::move(path)) {}
    ~TemporaryGuard()
    {
        if (m_path.isEmpty())
            return;
        QFile::remove(m_path);
        for (const char* suffix : journalSuffixes)
            QFile::remove(m_path + QLatin1String(suffix));
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;
    void release() { m_path.clear(); }

private:
    QString m_path;
};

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

// Another program reads the file (in rollback-journal mode, or from an older state of a file in WAL
// mode): nobody writes it, but it cannot be written over while that reader is on it.
[[noreturn]] void failHeldOpen(const QString& path)
{
    const QString text = germanUnlessEnglish(
        programLanguage(),
        QStringLiteral("The database %1 is held open by another program that is reading it, and cannot be "
                       "written now. Please try again once that program has finished reading."),
        QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm gelesen und kann jetzt nicht "
                       "beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem Lesen fertig ist."));
    throw VbError(ErrorNumber::PermissionDenied, text.arg(shown(path)));
}

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// SQLite's write lock on a database file for the lifetime of the object; taken so that no other
// program is in the middle of a write transaction while the file is replaced. A file in WAL mode
// keeps other programs' commits in its -wal file until a checkpoint carries them into the file
// itself: they are carried over first, and the lock counts as held only once the -wal holds
// nothing, so that the -wal removed with the old file takes no commit with it.
class WriteLock
{
public:
    explicit WriteLock(const QString& path) : m_db(path, false, DatabaseFile::writerWaitMilliseconds)
    {
        if (!m_db.isOpen())
            return;
        const QString wal = DatabaseFile::resolvedTarget(path) + QStringLiteral("-wal");
        const QDeadlineTimer deadline(DatabaseFile::writerWaitMilliseconds);
        for (;;) {
            QSqlQuery query(m_db.database());
            const bool walMode = query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next() &&
                                 query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            if (walMode) {
                // The old file's -wal must outlive this connection untouched by it: closed last, it
                // would remove the -wal by its name, which is the new file's by then.
                int persist = 1;
                sqlite3_file_control(m_db.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
                query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                // Only another writer counts; a damaged file is no reason to keep the sound copy out.
                m_busy = isBusy(query.lastError().nativeErrorCode().toInt());
                return;
            }
            if (!walMode || QFileInfo(wal).size() == 0) {
                m_held = true;
                return;
            }
            // Another program committed between the checkpoint and the lock.
            query.exec(QStringLiteral("ROLLBACK"));
            if (deadline.hasExpired()) {
                m_busy = true;
                return;
            }
            ::usleep(1000);
        }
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

namespace {

// The connection a check runs on, for another thread to interrupt: SQLite lets any thread do that
// while the connection is open, and here only while it is.
class Interruption
{
public:
    void publish(sqlite3* db)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_db = db;
        if (m_db && m_interrupted)
            sqlite3_interrupt(m_db);
    }
    void withdraw()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_db = nullptr;
    }
    void interrupt()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted = true;
        if (m_db)
            sqlite3_interrupt(m_db);
    }

private:
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    bool m_interrupted = false;
};

// What SQLite's full check and the table list find wrong with a file; empty when nothing. Throws for
// a missing required table. Runs on any thread: it opens a connection of its own there.
QString findProblem(const QString& path, const QStringList& requiredTables, const QString& named, int language,
                    Interruption* interruption)
{
    QString problem;
    {
        ScopedDatabase db(path, true);
        struct Published
        {
            Interruption* interruption;
            ~Published()
            {
                if (interruption)
                    interruption->withdraw();
            }
        } published{db.isOpen() ? interruption : nullptr};
        if (published.interruption)
            published.interruption->publish(db.handle());
        if (!db.isOpen()) {
            problem = sqliteFinding(db.error());
        } else {
            // The full check: the quick one walks the pages but does not compare the indexes with
            // their tables, and an index that lost a row, or points to the wrong one, passes it.
            QSqlQuery query(db.database());
            if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
                // SQLite finds no database where the file does not begin with its header.
                const bool noHeader = (query.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_NOTADB;
                problem = noHeader ? germanUnlessEnglish(language, QStringLiteral("no SQLite header"),
                                                         QStringLiteral("kein SQLite-Dateikopf"))
                                   : sqliteFinding(query.lastError().databaseText());
            } else {
                // A badly damaged file yields a hundred lines of findings; the box shows the first few.
                QStringList findings;
                while (query.next() && findings.size() <= 3)
                    findings += query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (findings.size() > 3) {
                    findings.resize(3);
                    findings << QStringLiteral("...");
                }
                if (findings.isEmpty())
                    problem = germanUnlessEnglish(language, QStringLiteral("SQLite gave no answer"),
                                                  QStringLiteral("SQLite gab keine Antwort"));
                else if (findings != QStringList{QStringLiteral("ok")})
                    problem = sqliteFinding(findings.join(QStringLiteral("; ")));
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
                    problem =
                        germanUnlessEnglish(language, QStringLiteral("no tables"), QStringLiteral("keine Tabellen"));
                for (const QString& table : requiredTables) {
                    if (problem.isEmpty() && !names.contains(table, Qt::CaseInsensitive)) {
                        throw Connection::missingTable(shown(named), table, language);
                    }
                }
            }
        }
    }
    return problem;
}

} // namespace

void DatabaseFile::verify(const QString& path, const QStringList& requiredTables, const QString& shownAs,
                          const std::function<bool()>& keepGoing)
{
    const QString named = shownAs.isEmpty() ? path : shownAs;
    if (!QFileInfo(path).isFile())
        fail(ErrorNumber::FileNotFound, named);
    const int language = programLanguage();
    if (!keepGoing) {
        if (const QString problem = findProblem(path, requiredTables, named, language, nullptr); !problem.isEmpty())
            failDamaged(named, problem);
        return;
    }
    // The check runs beside this thread, which keeps asking whether to go on: SQLite's walk over
    // the pages of a table asks no progress handler, and on a large file it takes seconds.
    Interruption interruption;
    std::future<QString> found =
        BackgroundWork::start([&interruption] { interruption.interrupt(); },
                              [&] { return findProblem(path, requiredTables, named, language, &interruption); });
    bool stopped = false;
    try {
        while (found.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready) {
            if (!stopped && !keepGoing()) {
                stopped = true;
                interruption.interrupt();
            }
        }
    } catch (...) {
        interruption.interrupt();
        found.wait();
        throw;
    }
    if (stopped) {
        found.wait();
        throw VbError(ErrorNumber::None);
    }
    if (const QString problem = found.get(); !problem.isEmpty())
        failDamaged(named, problem);
}

void DatabaseFile::recover(const QString& path, const std::function<bool()>& keepGoing)
{
    // SQLite keeps the journal beside the file a link points to.
    const QString file = resolvedTarget(path);
    if (!hasJournal(file))
        return;
    QString problem;
    bool busy = false;
    bool stopped = false;
    {
        ScopedDatabase db(file, false);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            // A writer still at work holds its journal: waited for as the copy waits for it.
            QSqlQuery query(db.database());
            const LockPolling polling(db.handle(), ReaderWaitMilliseconds, keepGoing);
            if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                problem = query.lastError().databaseText();
                busy = isBusy(query.lastError().nativeErrorCode().toInt());
            }
            stopped = polling.stopped();
        }
    }
    if (stopped)
        throw VbError(ErrorNumber::None);
    if (busy)
        failBusy(path, false);
    if (!problem.isEmpty()) {
        const QString text =
            germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 could not be restored."),
                                QStringLiteral("Die Datenbank %1 konnte nicht wiederhergestellt werden.")) +
            QStringLiteral("\r\n") + sqliteFinding(problem);
        throw VbError(ErrorNumber::Database, text.arg(shown(path)));
    }
}

namespace {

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
        failDamaged(source, sqliteFinding(reason));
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
        fail(ErrorNumber::PathFileAccessError, copy, sqliteFinding(reason));
    }
}

// A file the copy holds open by a descriptor of its own, closed when the object goes: declared before
// the connection that locks the file, so that it is closed only after that connection.
class Descriptor
{
public:
    Descriptor() = default;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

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
// lets no commit of another program into what the copy reads. A writer in the middle of its commit
// is waited for, up to ReaderWaitMilliseconds.
Attempt beginReading(ScopedDatabase& from, const QString& source, const std::function<bool()>& keepGoing)
{
    if (!from.isOpen())
        fail(ErrorNumber::PermissionDenied, source, sqliteFinding(from.error()));
    QSqlQuery begin(from.database());
    bool begun = false;
    {
        const LockPolling polling(from.handle(), ReaderWaitMilliseconds, keepGoing);
        begun = begin.exec(QStringLiteral("BEGIN")) && begin.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (!begun && polling.stopped())
            throw VbError(ErrorNumber::None);
    }
    if (begun)
        return Attempt::Copied;
    const QSqlError error = begin.lastError();
    const int code = error.nativeErrorCode().toInt();
    if (isBusy(code))
        failBusy(source, false);
    if ((code & 0xff) == SQLITE_READONLY)
        return Attempt::HotJournal;
    failDamaged(source, sqliteFinding(error.databaseText()));
}

bool inWalMode(ScopedDatabase& db)
{
    QSqlQuery mode(db.database());
    return mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next() &&
           mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// While it lives, no other program has a write transaction open on the file: it holds the write lock,
// after waiting for a writer as a copy waits. Where the file cannot be opened for writing (a folder
// this user may only read), nobody here writes it either, and the gate holds nothing.
class WriterGate
{
public:
    WriterGate(const QString& path, const std::function<bool()>& keepGoing) : m_db(path, false, 0)
    {
        if (!m_db.isOpen() || !QFileInfo(path).isWritable())
            return;
        const LockPolling polling(m_db.handle(), ReaderWaitMilliseconds, keepGoing);
        m_held = QSqlQuery(m_db.database()).exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!m_held && polling.stopped())
            throw VbError(ErrorNumber::None);
    }
    ~WriterGate()
    {
        if (m_held)
            QSqlQuery(m_db.database()).exec(QStringLiteral("ROLLBACK"));
    }
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

private:
    ScopedDatabase m_db;
    bool m_held = false;
};

// Copies every page `from` reads in its read transaction into the new, empty file `copy` through
// SQLite's online backup, which reads a WAL's commits as a reader sees them. The copy is left in
// rollback-journal mode, as a file of the source's WAL mode would come out: checked or opened, it
// would grow -wal and -shm files of its own. It goes a stretch of pages at a time, each written out
// (so that the sync by its reader takes a moment) and keepGoing asked after it; every stretch comes
// from the one read transaction of `from`.
void backupFrom(sqlite3* out, const QString& source, const QString& copy, const std::function<bool()>& keepGoing)
{
    ScopedDatabase to(copy, false);
    if (!to.isOpen())
        fail(ErrorNumber::PathFileAccessError, copy, sqliteFinding(to.error()));
    {
        // Nothing to roll back in a file that is thrown away when the copy fails.
        QSqlQuery settings(to.database());
        settings.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        settings.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    sqlite3* const into = to.handle();
    if (!into || !out)
        fail(ErrorNumber::PathFileAccessError, copy);
    sqlite3_backup* const backup = sqlite3_backup_init(into, "main", out, "main");
    if (!backup)
        failBackup(sqlite3_extended_errcode(into), into, source, copy);
    sqlite3_file* written = nullptr;
    sqlite3_file_control(into, "main", SQLITE_FCNTL_FILE_POINTER, &written);
    int stepped = SQLITE_OK;
    while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(backup, int(WriteBackStretch / 4096));
        if (stepped != SQLITE_OK)
            break;
        if (written && written->pMethods)
            written->pMethods->xSync(written, SQLITE_SYNC_NORMAL);
        try {
            askToGoOn(keepGoing);
        } catch (...) {
            sqlite3_backup_finish(backup);
            throw;
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        failBackup(finished != SQLITE_OK ? sqlite3_extended_errcode(into) : stepped, into, source, copy);
    QSqlQuery mode(to.database());
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !mode.next() ||
        mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        fail(ErrorNumber::PathFileAccessError, copy, sqliteFinding(mode.lastError().databaseText()));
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
        failErrno(source, errno);
    struct stat status = {};
    if (::fstat(in.get(), &status) != 0)
        failErrno(source, errno);
    if (!openElsewhereInProcess(status, in.get())) {
        // Not the connection's file: this descriptor holds no lock worth keeping.
        in.reset(-1);
        return Attempt::Replaced;
    }
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failErrno(copy, errno);
    QByteArray data(CopyChunk, Qt::Uninitialized);
    qint64 written = 0;
    qint64 writingStarted = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), data.data(), size_t(CopyChunk));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(ErrorNumber::DeviceIoError, source);
        }
        if (got == 0)
            break;
        if (out.write(data.constData(), got) != got)
            failErrno(copy, errno ? errno : ENOSPC);
        written += got;
        writeBack(out.handle(), written, writingStarted);
        askToGoOn(keepGoing);
    }
    return Attempt::Copied;
}

// One attempt at copying source into the empty file `copy` under a read transaction of a private
// connection, so that a commit of another program lands wholly before or wholly after the copy.
// Raw bytes only where asked for and the source is in rollback-journal mode; a source in WAL mode
// keeps commits in its -wal file that only SQLite reads, so it goes through the backup.
Attempt copyOnce(const QString& source, const QString& copy, DatabaseFile::Reading reading,
                 const std::function<bool()>& keepGoing)
{
    Descriptor in;
    ScopedDatabase from(source, true);
    {
        // A reader of a file in WAL mode does not wait for a writer: it would copy the file as it was
        // before the write transaction under way (an export that looked for this run before this run
        // was entered), which then commits after the copy. Holding the write lock while the read
        // transaction begins, the copy starts after every write that had begun, in every journal mode.
        WriterGate gate(source, keepGoing);
        if (const Attempt begun = beginReading(from, source, keepGoing); begun != Attempt::Copied)
            return begun;
    }
    if (whileLocked())
        whileLocked()(source);
    Attempt result = Attempt::Copied;
    if (reading == DatabaseFile::Reading::ReadLocked && !inWalMode(from))
        result = readRaw(in, source, copy, keepGoing);
    else
        backupFrom(from.handle(), source, copy, keepGoing);
    QSqlQuery(from.database()).exec(QStringLiteral("COMMIT"));
    return result;
}

// The copy under the read lock, again after a hot journal was played back or the source replaced;
// a source that keeps doing so is being written.
void copyUnderReadLock(const QString& source, const QString& copy, DatabaseFile::Reading reading,
                       const std::function<bool()>& keepGoing)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Attempt result = copyOnce(source, copy, reading, keepGoing);
        if (result == Attempt::Copied)
            return;
        if (result == Attempt::HotJournal)
            DatabaseFile::recover(source, keepGoing);
    }
    failBusy(source, false);
}

} // namespace

namespace {

// A private copy no connection has open, checked before it goes anywhere: read for its checksum
// (and synced, with `sync`), its header against its size, then SQLite's check unless
// check.knownSound knows the checksum. Asks check.keepGoing between the steps.
ReadBack checkPrivateCopy(const QString& temporary, const DatabaseFile::CopyCheck& check, const QString& shownAs,
                          bool sync)
{
    askToGoOn(check.keepGoing);
    if (beforeCheck())
        beforeCheck()(temporary);
    QByteArray data(CopyChunk, Qt::Uninitialized);
    const std::optional<ReadBack> copy = readBack(temporary, data, sync, check.keepGoing);
    if (!copy)
        failErrno(temporary, errno ? errno : EIO);
    if (const QString problem = headerProblem(copy->header, copy->size); !problem.isEmpty())
        failDamaged(shownAs, problem);
    if (!check.knownSound || !check.knownSound(copy->checksum))
        DatabaseFile::verify(temporary, check.requiredTables, shownAs, check.keepGoing);
    askToGoOn(check.keepGoing);
    return *copy;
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
    discardJournals(temporary);
    TemporaryGuard guard(temporary);
    {
        // Made here, so that a folder that cannot take it is reported as the system says; SQLite
        // takes the empty file for an empty database.
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            failErrno(temporary, errno);
        ::close(fd);
    }
    copyUnderReadLock(source, temporary, reading, check.keepGoing);
    // The copy is private until its rename, and synced before it.
    const ReadBack copy = checkPrivateCopy(temporary, check, check.shownAs.isEmpty() ? temporary : check.shownAs, true);

    if (beforeReplace)
        beforeReplace(copy.checksum);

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
    return copy.checksum;
}

namespace {

// The checksum of what a database holds, read from its file while the caller holds the write lock on
// it through `locked`, so that no other program changes it meanwhile. A file in WAL mode holds only
// part of its commits; the rest waits in its -wal file until a checkpoint carries it over. A passive
// checkpoint (which needs no lock that the writer holds) carries everything over unless a reader is
// still on an older state of the file, which is waited for; then the file is read raw. The descriptor
// stays open in `held` until the caller's connections are closed: closing it would drop their locks.
quint64 liveChecksum(const QString& target, bool walMode, Descriptor& held, const std::function<bool()>& keepGoing)
{
    if (walMode) {
        ScopedDatabase checkpointer(target, false, 0);
        // A connection takes the file for one in WAL mode only once it has read it; until then its
        // checkpoint does nothing and says so as if all were carried over.
        if (!checkpointer.isOpen() || !inWalMode(checkpointer))
            fail(ErrorNumber::PathFileAccessError, target, sqliteFinding(checkpointer.error()));
        const QDeadlineTimer deadline(DatabaseFile::writerWaitMilliseconds);
        for (;;) {
            int logged = -1;
            int carried = -1;
            const int code = checkpointer.isOpen()
                                 ? sqlite3_wal_checkpoint_v2(checkpointer.handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                             &logged, &carried)
                                 : SQLITE_CANTOPEN;
            if (code == SQLITE_OK && logged >= 0 && logged == carried)
                break;
            if (code != SQLITE_OK && !isBusy(code))
                fail(ErrorNumber::PathFileAccessError, target, sqliteFinding(QString::fromUtf8(sqlite3_errstr(code))));
            if (deadline.hasExpired())
                failHeldOpen(target);
            askToGoOn(keepGoing);
            ::usleep(1000);
        }
    }
    held.reset(::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC));
    if (held.get() < 0)
        failErrno(target, errno);
    QByteArray data(CopyChunk, Qt::Uninitialized);
    Checksum sum;
    bool first = true;
    for (;;) {
        const ssize_t got = ::read(held.get(), data.data(), size_t(CopyChunk));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(ErrorNumber::DeviceIoError, target);
        }
        if (got == 0)
            break;
        if (first)
            maskVolatileHeader(data.data(), got);
        first = false;
        sum.add(data.constData(), got);
        askToGoOn(keepGoing);
    }
    return sum.value();
}

// Why the write lock on target could not be had: another program writes it (it holds the write lock
// itself), or, in rollback-journal mode, reads it (it holds the shared lock that the write waits on).
[[noreturn]] void failLocked(const QString& target)
{
    ScopedDatabase probe(target, false, 0);
    if (probe.isOpen()) {
        QSqlQuery query(probe.database());
        if (query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            query.exec(QStringLiteral("ROLLBACK"));
            failHeldOpen(target);
        }
    }
    failBusy(target, true);
}

// Pages a step of the save's backup writes before it asks whether to go on.
constexpr int BackupStepPages = 2048;

} // namespace

quint64 DatabaseFile::copyChecked(const Connection& source, const QString& temporary, const CopyCheck& check)
{
    const QString shownAs = check.shownAs.isEmpty() ? source.filePath() : check.shownAs;
    if (!source.isOpen())
        throw source.closedError();
    const QVariant handle = source.database().driver() ? source.database().driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        fail(ErrorNumber::PathFileAccessError, shownAs);
    sqlite3* const out = *static_cast<sqlite3* const*>(handle.constData());

    discard(temporary);
    discardJournals(temporary);
    TemporaryGuard guard(temporary);
    // The connection's own file, whatever stands at its path now: it holds what this run wrote.
    backupFrom(out, shownAs, temporary, check.keepGoing);
    // Never put in place itself, only written into the target through SQLite, which syncs what it
    // writes there: not synced here. Every copy about to become the project is walked in full.
    CopyCheck walked = check;
    walked.knownSound = {};
    const ReadBack copy = checkPrivateCopy(temporary, walked, shownAs, false);
    guard.release();
    return copy.checksum;
}

namespace {

bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// The backup into the live target; nullopt when SQLite finds the target itself damaged, so that it
// cannot take the target's lock or write into it.
std::optional<DatabaseFile::Written> writeLive(const QString& copy, const QString& target, bool existed,
                                               std::optional<quint64> expected, const std::function<bool()>& keepGoing)
{
    DatabaseFile::Written result;
    result.found = existed ? 0 : DatabaseFile::NoFile;
    // Declared first, so that it is closed after the connections: its close would drop their locks.
    Descriptor held;
    ScopedDatabase from(copy, true);
    ScopedDatabase into(target, false, 0);
    if (!from.isOpen())
        fail(ErrorNumber::PathFileAccessError, copy, sqliteFinding(from.error()));
    if (!into.isOpen())
        fail(ErrorNumber::PermissionDenied, target, sqliteFinding(into.error()));
    const bool walMode = inWalMode(into);
    sqlite3* const in = into.handle();
    sqlite3_backup* const backup = sqlite3_backup_init(in, "main", from.handle(), "main");
    if (!backup) {
        if (isDamage(sqlite3_extended_errcode(in)))
            return std::nullopt;
        failBackup(sqlite3_extended_errcode(in), in, copy, target);
    }
    bool finished = false;
    const auto finish = [&] {
        if (!finished)
            sqlite3_backup_finish(backup);
        finished = true;
    };
    try {
        // A step of no pages takes the target's write lock and keeps it until the backup is finished:
        // from the look at what the target holds to the commit of the new content, no other program
        // writes it. In rollback-journal mode the lock keeps readers out too; in WAL mode they read on.
        int stepped = SQLITE_OK;
        {
            const LockPolling polling(in, DatabaseFile::writerWaitMilliseconds);
            stepped = sqlite3_backup_step(backup, 0);
        }
        if (isBusy(stepped)) {
            finish();
            failLocked(target);
        }
        if (isDamage(stepped)) {
            finish();
            return std::nullopt;
        }
        if (stepped != SQLITE_OK && stepped != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(in);
            finish();
            failBackup(code, in, copy, target);
        }
        if (whileLocked())
            whileLocked()(target);
        if (existed) {
            result.found = liveChecksum(target, walMode, held, keepGoing);
            if (result.found != expected) {
                finish(); // nothing written: the transaction is rolled back
                return result;
            }
        }
        // In steps, so that the end of the session stops the write: finished before it is done, the
        // backup rolls the target's transaction back and the target stays as it was.
        while (stepped == SQLITE_OK) {
            askToGoOn(keepGoing);
            stepped = sqlite3_backup_step(backup, BackupStepPages);
        }
        const int code = sqlite3_extended_errcode(in);
        const int done = sqlite3_backup_finish(backup);
        finished = true;
        if (isDamage(stepped))
            return std::nullopt;
        if (stepped != SQLITE_DONE || done != SQLITE_OK)
            failBackup(stepped != SQLITE_DONE ? stepped : code, in, copy, target);
    } catch (...) {
        finish();
        throw;
    }
    result.written = true;
    return result;
}

} // namespace

DatabaseFile::Written DatabaseFile::writeInto(const QString& copy, const QString& target,
                                              std::optional<quint64> expected, const std::function<bool()>& keepGoing)
{
    requireWritable(target);
    if (!QFileInfo(copy).isFile())
        fail(ErrorNumber::FileNotFound, copy);
    const bool existed = QFileInfo(target).isFile();
    if (!existed && expected != NoFile) {
        // Nothing there: only what the caller expects (no file) is written, into a new file that no
        // other program can have open yet.
        return Written{false, NoFile};
    }
    if (const std::optional<Written> written = writeLive(copy, target, existed, expected, keepGoing))
        return *written;

    // SQLite finds the target damaged: it can neither be locked nor written through SQLite, and no
    // program can be at work in it. It is replaced by the sound copy, as its bytes were when looked at.
    Written result;
    QByteArray data(CopyChunk, Qt::Uninitialized);
    const std::optional<ReadBack> read = readBack(target, data);
    result.found = read ? read->checksum : NoFile;
    if (!read || result.found != expected)
        return result;
    struct stat targetStatus = {};
    if (::stat(QFile::encodeName(target).constData(), &targetStatus) == 0) {
        [[maybe_unused]] const int changed =
            ::chown(QFile::encodeName(copy).constData(), uid_t(-1), targetStatus.st_gid);
    }
    QFile::setPermissions(copy, QFile::permissions(target));
    {
        QFile synced(copy);
        if (!synced.open(QIODevice::ReadOnly) || ::fsync(synced.handle()) != 0)
            failErrno(copy, errno ? errno : EIO);
    }
    discardJournals(target);
    replace(copy, target);
    result.written = true;
    return result;
}

QList<QStringList> DatabaseFile::rows(const QString& path, const QString& sql)
{
    ScopedDatabase db(path, true);
    if (!db.isOpen())
        fail(ErrorNumber::PathFileAccessError, path, sqliteFinding(db.error()));
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        if (isDamage(query.lastError().nativeErrorCode().toInt()))
            failDamaged(path, sqliteFinding(query.lastError().databaseText()));
        fail(ErrorNumber::Database, path, sqliteFinding(query.lastError().databaseText()));
    }
    QList<QStringList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < columns; ++column)
            row << query.value(column).toString();
        rows << row;
    }
    return rows;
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

void DatabaseFile::setWhileLocked(std::function<void(const QString& source)> hook)
{
    whileLocked() = std::move(hook);
}

void DatabaseFile::replace(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        fail(ErrorNumber::FileNotFound, source);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0)
        failErrno(target, errno);
    FileSystem::syncFolder(QFileInfo(target).absolutePath());
}

} // namespace plova
