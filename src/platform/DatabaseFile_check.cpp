// SQLite's check of a database and the recovery of one a killed writer left.

#include "DatabaseFile.h"

#include "BackgroundWork.h"
#include "Connection.h"
#include "DatabaseFailure.h"
#include "DatabaseLocks.h"
#include "DatabaseSteps.h"
#include "LanguageText.h"
#include "PrivateDatabase.h"
#include "VbError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#include <sqlite3.h>

namespace plova {

namespace {

// The connection a check runs on, for another thread to interrupt: SQLite lets any thread do that
// while the connection is open.
class Interruption
{
public:
    explicit Interruption(sqlite3* db) : m_db(db) {}
    void interrupt()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted = true;
        if (m_db)
            sqlite3_interrupt(m_db);
    }
    bool interrupted() const { return m_interrupted; }

private:
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_interrupted = false;
};

// One statement's rows, first column as text, through SQLite's own interface: the check may run on a
// thread that Qt SQL does not let use the connection. Answers SQLite's result at the end.
int firstColumn(sqlite3* db, const char* sql, QStringList& rows, int limit)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK)
        return code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        if (rows.size() < limit)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// What SQLite's full check and the table list find wrong with the database; empty when nothing.
// Throws for a missing required table.
QString findProblem(sqlite3* db, const QStringList& requiredTables, const QString& named, int language)
{
    QStringList findings;
    const int checked = firstColumn(db, "PRAGMA integrity_check", findings, 4);
    if (checked != SQLITE_OK) {
        // SQLite finds no database where the file does not begin with its header.
        if ((checked & 0xff) == SQLITE_NOTADB)
            return germanUnlessEnglish(language, QStringLiteral("no SQLite header"),
                                       QStringLiteral("kein SQLite-Dateikopf"));
        return sqliteFinding(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // A badly damaged file yields a hundred lines of findings; the box shows the first few.
    QStringList lines;
    for (const QString& finding : findings)
        lines += finding.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return germanUnlessEnglish(language, QStringLiteral("SQLite gave no answer"),
                                   QStringLiteral("SQLite gab keine Antwort"));
    if (lines != QStringList{QStringLiteral("ok")}) {
        if (lines.size() > 3) {
            lines.resize(3);
            lines << QStringLiteral("...");
        }
        return sqliteFinding(lines.join(QStringLiteral("; ")));
    }
    QStringList names;
    if (const int listed = firstColumn(db, "SELECT name FROM sqlite_master WHERE type='table'", names, 1 << 20);
        listed != SQLITE_OK)
        return sqliteFinding(QString::fromUtf8(sqlite3_errmsg(db)));
    // SQLite takes an empty file for an empty database; none of the program's databases is one, and
    // writing it over a project database would lose the project.
    if (names.isEmpty())
        return germanUnlessEnglish(language, QStringLiteral("no tables"), QStringLiteral("keine Tabellen"));
    for (const QString& table : requiredTables) {
        if (!names.contains(table, Qt::CaseInsensitive))
            throw Connection::missingTable(shownPath(named), table, language);
    }
    return {};
}

} // namespace

void checkDatabase(const PrivateDatabase& db, const QStringList& requiredTables, const QString& named,
                   const std::function<bool()>& keepGoing)
{
    if (!db.isOpen())
        failDamaged(named, sqliteFinding(db.error()));
    sqlite3* const handle = db.handle();
    const int language = programLanguage();
    if (!keepGoing) {
        if (const QString problem = findProblem(handle, requiredTables, named, language); !problem.isEmpty())
            failDamaged(named, problem);
        return;
    }
    // The check runs beside this thread, which keeps asking whether to go on: SQLite's walk over the
    // pages of a table asks no progress handler, and on a large file it takes seconds.
    Interruption interruption(handle);
    std::future<QString> found = BackgroundWork::start(
        [&interruption] { interruption.interrupt(); },
        [&] {
            if (whileCheckingHook())
                whileCheckingHook()(named, [&interruption] { return interruption.interrupted(); });
            return findProblem(handle, requiredTables, named, language);
        });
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

void DatabaseFile::verify(const QString& path, const QStringList& requiredTables, const QString& shownAs,
                          const std::function<bool()>& keepGoing)
{
    const QString named = shownAs.isEmpty() ? path : shownAs;
    if (!QFileInfo(path).isFile())
        failOnFile(ErrorNumber::FileNotFound, named);
    const PrivateDatabase db(path, PrivateDatabase::Access::ReadOnly);
    checkDatabase(db, requiredTables, named, keepGoing);
}

void DatabaseFile::recover(const QString& path, const std::function<bool()>& keepGoing)
{
    // SQLite keeps the journal beside the file a link points to.
    const QString file = resolvedTarget(path);
    if (!hasJournal(file))
        return;
    QString problem;
    bool busy = false;
    {
        const PrivateDatabase db(file, PrivateDatabase::Access::ReadWrite);
        if (!db.isOpen()) {
            problem = db.error();
        } else {
            // A writer still at work holds its journal: waited for as the copy waits for it.
            QSqlQuery query(db.database());
            const LockWait wait(db.handle(), copyWaitMilliseconds(), keepGoing);
            if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                wait.throwIfStopped();
                problem = query.lastError().databaseText();
                busy = isBusy(query.lastError().nativeErrorCode().toInt());
            }
        }
    }
    if (busy)
        failLockedOut(path, LockHolder::Writer, LockedOut::Copy);
    if (!problem.isEmpty()) {
        const QString text =
            germanUnlessEnglish(programLanguage(), QStringLiteral("The database %1 could not be restored."),
                                QStringLiteral("Die Datenbank %1 konnte nicht wiederhergestellt werden.")) +
            QStringLiteral("\r\n") + sqliteFinding(problem);
        throw VbError(ErrorNumber::Database, text.arg(shownPath(path)));
    }
}

} // namespace plova
