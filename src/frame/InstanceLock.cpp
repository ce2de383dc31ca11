#include "InstanceLock.h"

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
    const QFileInfo info(workingCopy);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".lock"));
}

bool InstanceLock::tryLock()
{
    if (m_held)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(fd);
            return false;
        }
    }
    // Only a lock held by another run keeps this one out. Where no lock can be had at all (a file
    // system without locks, a folder that takes no files) the run goes on unguarded rather than not
    // at all; making the working copy there reports what is wrong.
    if (fd >= 0) {
        // The file is never removed: removing it while another start is about to lock it would let
        // that start lock a file nobody else sees. Its content only tells a person who holds it.
        const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const auto written = ::write(fd, holder.constData(), size_t(holder.size()));
        }
    }
    m_fd = fd;
    m_held = true;
    return true;
}

void InstanceLock::unlock()
{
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
