// The question about an interrupted run, as the real program asks it on a desktop (openbox in the
// virtual X server): "Programm wurde während der Ausführung unterbrochen! ..." [Ja] [Nein] is
// answered, never dismissed. Escape, the window manager's Alt+F4 and the box's close request leave it
// open, and the working copy with the interrupted run's sample stays as it is until a button answers.
// A terminate signal while it waits ends the program within 3 s and keeps the working copy.

#include "Desktop.h"
#include "ProcessorWait.h"
#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "platform/Environment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <csignal>

using namespace plova;
using namespace plova::test;

namespace {

constexpr char mainWindowTitle[] = "^Brinnow$";
constexpr char boxTitle[] = "^PLOVA$";

// The program's executable on a developer suite of the user running the test: the suite folder is
// what the executable's own folder says, so it runs from a copy in the suite's program folder.
struct RealProgram
{
    SuiteFixture suite{[] {
        SuiteFixture::Options options;
        options.developerMode = true;
        options.demoSamples = false;
        options.user = Environment::userNameFrom(Environment::loginName());
        return options;
    }()};
    QProcess process;

    bool install()
    {
        const QString copy = suite.programFolder() + QStringLiteral("/PLOVA");
        return suite.isValid() && QFile::copy(QStringLiteral(PLOVA_EXECUTABLE), copy) &&
               QFile::setPermissions(copy, QFile::permissions(QStringLiteral(PLOVA_EXECUTABLE)));
    }

    void start()
    {
        process.setProgram(suite.programFolder() + QStringLiteral("/PLOVA"));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }

    // Waits for a visible window with the title; 0 when none shows within the time.
    // A minute: the program's start on a busy machine may take many seconds.
    static unsigned long waitForWindow(const char* title, int milliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            const QList<unsigned long> windows = Desktop::visibleWindows(QString::fromLatin1(title));
            if (!windows.isEmpty())
                return windows.first();
            QTest::qWait(50);
        }
        return 0;
    }

    QStringList samples() const
    {
        return sqliteClient(suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1] ORDER BY [ID]"));
    }

    // The sample typed in the interrupted run.
    static QString sample() { return QStringLiteral("B-901"); }
};

} // namespace

class TestInterruptedRun : public QObject
{
    Q_OBJECT

private:
    Desktop m_desktop;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(m_desktop.startWindowManager(), "no window manager (openbox) on the display");
    }

    void theQuestionIsAnswered_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("Escape, Alt+F4 and the close request, then Ja") << false;
        QTest::newRow("a terminate signal on the box") << true;
    }

    void theQuestionIsAnswered()
    {
        QFETCH(bool, terminate);
        RealProgram run;
        QVERIFY2(run.suite.isValid(), qPrintable(run.suite.errorText()));
        QVERIFY(run.install());

        // A run that is killed after a sample was typed into its working copy.
        run.start();
        QVERIFY(run.process.waitForStarted());
        QVERIFY(run.waitForWindow(mainWindowTitle));
        QCOMPARE(sqliteClient(run.suite.workingCopy(),
                              QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (901,'B-901',1)")),
                 QStringList());
        run.process.kill();
        QVERIFY(run.process.waitForFinished());
        const QStringList interrupted = run.samples();
        QVERIFY(interrupted.contains(RealProgram::sample()));

        run.start();
        QVERIFY(run.process.waitForStarted());
        const unsigned long box = run.waitForWindow(boxTitle);
        QVERIFY2(box, "the question about the interrupted run does not show");
        Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});

        if (terminate) {
            QElapsedTimer clock;
            clock.start();
            // Gone within 3 s of the signal, less what a busy machine held it back.
            ProcessorWait queued;
            queued.start(run.process.processId());
            run.process.terminate();
            while (run.process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
                run.process.waitForFinished(10);
                queued.sample();
            }
            QCOMPARE(run.process.state(), QProcess::NotRunning);
            QVERIFY2(
                clock.elapsed() - queued.waited() < 3000,
                qPrintable(
                    QStringLiteral("%1 ms, %2 ms waiting for a processor").arg(clock.elapsed()).arg(queued.waited())));
            QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.process.exitCode(), 0);
            QCOMPARE(run.samples(), interrupted);
            return;
        }

        // Each way out that gives no answer: the box stays, and so does the working copy.
        const QList<QStringList> noAnswers = {
            {QStringLiteral("key"), QStringLiteral("Escape")},
            {QStringLiteral("key"), QStringLiteral("alt+F4")},
        };
        for (const QStringList& keys : noAnswers) {
            Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
            Desktop::xdotool(keys);
            QTest::qWait(400);
            QVERIFY2(Desktop::visibleWindows(QString::fromLatin1(boxTitle)).contains(box),
                     qPrintable(keys.join(QLatin1Char(' '))));
        }
        QProcess closeRequest;
        closeRequest.start(QStringLiteral(PLOVA_WINDOW_MANAGER_CLOSE), {QString::number(box)});
        QVERIFY(closeRequest.waitForFinished());
        QTest::qWait(400);
        QVERIFY(Desktop::visibleWindows(QString::fromLatin1(boxTitle)).contains(box));
        QCOMPARE(run.process.state(), QProcess::Running);
        QCOMPARE(run.samples(), interrupted);
        // The start waits for the answer.
        QVERIFY(Desktop::visibleWindows(QString::fromLatin1(mainWindowTitle)).isEmpty());

        // "Ja" (the default button): the run goes on with the interrupted run's working copy.
        Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
        Desktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(run.waitForWindow(mainWindowTitle));
        QCOMPARE(run.samples(), interrupted);
        // Kept as changed: the end of the session leaves it for the next start.
        run.process.terminate();
        QVERIFY(run.process.waitForFinished(60000));
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(run.samples(), interrupted);
    }
};

QTEST_MAIN(TestInterruptedRun)
#include "tst_interruptedrun.moc"
