// The steps on a database file by its name, none of which reads or writes what it holds: its size, a
// leftover removed with its journals, whether a journal stands beside it, whether its permission bits
// protect it, the file a link names, and a rename into place.

#include "DatabaseFile.h"

#include "DatabaseFailure.h"
#include "FileSystem.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace plova {

qint64 DatabaseFile::size(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        failOnFile(ErrorNumber::FileNotFound, path);
    return info.size();
}

void DatabaseFile::discard(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() || !QFile::remove(path))
        failOnFile(ErrorNumber::PermissionDenied, path);
}

void DatabaseFile::discardJournals(const QString& path)
{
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

void DatabaseFile::requireWritable(const QString& path)
{
    if (FileSystem::writeProtected(path))
        failOnFile(ErrorNumber::PermissionDenied, path);
}

QString DatabaseFile::resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void DatabaseFile::replace(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        failOnFile(ErrorNumber::FileNotFound, source);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::rename(from.constData(), to.constData()) != 0)
        failOnSystemError(target, errno);
    FileSystem::syncFolder(QFileInfo(target).absolutePath());
}

} // namespace plova
