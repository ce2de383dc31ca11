/*
 * Answers questions about paths and changes files and folders, through Qt for the plain operations
 * and through system calls where a file must be replaced whole. The changing methods test their
 * preconditions first, so that a failure gets its own number, and fail() throws it as a VbError
 * naming the path. writeWhole() fills a new file beside the target, syncs it, renames it over the
 * target and syncs the folder; writeWholeUnderNewName() reserves a name and then goes the same
 * way. The objects hold no state; the test hook run by syncFolder() belongs to the whole process.
 */
#include "FileSystem.h"

#include "TemporaryFile.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plova {

namespace {

// Paths handed over from the frame program may still use "\" between folders.
QString slashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Stops at one character, so "/a/b//" becomes "/a/b" while the root "/" stays.
QString trimmedPath(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// Never returns, so the code after a failed check may rely on what was checked.
[[noreturn]] void fail(int number, const QString& path)
{
    throw VbError(number, VbError::standardDescription(number) + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

// The one hook, made on first use; the reference lets setFolderSynced() replace what syncFolder()
// runs.
std::function<void(const QString&)>& folderSynced()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void FileSystem::syncFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // Runs even when the folder could not be opened or synced: a test learns of the call, not of
    // its success.
    if (folderSynced())
        folderSynced()(folder);
}

void FileSystem::setFolderSynced(std::function<void(const QString& folder)> hook)
{
    folderSynced() = std::move(hook);
}

bool FileSystem::samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath()))
        return true;
    // The canonical path is empty for a file that does not exist; without the test for that, two
    // different missing files would count as the same.
    const QString canonical = first.canonicalFilePath();
    return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

std::optional<FileSystem::Identity> FileSystem::identity(const QString& path)
{
    struct stat status = {};
    // A failed stat() of any kind gives nullopt, a folder on the way that may not be searched
    // included.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool FileSystem::fileExists(const QString& path) const
{
    const QFileInfo info(path);
    // Anything that exists and is not a folder counts, a device or a pipe too; a link is judged by
    // what it points to.
    return !path.isEmpty() && info.exists() && !info.isDir();
}

bool FileSystem::folderExists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileSystem::exists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void FileSystem::createFolder(const QString& path)
{
    const QString folder = trimmedPath(path);
    if (exists(folder))
        fail(ErrorNumber::FileAlreadyExists, folder);
    if (!folderExists(parentFolder(folder)))
        fail(ErrorNumber::PathNotFound, folder);
    if (!QDir().mkdir(folder))
        fail(ErrorNumber::PermissionDenied, folder);
}

void FileSystem::ensureFolder(const QString& path)
{
    if (folderExists(path))
        return;
    if (fileExists(path))
        fail(ErrorNumber::FileAlreadyExists, path);
    if (!QDir().mkpath(path))
        fail(ErrorNumber::PermissionDenied, path);
}

qint64 FileSystem::fileSize(const QString& path) const
{
    if (!fileExists(path))
        fail(ErrorNumber::FileNotFound, path);
    return QFileInfo(path).size();
}

// The order of the checks decides the number: a target that is the source itself gives 58 without
// overwrite and reaches the samePath() test, with 70, only with it.
void FileSystem::copyFile(const QString& source, const QString& target, bool overwrite)
{
    if (!fileExists(source))
        fail(ErrorNumber::FileNotFound, source);
    if (folderExists(target))
        fail(ErrorNumber::PermissionDenied, target);
    if (fileExists(target) && !overwrite)
        fail(ErrorNumber::FileAlreadyExists, target);
    // A write-protected file is not overwritten, although the folder would allow replacing it.
    if (fileExists(target) && !(QFile::permissions(target) & QFileDevice::WriteOwner))
        fail(ErrorNumber::PermissionDenied, target);
    // Made absolute first, because parentFolder("copy.txt") is empty and would count as a missing
    // folder; a bare name is thus looked for in the current folder.
    if (!folderExists(parentFolder(QFileInfo(target).absoluteFilePath())))
        fail(ErrorNumber::PathNotFound, target);
    if (samePath(source, target))
        fail(ErrorNumber::PermissionDenied, target);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(ErrorNumber::PermissionDenied, source);
    QSaveFile out(target);
    // Writing through a temporary file beside the target; the rename at commit replaces it whole.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        fail(ErrorNumber::PermissionDenied, target);
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        // After a short write the cancelled file makes commit() below fail, and that reports the
        // error for the target.
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            break;
        }
    }
    // A read error also ends the loop; it must be caught before commit(), or a cut-off copy would
    // replace the target.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        fail(ErrorNumber::DeviceIoError, source);
    }
    if (!out.commit())
        fail(ErrorNumber::DeviceIoError, target);
    syncFolder(QFileInfo(target).absolutePath());
}

void FileSystem::moveFile(const QString& source, const QString& target)
{
    if (!fileExists(source))
        fail(ErrorNumber::FileNotFound, source);
    if (exists(target))
        fail(ErrorNumber::FileAlreadyExists, target);
    if (!folderExists(parentFolder(QFileInfo(target).absoluteFilePath())))
        fail(ErrorNumber::PathNotFound, target);
    // Where a plain rename is not possible, as between two file systems, Qt copies the file and
    // removes the source.
    if (!QFile::rename(source, target))
        fail(ErrorNumber::PermissionDenied, target);
}

void FileSystem::deleteFile(const QString& path)
{
    if (!fileExists(path))
        fail(ErrorNumber::FileNotFound, path);
    if (!QFile::remove(path))
        fail(ErrorNumber::PermissionDenied, path);
}

void FileSystem::deleteFolder(const QString& path)
{
    if (!folderExists(path))
        fail(ErrorNumber::PathNotFound, path);
    // Goes on past entries it cannot remove, so after a failure part of the contents may already
    // be gone.
    if (!QDir(path).removeRecursively())
        fail(ErrorNumber::PermissionDenied, path);
}

QString FileSystem::parentFolder(const QString& path)
{
    // Works on the text alone: "a\b\c.txt" gives "a/b", "/a" gives "/", and both "/" and "c.txt"
    // give an empty string.
    const QString trimmed = trimmedPath(slashes(path));
    const int slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return trimmed.size() > 1 ? QStringLiteral("/") : QString();
    return trimmed.left(slash);
}

QString FileSystem::baseName(const QString& path)
{
    // Only the last extension is dropped: "a.tar.gz" gives "a.tar".
    return QFileInfo(trimmedPath(slashes(path))).completeBaseName();
}

QString FileSystem::fileName(const QString& path)
{
    return QFileInfo(trimmedPath(slashes(path))).fileName();
}

QString FileSystem::buildPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString joined = slashes(folder);
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    // Leading separators of the name go, so "/a/" and "\b.txt" join to "/a/b.txt".
    QString rest = slashes(name);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return joined + rest;
}

int FileSystem::numberForSystemError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    // What write() reports past the file-size limit once letWritesFailPastSizeLimit() has run.
    case EFBIG:
        return ErrorNumber::DiskFull;
    default:
        return ErrorNumber::PathFileAccessError;
    }
}

void FileSystem::writeWhole(const QString& path, const QByteArray& bytes)
{
    // With an empty keepGoing nothing can stop the write, so the answer is always true and can be
    // dropped.
    writeWhole(path, bytes, {});
}

QString FileSystem::wholeWriteTemporary(const QString& path, qint64 process)
{
    return path + QStringLiteral(".~plova%1.tmp").arg(process);
}

bool FileSystem::isWholeWriteTemporary(const QString& fileName, const QString& name)
{
    // Only the part after the name meets the pattern, so a "." or "(" in the name needs no
    // escaping: for "a.txt", the rest of "a.txt.~plova4711.tmp" is ".~plova4711.tmp" and matches.
    static const QRegularExpression form(QStringLiteral("^\\.~plova[0-9]+\\.tmp$"));
    return fileName.size() > name.size() && fileName.startsWith(name) &&
           form.match(fileName.mid(name.size())).hasMatch();
}

bool FileSystem::writeProtected(const QString& path)
{
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return QFileInfo(path).isFile() && !(QFile::permissions(path) & anyWrite);
}

bool FileSystem::writeWhole(const QString& path, const QByteArray& bytes, const std::function<bool()>& keepGoing)
{
    // What the session's end waits for at most between two questions, on a slow disk too.
    constexpr qsizetype chunk = qsizetype(1) << 20;
    const QFileInfo info(path);
    if (info.isDir() || writeProtected(path))
        fail(ErrorNumber::PermissionDenied, path);
    const QByteArray target = QFile::encodeName(path);
    // One per process: a file a killed run left under this name is nobody's. It goes on every way out
    // but the rename, an end that runs no destructor included.
    TemporaryFile temporaryFile(wholeWriteTemporary(path, qint64(::getpid())));
    const QByteArray temporary = QFile::encodeName(temporaryFile.path());
    // O_EXCL refuses a name that is still taken, a link included, so the bytes never land in a
    // file that was there before.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(numberForSystemError(errno), path);
    // Takes the error as an argument, because close() may change errno before the number is worked
    // out.
    const auto failWith = [&](int error) {
        ::close(fd);
        fail(numberForSystemError(error), path);
    };
    struct stat old = {};
    // Done while the file is still empty; 07777 keeps the permission bits and drops the file type.
    // Without an old file, 0666 less the umask stands.
    if (::stat(target.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        failWith(errno);
    for (qsizetype written = 0; written < bytes.size();) {
        // Asked only at whole chunks: for 2.5 MiB at 0, 1 and 2 MiB, and once more after the loop.
        if (written % chunk == 0 && keepGoing && !keepGoing()) {
            ::close(fd);
            return false;
        }
        // Never reaches past the current chunk, so written meets every boundary exactly even after
        // short writes: with 300000 bytes written, rest is at most 748576.
        const qsizetype rest = std::min(bytes.size() - written, chunk - written % chunk);
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(rest));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing without an error counts as a full disk; otherwise the loop
        // would not end.
        if (n <= 0)
            failWith(n < 0 ? errno : ENOSPC);
        written += n;
        // The disk gets each chunk as it comes: the sync before the rename then has little left to wait for.
        if (written % chunk == 0)
            ::sync_file_range(fd, written - chunk, chunk, SYNC_FILE_RANGE_WRITE);
    }
    // An end that came with the last chunk: the file stays as it was.
    if (keepGoing && !keepGoing()) {
        ::close(fd);
        return false;
    }
    // Must come before the rename, or a power cut could leave the new name on a file without its
    // bytes.
    if (::fsync(fd) != 0)
        failWith(errno);
    // Some file systems report a failed write only here. The descriptor is not closed again, so
    // this calls fail() and not failWith().
    if (::close(fd) != 0)
        fail(numberForSystemError(errno), path);
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(numberForSystemError(errno), path);
    // Comes only after the rename, so that on every earlier way out the temporary file is still
    // removed.
    temporaryFile.keep();
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

QString FileSystem::writeWholeUnderNewName(const QString& pattern, const QByteArray& bytes)
{
    const qsizetype at = pattern.lastIndexOf(QStringLiteral("XXXXXX"));
    if (at < 0)
        fail(ErrorNumber::InvalidProcedureCall, pattern);
    QByteArray name = QFile::encodeName(pattern);
    // mkstemps() counts the suffix in bytes, so it is measured after encoding: 4 for ".txt", but
    // more than its characters for a suffix with umlauts in UTF-8.
    const int suffix = int(QFile::encodeName(pattern.mid(at + 6)).size());
    // Fills in the X's inside name itself and creates the file with mode 0600, which writeWhole()
    // then carries over to the file that replaces it.
    const int fd = ::mkstemps(name.data(), suffix);
    if (fd < 0)
        fail(numberForSystemError(errno), parentFolder(pattern));
    ::close(fd);
    const QString path = QFile::decodeName(name);
    try {
        writeWhole(path, bytes);
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
    return path;
}

void FileSystem::letWritesFailPastSizeLimit()
{
    // By default this signal ends the process; ignored, it lets write() fail with EFBIG, which
    // numberForSystemError() turns into disk full.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace plova
