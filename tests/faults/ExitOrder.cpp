// The end without a display reached through exit() alone, after the static destructors that exit()
// runs first: those of everything made after the end's hook was registered.
//
//     faults_exitorder <temporary file>
//
// It makes the session end (which registers the hook), then a temporary file of the run (whose
// register is made then, after the hook) and a background work held until it is interrupted, and
// calls exit() from where it stands, as Qt does when the display connection breaks: nothing of the
// stack is unwound. The end stops the work ("work stopped"), removes the file, prints "ended" and ends
// the process with status 0. Run it with freed memory overwritten (MALLOC_PERTURB_, and glibc's
// per-thread cache off) so that an end walking a destroyed register fails at once.

#include "frame/SessionEnd.h"

#include "platform/BackgroundWork.h"
#include "platform/TemporaryFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>

#include <unistd.h>

namespace {

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        say("usage: faults_exitorder <temporary file>");
        return 2;
    }
    plova::SessionEnd end;
    end.setEndWithoutDisplay([] {
        plova::BackgroundWork::stopAll();
        plova::TemporaryFile::removeAll();
        say("ended");
        ::_exit(0);
    });

    // Never destroyed: exit() leaves the stack as it is.
    auto* file = new plova::TemporaryFile(QString::fromLocal8Bit(argv[1]));
    QFile written(file->path());
    if (!written.open(QIODevice::WriteOnly) || written.write("temporary") != 9)
        return 3;
    written.close();
    static std::atomic<bool> interrupted = false;
    static std::atomic<bool> atWork = false;
    // Never destroyed either: its destructor would wait for the work.
    [[maybe_unused]] const auto* work = new std::future<void>(plova::BackgroundWork::start([] { interrupted = true; },
                                                                                           [] {
                                                                                               atWork = true;
                                                                                               while (!interrupted)
                                                                                                   QThread::msleep(1);
                                                                                               say("work stopped");
                                                                                           }));
    while (!atWork)
        QThread::msleep(1);
    say("exiting");
    std::exit(1);
}
