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

namespace plova {

PrivateCopy::PrivateCopy(const QString& pattern, const QString& shownAs) : m_shownAs(shownAs)
{
    const QString folder = QFileInfo(pattern).absolutePath();
    QDir().mkpath(folder);
    QByteArray name = QFile::encodeName(pattern);
    m_file.reset(::mkostemp(name.data(), O_CLOEXEC));
    if (m_file.get() < 0)
        failOnSystemError(folder, errno);
    m_db = std::make_unique<PrivateDatabase>(QFile::decodeName(name), PrivateDatabase::Access::ReadWrite);
    // SQLite holds the file now; without a name nobody else can reach it.
    ::unlink(name.constData());
    if (!m_db->isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, folder, sqliteFinding(m_db->error()));
    // Nothing to roll back in a copy that is thrown away when anything fails, and nothing to make
    // durable in one that is never put in place: SQLite syncs what it writes into the project.
    QSqlQuery settings(m_db->database());
    settings.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    settings.exec(QStringLiteral("PRAGMA synchronous=OFF"));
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
    QSqlQuery query(m_db->database());
    {
        const StopQuestion question(m_db->database(), keepGoing);
        if (!query.exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)) || !query.exec(QStringLiteral("VACUUM"))) {
            askToGoOn(keepGoing);
            failOnFile(ErrorNumber::PathFileAccessError, m_shownAs, sqliteFinding(query.lastError().databaseText()));
        }
    }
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
