#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "ProcessorWait.h"

#include <functional>

namespace plova::test {

class SuiteFixture;

// A run of the fault driver on a suite, which the test may end from outside at a line the driver
// prints: a terminate signal ("term"), or the X server it runs on killed ("xgone").
struct EndedRun
{
    QStringList lines;
    bool normalExit = false;
    int exitCode = -1;
    qsizetype endedAt = -1; // index of the first line after the end came; -1: no end came
    qint64 gone = -1;       // ms from the end until the process had ended
    qint64 queued = 0;      // ms of those that its threads waited for a processor the machine was busy with
    QString notRun;         // why the driver did not run at all

    // The exit code; -1 where a signal ended the process.
    int status() const { return normalExit ? exitCode : -1; }
    QString said() const;
    // The index of the first line that begins with `start`; -1 where none does.
    qsizetype lineStarting(const QString& start) const;
    // The lines that tell of a box ("box <text>"), from the line at index `from` on.
    QStringList boxesFrom(qsizetype from) const;
    QStringList boxesAfterTheEnd() const { return boxesFrom(endedAt); }
};

class DriverEnd;
using OnDriverLine = std::function<void(const QString& line, DriverEnd& end)>;

// Runs the fault driver on the suite with these steps, telling onLine each line as it comes; a driver
// that hangs is killed ten minutes after its start, or one minute after the end came. `way` is how onLine's end() ends
// it; for "xgone" the driver runs on an X server of its own, whose process it may also kill itself
// (PLOVA_FAULT_X_SERVER). `extra` goes into its environment.
EndedRun runDriver(const SuiteFixture& suite, const QString& steps, const QString& way = QStringLiteral("term"),
                   const QProcessEnvironment& extra = {}, const OnDriverLine& onLine = {});

// What the line callback of runDriver may do to the run. The first end that comes while the driver
// runs is the run's end: the lines after it and the time until the process is gone count from it.
// Each way (a signal, the X server's end) comes once: asked for again, it does nothing.
class DriverEnd
{
public:
    // The way the run was started for.
    void operator()() { by(m_way); }
    // "term": a terminate signal; "xgone": the run's X server killed.
    void by(const QString& way);
    // Any signal to the driver (SIGKILL: a crash, not the end of a session).
    void send(int signal);
    const QProcess& driver() const { return m_driver; }
    // An end has come.
    bool came() const { return m_at >= 0; }

private:
    friend EndedRun runDriver(const SuiteFixture& suite, const QString& steps, const QString& way,
                              const QProcessEnvironment& extra, const OnDriverLine& onLine);
    DriverEnd(QProcess& driver, QProcess& xServer, const QString& way, EndedRun& run, const QElapsedTimer& clock);
    // Takes the first end's moment and line.
    void mark();

    QProcess& m_driver;
    QProcess& m_xServer;
    QString m_way;
    EndedRun& m_run;
    const QElapsedTimer& m_clock;
    QList<int> m_sent;
    bool m_xServerKilled = false;
    qint64 m_at = -1;       // ms from the driver's start to the end
    ProcessorWait m_queued; // from the end on
};

// What every end of the session must come to: an end came, and the process ended on its own with
// exit status 0 within 3 s of it, showing no box after it.
void endedAtOnce(const EndedRun& run);

// Whether a process was gone within 3 s of the end: `gone` ms from the end until it had ended, less
// the `queued` ms its threads waited meanwhile for a processor that other work on the machine held.
// A wait of the program's own (a lock, a sleep, a box) counts in full, so the check still catches it
// on a busy machine, and a busy machine alone does not fail it. Says both figures.
void goneWithin3s(qint64 gone, qint64 queued, const QString& said);

} // namespace plova::test
