#pragma once

#include <QString>

namespace plova {

// Keeps a second run of the program for the same user away from the first one's working copy.
// The lock is an exclusive lock on a small file beside the working copy, held for the whole run.
// The system drops it when the process ends in any way, so a killed run never blocks the next start.
class InstanceLock
{
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The lock file beside a working copy.
    static QString pathFor(const QString& workingCopy);

    // true when this run now holds the lock (or already held it); false when another run holds it.
    bool tryLock();
    // This run owns the working copy.
    bool isLocked() const { return m_held; }
    void unlock();

    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace plova
