#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace plova::test {

// How long a process's threads waited for a processor (Linux's scheduler statistics): the part of a
// span of wall-clock time that a busy machine, not the process, made long. A check that a process is
// gone within a time of the program's own takes that part off: what the program waits for itself (a
// lock, a sleep, its disk) still counts, the other programs on the machine do not.
class ProcessorWait
{
public:
    // Counts from now on for that process.
    void start(qint64 pid);
    // Takes the process's counts now; as often as the process is looked at while it runs (the counts of
    // a process that has ended can no longer be read).
    void sample();
    // Milliseconds the thread of the process that waited longest for a processor waited between start()
    // and the last sample(); 0 where the system does not tell.
    qint64 waited() const;

private:
    // Nanoseconds each thread had waited when it was first and last seen.
    QHash<qint64, qint64> m_first;
    QHash<qint64, qint64> m_last;
    qint64 m_pid = -1;
    bool m_starting = false;
};

// A clock of this process's own time, for a test that times the program running inside it: the time
// since start() less what a busy machine held its threads back (ProcessorWait). A bound on how long the
// program may take for something then fails where the program waits, not where the machine is busy.
class OwnClock
{
public:
    void start();
    bool isValid() const { return m_clock.isValid(); }
    qint64 elapsed();
    // The wall-clock time and the wait for a processor, for a failure's message.
    QString said();

private:
    QElapsedTimer m_clock;
    ProcessorWait m_queued;
};

} // namespace plova::test
