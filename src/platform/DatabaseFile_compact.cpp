// The compaction: SQLite's VACUUM INTO a new file beside the working copy.

#include "DatabaseFile.h"

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseSteps.h"
#include "FileSystem.h"
#include "LanguageText.h"
#include "PrivateDatabase.h"
#include "StopQuestion.h"
#include "TemporaryFile.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>

#include <sqlite3.h>

namespace plova {

bool DatabaseFile::vacuumInto(const QString& source, TemporaryFile& compacted, const std::function<bool()>& keepGoing)
{
    if (!QFileInfo(source).isFile())
        failOnFile(ErrorNumber::FileNotFound, source);
    const QString& target = compacted.path();
    QString problem;
    int code = SQLITE_OK;
    int systemError = 0;
    {
        // A connection that may write: on one opened read-only SQLite rebuilds every table and
        // index row by row and carries the free pages over, instead of copying the pages in use.
        // The source is still only read; the compaction is a read transaction on it.
        const PrivateDatabase db(source, PrivateDatabase::Access::ReadWrite);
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
                const auto& hook = whileCompactingHook();
                const StopQuestion question(db.database(), keepGoing,
                                            hook ? std::function<void()>([&] { hook(source, target); })
                                                 : std::function<void()>());
                if (!query.exec()) {
                    problem = query.lastError().text();
                    if (sqlite3* const handle = db.handle()) {
                        code = sqlite3_extended_errcode(handle);
                        systemError = sqlite3_system_errno(handle);
                    }
                }
                if (question.stopped())
                    return false;
            }
        }
    }
    // No room for the new file (a full disk, a size limit) is said as the other copies say it.
    if ((code & 0xff) == SQLITE_FULL)
        failOnSystemError(target, ENOSPC);
    if ((code & 0xff) == SQLITE_IOERR && FileSystem::numberForSystemError(systemError) == ErrorNumber::DiskFull)
        failOnSystemError(target, systemError);
    if (!problem.isEmpty()) {
        const QString text =
            germanUnlessEnglish(programLanguage(), QStringLiteral("%1 could not be compacted into %2: %3"),
                                QStringLiteral("%1 konnte nicht in %2 komprimiert werden: %3"))
                .arg(shownPath(source), shownPath(target), problem);
        throw VbError(ErrorNumber::Database, text);
    }
    // The new file is SQLite's own output from a source that SQLite read as sound, written and
    // synced before the statement reported success; a kill or a full disk on the way makes the
    // statement fail or the process end, and the file is then removed unused. What is left to
    // check is that the file on disk is the one SQLite finished: its header's page count against
    // its size, which finds a file cut short or written only in part, at no cost.
    QFile out(target);
    if (!out.open(QIODevice::ReadOnly))
        failOnFile(ErrorNumber::FileNotFound, target);
    const QString damage = headerProblem(out.read(100), out.size());
    if (!damage.isEmpty())
        failDamaged(target, damage);
    out.close();
    return true;
}

} // namespace plova
