/*
 * Starts the fault driver as a child process, collects its output line by line and measures how it
 * ends. runDriver hands each complete line to the callback together with a DriverEnd, through
 * which the callback may end the run. DriverEnd writes the end's position into the same EndedRun
 * that runDriver is filling, and both read one clock, so the time until the process is gone is a
 * plain difference. endedAtOnce then judges the finished record.
 */
#include "EndedRun.h"

#include "SuiteFixture.h"
#include "XServer.h"

#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace plova::test {

QString EndedRun::said() const
{
    return notRun.isEmpty() ? lines.join(QLatin1Char('\n')) : notRun;
}

qsizetype EndedRun::lineStarting(const QString& start) const
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(start))
            return i;
    return -1;
}

QStringList EndedRun::boxesFrom(qsizetype from) const
{
    QStringList boxes;
    // An index of -1, as when no end came, starts at the first line; one past the last line gives
    // an empty list.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String("box ")))
            boxes << lines.at(i);
    return boxes;
}

DriverEnd::DriverEnd(QProcess& driver, QProcess& xServer, const QString& way, EndedRun& run, const QElapsedTimer& clock)
    : m_driver(driver), m_xServer(xServer), m_way(way), m_run(run), m_clock(clock)
{}

void DriverEnd::by(const QString& way)
{
    if (way == QLatin1String("xgone")) {
        if (m_xServerKilled || m_driver.state() != QProcess::Running)
            return;
        m_xServer.kill();
        m_xServerKilled = true;
        mark();
    } else {
        // Every way other than "xgone" ends here, and shares the once-only rule with a direct
        // send(SIGTERM).
        send(SIGTERM);
    }
}

void DriverEnd::send(int signal)
{
    // A process that has ended has no number to send to any more.
    if (m_sent.contains(signal) || m_driver.state() != QProcess::Running)
        return;
    ::kill(pid_t(m_driver.processId()), signal);
    m_sent << signal;
    mark();
}

void DriverEnd::mark()
{
    if (m_at >= 0)
        return;
    m_at = m_clock.elapsed();
    // The line being handled is already in the list: an end asked for at the third line gives 3,
    // the index of the next line to come.
    m_run.endedAt = m_run.lines.size();
    m_queued.start(m_driver.processId());
}

EndedRun runDriver(const SuiteFixture& suite, const QString& steps, const QString& way,
                   const QProcessEnvironment& extra, const OnDriverLine& onLine)
{
    EndedRun run;
    QProcess xServer;
    // Runs on every return, so an X server started here does not outlive the run.
    const auto noServer = qScopeGuard([&] {
        xServer.kill();
        xServer.waitForFinished();
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    if (way == QLatin1String("xgone")) {
        const QString display = startXServer(xServer);
        if (display.isEmpty()) {
            run.notRun = QStringLiteral("Xvfb does not tell its display");
            return run;
        }
        // Set after `extra`, so these three values win over any given there.
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PLOVA_FAULT_X_SERVER"), QString::number(xServer.processId()));
    }
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(QStringLiteral(PLOVA_FAULT_DRIVER),
                 {suite.programFolder(), suite.settingsFile(), suite.options().user, steps});
    if (!driver.waitForStarted()) {
        run.notRun = QStringLiteral("the driver does not start: ") + driver.errorString();
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    DriverEnd end(driver, xServer, way, run, clock);
    const auto take = [&] {
        while (driver.canReadLine()) {
            const QString line = QString::fromUtf8(driver.readLine()).trimmed();
            run.lines << line;
            if (onLine)
                onLine(line, end);
        }
    };
    // Ten minutes are no run's length on the busiest machine, and a program that is still there a minute
    // after the end hangs.
    const auto hangs = [&] { return clock.elapsed() > (end.m_at < 0 ? 600000 : end.m_at + 60000); };
    while (driver.state() == QProcess::Running && !hangs()) {
        // The short limit lets a silent driver still be sampled and checked for hanging.
        driver.waitForReadyRead(10);
        end.m_queued.sample();
        take();
    }
    // Taken before the remaining output is read, so that reading does not count as time the
    // process needed.
    const qint64 finished = clock.elapsed();
    if (driver.state() == QProcess::Running) {
        driver.kill();
        driver.waitForFinished();
    }
    take();
    // A last line without a line break is kept in the record but does not reach the callback.
    if (driver.bytesAvailable() > 0)
        run.lines += QString::fromUtf8(driver.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.normalExit = driver.exitStatus() == QProcess::NormalExit;
    run.exitCode = driver.exitCode();
    if (end.m_at >= 0) {
        run.gone = finished - end.m_at;
        run.queued = end.m_queued.waited();
    }
    return run;
}

void endedAtOnce(const EndedRun& run)
{
    const QString said = run.said();
    QVERIFY2(run.endedAt >= 0, qPrintable(said));
    QVERIFY2(run.status() == 0, qPrintable(QStringLiteral("exit status %1\n").arg(run.status()) + said));
    goneWithin3s(run.gone, run.queued, said);
    // A failed QVERIFY2 returns only from goneWithin3s, so the failure has to be asked for here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(run.boxesAfterTheEnd().isEmpty(), qPrintable(said));
}

void goneWithin3s(qint64 gone, qint64 queued, const QString& said)
{
    qInfo("process gone %lld ms after the end, %lld ms of them waiting for a processor", gone, queued);
    // 4200 ms with 1500 ms queued leaves 2700 and passes; exactly 3000 fails, as does -1, where no
    // end came.
    QVERIFY2(gone >= 0 && gone - queued < 3000,
             qPrintable(QStringLiteral("%1 ms, %2 ms of them waiting for a processor\n").arg(gone).arg(queued) + said));
}

} // namespace plova::test
