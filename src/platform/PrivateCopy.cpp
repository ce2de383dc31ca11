#include "PrivateCopy.h"

#include "Connection.h"
#include "DatabaseFailure.h"
#include "DatabaseSteps.h"
#include "PrivateDatabase.h"
#include "StopQuestion.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

namespace plova {

PrivateCopy::PrivateCopy(const QString& pattern, const QString& shownAs) : m_pattern(pattern), m_shownAs(shownAs)
{
    makeFile({});
}

void PrivateCopy::makeFile(const std::function<void(const QString& name)>& fill)
{
    const QString folder = QFileInfo(m_pattern).absolutePath();
    QDir().mkpath(folder);
    QByteArray name = QFile::encodeName(m_pattern);
    Descriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.get() < 0)
        failOnSystemError(folder, errno);
    // The name and the journal SQLite keeps beside a file while it fills it are the run's own.
    const auto unnamed = [&] {
        ::unlink(name.constData());
        ::unlink((name + "-journal").constData());
    };
    std::unique_ptr<PrivateDatabase> db;
    try {
        if (fill)
            fill(QFile::decodeName(name));
        db = std::make_unique<PrivateDatabase>(QFile::decodeName(name), PrivateDatabase::Access::ReadWrite);
    } catch (...) {
        unnamed();
        throw;
    }
    // SQLite holds the file now; without a name nobody else can reach it.
    unnamed();
    if (!db->isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, folder, sqliteFinding(db->error()));
    // Nothing to roll back in a copy that is thrown away when anything fails, and nothing to make
    // durable in one that is never put in place: SQLite syncs what it writes into the project.
    QSqlQuery settings(db->database());
    settings.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    settings.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // A file the copy had before goes with its connection, then its descriptor.
    m_db = std::move(db);
    m_file.reset(file.release());
}

PrivateCopy::~PrivateCopy() = default;

sqlite3* PrivateCopy::handle() const
{
    return m_db->handle();
}

QSqlDatabase PrivateCopy::database() const
{
    return m_db->database();
}

int PrivateCopy::pageSize() const
{
    return headerPageSize(m_content.header);
}

void PrivateCopy::copyFrom(const Connection& source, const QStringList& requiredTables,
                           const std::function<bool()>& keepGoing)
{
    if (!source.isOpen())
        throw source.closedError();
    sqlite3* const from = PrivateDatabase::handleOf(source.database());
    if (!from)
        failOnFile(ErrorNumber::PathFileAccessError, m_shownAs);
    // The connection's own file, whatever stands at its path now: it holds what this run wrote.
    backupPages(m_db->handle(), from, m_shownAs, m_shownAs, false, keepGoing);
    m_requiredTables = requiredTables;
    check(keepGoing);
}

void PrivateCopy::changePageSize(int pageSize, const std::function<bool()>& keepGoing)
{
    makeFile([&](const QString& name) {
        QSqlQuery query(m_db->database());
        const StopQuestion question(m_db->database(), keepGoing);
        bool done = query.exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
        if (done) {
            // The file's name goes in as a bound value, like every text the program hands to SQL.
            done = query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(name);
            done = done && query.exec();
        }
        if (!done) {
            askToGoOn(keepGoing);
            const QSqlError error = query.lastError();
            const int code = error.nativeErrorCode().toInt();
            if ((code & 0xff) == SQLITE_FULL)
                failOnSystemError(m_shownAs, ENOSPC);
            if (const int system = sqlite3_system_errno(m_db->handle()); (code & 0xff) == SQLITE_IOERR && system != 0)
                failOnSystemError(m_shownAs, system);
            failOnFile(ErrorNumber::PathFileAccessError, m_shownAs, sqliteFinding(error.databaseText()));
        }
    });
    check(keepGoing);
}

// Every copy about to become the project is walked in full: the working copy may have gone bad since
// it was last checked (a disk, an interrupted write), and what was damaged stays out of the project.
void PrivateCopy::check(const std::function<bool()>& keepGoing)
{
    askToGoOn(keepGoing);
    if (beforeCheckHook())
        beforeCheckHook()(QStringLiteral("/proc/self/fd/%1").arg(m_file.get()));
    const std::optional<FileContent> content = readContent(m_file.get(), keepGoing);
    if (!content)
        failOnSystemError(m_shownAs, errno ? errno : EIO);
    if (const QString problem = headerProblem(content->header, content->size); !problem.isEmpty())
        failDamaged(m_shownAs, problem);
    checkDatabase(*m_db, m_requiredTables, m_shownAs, keepGoing);
    askToGoOn(keepGoing);
    m_content = *content;
}

} // namespace plova
