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

    enum class Result
    {
        Locked,        // this run holds the lock (or already held it)
        HeldElsewhere, // another run holds it
        Failed,        // no lock could be had at all; failure() says why
    };
    // Any failure keeps the run out, not only another holder: a run that goes on unguarded could
    // have its working copy replaced and deleted by a second one.
    Result tryLock();
    // Why the last tryLock() failed, in the program's language (1 English, 3 German).
    QString failure(int language) const;
    enum class State
    {
        Held,    // a running program holds it
        Free,    // nobody holds it, or there is no lock file (no run ever took it)
        Unknown, // the file cannot be looked at (no permission, a loop of links, ...)
    };
    // Whether a running program holds the lock at path (this run's own lock counts too), telling a
    // lock file that cannot be looked at from one that is free. It looks by taking a shared lock for
    // a moment; a start that meets that moment tries again (tryLock).
    static State stateOf(const QString& path);
    // This run owns the working copy.
    bool isLocked() const { return m_held; }
    void unlock();

    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
    int m_error = 0; // errno of the last failed attempt
};

} // namespace plova
