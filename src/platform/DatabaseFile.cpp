/*
 * Carries out the plain whole-file operations on databases: size and checksum, removal of files
 * and journals, a read-only query, and the rename into place. It also keeps the hooks, each in one
 * static object that its setter fills and a const accessor reads. Failures are thrown as VbErrors
 * naming the file, except that checksum answers nullopt for a file it cannot read.
 */
#include "DatabaseFile.h"

#include "DatabaseBytes.h"
#include "DatabaseFailure.h"
#include "DatabaseSteps.h"
#include "FileSystem.h"
#include "PrivateDatabase.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace plova {

namespace {

// The static inside the function is built on first use, so a setter can run at any point of the
// program's start. Setting and reading share no lock: set a hook before work on another thread may
// read it. The other hooks are kept the same way.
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

std::function<void(const QString&)>& beforeWriteLock()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&, bool)>& afterWriteStep()
{
    static std::function<void(const QString&, bool)> hook;
    return hook;
}

std::function<void(const QString&, const QString&)>& whileCompacting()
{
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

} // namespace

// Hands out a reference, so a hook set later is seen through it. It is empty until one is set, and
// calling an empty std::function throws.
const std::function<void(const QString&)>& beforeCheckHook()
{
    return beforeCheck();
}

const std::function<void(const QString&)>& whileLockedHook()
{
    return whileLocked();
}

const std::function<void(const QString&)>& beforeWriteLockHook()
{
    return beforeWriteLock();
}

const std::function<void(const QString&, bool)>& afterWriteStepHook()
{
    return afterWriteStep();
}

void DatabaseFile::setAfterWriteStep(std::function<void(const QString& target, bool last)> hook)
{
    afterWriteStep() = std::move(hook);
}

const std::function<void(const QString&, const QString&)>& whileCompactingHook()
{
    return whileCompacting();
}

void DatabaseFile::setBeforeWriteLock(std::function<void(const QString& target)> hook)
{
    beforeWriteLock() = std::move(hook);
}

void DatabaseFile::setWhileCompacting(std::function<void(const QString& source, const QString& target)> hook)
{
    whileCompacting() = std::move(hook);
}

void DatabaseFile::setBeforeCheck(std::function<void(const QString& copy)> hook)
{
    beforeCheck() = std::move(hook);
}

void DatabaseFile::setWhileLocked(std::function<void(const QString& source)> hook)
{
    whileLocked() = std::move(hook);
}

qint64 DatabaseFile::size(const QString& path)
{
    const QFileInfo info(path);
    // Links are followed, and a folder counts as not found.
    if (!info.isFile())
        failOnFile(ErrorNumber::FileNotFound, path);
    return info.size();
}

std::optional<quint64> DatabaseFile::checksum(const QString& path)
{
    // Closing this descriptor drops the process's POSIX locks on the file, so call this only while
    // no connection of this process has it open.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    const std::optional<FileContent> content = readContent(file.get());
    if (!content)
        return std::nullopt;
    return content->checksum;
}

void DatabaseFile::discard(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and says no for a link to nothing; the second test finds such a link,
    // so that it is removed too.
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() || !QFile::remove(path))
        failOnFile(ErrorNumber::PermissionDenied, path);
}

void DatabaseFile::discardJournals(const QString& path)
{
    // A journal that is not there is passed over by discard. The first one that cannot be removed
    // throws, and those after it stay.
    for (const char* suffix : JournalSuffixes)
        discard(path + QLatin1String(suffix));
}

bool DatabaseFile::hasJournal(const QString& path)
{
    for (const char* suffix : JournalSuffixes) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return true;
    }
    return false;
}

QList<QStringList> DatabaseFile::rows(const QString& path, const QString& sql)
{
    // Declared before the query, so that the query is destroyed first and the connection closes
    // with no statement open on it.
    const PrivateDatabase db(path, PrivateDatabase::Access::ReadOnly);
    if (!db.isOpen())
        failOnFile(ErrorNumber::PathFileAccessError, path, sqliteFinding(db.error()));
    QSqlQuery query(db.database());
    // Each row is read once and in order, so Qt need not keep earlier rows in memory.
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        if (isDamage(query.lastError().nativeErrorCode().toInt()))
            failDamaged(path, sqliteFinding(query.lastError().databaseText()));
        failOnFile(ErrorNumber::Database, path, sqliteFinding(query.lastError().databaseText()));
    }
    QList<QStringList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QStringList row;
        // Values go out as text, so NULL and an empty text both arrive as an empty string.
        for (int column = 0; column < columns; ++column)
            row << query.value(column).toString();
        rows << row;
    }
    return rows;
}

void DatabaseFile::requireWritable(const QString& path)
{
    if (FileSystem::writeProtected(path))
        failOnFile(ErrorNumber::PermissionDenied, path);
}

QString DatabaseFile::resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    // Only the last part of the path is tested: a link in a folder above leaves the path as given.
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty where the link leads nowhere; the link's own path is then kept.
    return canonical.isEmpty() ? path : canonical;
}

void DatabaseFile::replace(const QString& source, const QString& target)
{
    // Checked first so that a missing source is reported under its own name; a failure of the
    // rename is blamed on target.
    if (!QFileInfo(source).isFile())
        failOnFile(ErrorNumber::FileNotFound, source);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // rename() swaps the name in one step, but only within one file system; across two it fails
    // and target stays as it was.
    if (::rename(from.constData(), to.constData()) != 0)
        failOnSystemError(target, errno);
    // The rename changes the folder's entries, not the file's bytes, so it is the folder that has
    // to be synced for it to last.
    FileSystem::syncFolder(QFileInfo(target).absolutePath());
}

} // namespace plova
