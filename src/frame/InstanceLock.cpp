#include "InstanceLock.h"

#include "VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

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
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".lock"));
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw VbError(75, VbError::standardDescription(75) + QStringLiteral(": ") + QDir::toNativeSeparators(m_path) +
                              QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The file is never removed: removing it while another start is about to lock it would let
    // that start lock a file nobody else sees. Its content only tells a person who holds it.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto written = ::write(fd, holder.constData(), size_t(holder.size()));
    }
    m_fd = fd;
    return true;
}

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace plova
