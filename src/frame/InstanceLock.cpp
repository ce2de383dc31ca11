/*
 * Guards one path with flock() on an open descriptor, which the object keeps from a successful
 * tryLock() until unlock() or its destruction. A failed attempt leaves its errno in m_error, and
 * failure() later turns that number into a message for the user. stateOf() needs no object: it
 * opens the file itself, probes it and closes it again. flock() locks belong to the open file
 * description and not to the process, so a second open in the same run conflicts with the first
 * one.
 */
#include "InstanceLock.h"

#include "platform/LanguageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plova {

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    unlock();
}

QString InstanceLock::pathFor(const QString& workingCopy)
{
    // The absolute folder keeps the result independent of later changes of the current directory.
    // Only the last suffix is replaced: "data.v2.db" gives "data.v2.lock".
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".lock"));
}

InstanceLock::Result InstanceLock::tryLock()
{
    // Without this return a repeated call would open the file a second time and be refused by this
    // object's own lock.
    if (m_held)
        return Result::Locked;
    m_error = 0;
    const QByteArray name = QFile::encodeName(m_path);
    // There is no O_TRUNC because the file may belong to another holder until flock() succeeds.
    // O_CLOEXEC keeps the descriptor out of started programs, which could otherwise hold the lock
    // beyond the end of this run.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        return Result::Failed;
    }
    // Another run holds the lock for its whole life, a look from stateOf() only for a moment.
    int attempts = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because usleep() and close() may overwrite errno.
        const int error = errno;
        // Five attempts with four pauses of 20 ms between them, so a held lock is reported after
        // about 80 ms. Other errors end the loop at once.
        if (error == EWOULDBLOCK && ++attempts < 5) {
            ::usleep(20000);
            continue;
        }
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = error;
        return Result::Failed;
    }
    // The file is never removed: removing it while another start is about to lock it would let
    // that start lock a file nobody else sees. Its content only tells a person who holds it.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // The lock is already held here, so a failure to write the process number does not matter.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto written = ::write(fd, holder.constData(), size_t(holder.size()));
    }
    m_fd = fd;
    m_held = true;
    return Result::Locked;
}

InstanceLock::State InstanceLock::stateOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opened without O_CREAT, so looking at a path leaves no file behind.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? State::Free : State::Unknown;
    State state = State::Free;
    // Shared locks are compatible with each other, so two simultaneous looks do not report Held
    // because of one another.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        state = errno == EWOULDBLOCK ? State::Held : State::Unknown;
    ::close(fd);
    return state;
}

QString InstanceLock::failure(int language) const
{
    QString reason;
    // Meaningful only after Result::Failed, since tryLock() leaves m_error at 0 in its other
    // results.
    switch (m_error) {
    case EISDIR:
        reason = byLanguage(language, QStringLiteral("a folder is in its place"),
                            QStringLiteral("an ihrer Stelle steht ein Ordner"));
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = byLanguage(language, QStringLiteral("no permission to write there"),
                            QStringLiteral("keine Berechtigung zum Schreiben"));
        break;
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
        reason = byLanguage(language, QStringLiteral("the file system cannot lock files"),
                            QStringLiteral("das Dateisystem kann keine Dateien sperren"));
        break;
    case ENOSPC:
    case EDQUOT:
        reason = byLanguage(language, QStringLiteral("disk full"), QStringLiteral("Datenträger voll"));
        break;
    case ENOENT:
    case ENOTDIR:
        reason = byLanguage(language, QStringLiteral("the folder does not exist"),
                            QStringLiteral("der Ordner existiert nicht"));
        break;
    default:
        reason =
            byLanguage(language, QStringLiteral("system error %1"), QStringLiteral("Systemfehler %1")).arg(m_error);
        break;
    }
    const QString shown = QDir::toNativeSeparators(m_path);
    // Passing both values to one arg() call replaces them in a single pass, so a "%2" inside the
    // path stays as it is.
    return byLanguage(language,
                      QStringLiteral("The lock file %1 cannot be locked: %2.\r\nPLOVA cannot make sure that it "
                                     "runs only once for this user and does not start.")
                          .arg(shown, reason),
                      QStringLiteral("Die Sperrdatei %1 kann nicht gesperrt werden: %2.\r\nPLOVA kann nicht "
                                     "sicherstellen, dass es für diesen Benutzer nur einmal läuft, und startet nicht.")
                          .arg(shown, reason));
}

void InstanceLock::unlock()
{
    // Makes repeated calls harmless, such as the destructor's after an explicit unlock().
    if (!m_held)
        return;
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_held = false;
}

} // namespace plova
