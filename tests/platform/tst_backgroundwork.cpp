// The register of the program's worker threads: stopping them all before the process ends.

#include "ProcessorWait.h"
#include "platform/BackgroundWork.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace plova;
using namespace std::chrono_literals;

namespace {

// A work that runs until it is interrupted, then takes `after` to return, as SQLite finishes its
// statement after an interrupt.
struct Interruptible
{
    std::atomic<bool> interrupted{false};
    std::atomic<bool> returned{false};
    std::future<int> future;

    explicit Interruptible(std::chrono::milliseconds after = 0ms)
    {
        future = BackgroundWork::start([this] { interrupted = true; },
                                       [this, after] {
                                           while (!interrupted)
                                               std::this_thread::sleep_for(1ms);
                                           std::this_thread::sleep_for(after);
                                           returned = true;
                                           return 7;
                                       });
    }
};

} // namespace

class TestBackgroundWork : public QObject
{
    Q_OBJECT

private slots:
    // Every running work is interrupted, and stopAll returns only once each has returned.
    void stopAllInterruptsEveryWorkAndWaitsForIt()
    {
        Interruptible first(100ms);
        Interruptible second(150ms);
        QCOMPARE(BackgroundWork::running(), 2);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(BackgroundWork::stopAll());
        QVERIFY(clock.elapsed() >= 140);
        QVERIFY(first.returned && second.returned);
        QCOMPARE(BackgroundWork::running(), 0);
        QCOMPARE(first.future.get(), 7);
        QCOMPARE(second.future.get(), 7);
    }

    // A work that cannot be hurried (the font load) is waited for; one that does not return in time
    // leaves stopAll answering false, and the register empties as soon as it does return.
    void worksThatCannotBeHurriedAreWaitedForUpToTheBound()
    {
        std::future<void> load = BackgroundWork::start({}, [] { std::this_thread::sleep_for(200ms); });
        QVERIFY(BackgroundWork::stopAll());
        // The work has left the register as it returns; its result follows at once.
        QCOMPARE(load.wait_for(1s), std::future_status::ready);

        std::atomic<bool> release{false};
        std::future<void> stubborn = BackgroundWork::start({}, [&release] {
            while (!release)
                std::this_thread::sleep_for(1ms);
        });
        test::OwnClock clock;
        clock.start();
        QVERIFY(!BackgroundWork::stopAll(100ms));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(BackgroundWork::running(), 1);
        release = true;
        stubborn.wait();
        QCOMPARE(BackgroundWork::running(), 0);
    }

    // Work started after a stop runs as usual: a test or a run that goes on after stopAll is not
    // left with every later check cut short.
    void workAfterAStopRunsAsUsual()
    {
        QVERIFY(BackgroundWork::stopAll());
        std::future<int> later = BackgroundWork::start([] {}, [] { return 3; });
        QCOMPARE(later.get(), 3);
        QCOMPARE(BackgroundWork::running(), 0);
    }

    // The process ends through exit() while a work runs (as Qt ends it when the display connection
    // breaks): the work is interrupted and has returned before the process is gone.
    void anExitWaitsForTheWork()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray marker = QFile::encodeName(folder.filePath(QStringLiteral("returned")));
        // Nothing of this process may be written twice: the child ends through exit(), which flushes.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::atomic<bool> interrupted{false};
            std::future<void> work = BackgroundWork::start([&interrupted] { interrupted = true; },
                                                           [&] {
                                                               while (!interrupted)
                                                                   std::this_thread::sleep_for(1ms);
                                                               std::this_thread::sleep_for(100ms);
                                                               if (FILE* file = std::fopen(marker.constData(), "w"))
                                                                   std::fclose(file);
                                                           });
            std::this_thread::sleep_for(50ms);
            std::exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QVERIFY(QFile::exists(QFile::decodeName(marker)));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWork)
#include "tst_backgroundwork.moc"
