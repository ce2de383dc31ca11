#include "ProcessorWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace plova::test {

namespace {

// The second figure of a thread's schedstat: nanoseconds it waited on a run queue since it began.
qint64 queuedNanoseconds(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> figures = file.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 queued = figures.value(1).toLongLong(&ok);
    return ok ? queued : -1;
}

} // namespace

void ProcessorWait::start(qint64 pid)
{
    m_pid = pid;
    m_first.clear();
    m_last.clear();
    m_starting = true;
    sample();
    m_starting = false;
}

void ProcessorWait::sample()
{
    if (m_pid <= 0)
        return;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(m_pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 queued = queuedNanoseconds(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (queued < 0)
            continue;
        const qint64 thread = task.toLongLong();
        // A thread begun after the start counts from its beginning.
        if (!m_first.contains(thread))
            m_first.insert(thread, m_starting ? queued : 0);
        m_last.insert(thread, queued);
    }
}

qint64 ProcessorWait::waited() const
{
    // The longest wait of one thread: the threads of a process wait side by side, and the sum of their
    // waits would take off more than the machine held the process back.
    qint64 nanoseconds = 0;
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it)
        nanoseconds = std::max(nanoseconds, it.value() - m_first.value(it.key()));
    return nanoseconds / 1000000;
}

void OwnClock::start()
{
    m_clock.start();
    m_queued.start(QCoreApplication::applicationPid());
}

qint64 OwnClock::elapsed()
{
    m_queued.sample();
    return m_clock.elapsed() - m_queued.waited();
}

QString OwnClock::said()
{
    m_queued.sample();
    return QStringLiteral("%1 ms, %2 ms of them waiting for a processor").arg(m_clock.elapsed()).arg(m_queued.waited());
}

} // namespace plova::test
