#include "EndOfSession.h"

#include "DisplayConnection.h"
#include "TemporaryFile.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace plova {

namespace {

// Written by a signal handler: only a lock-free atomic may be.
std::atomic<bool> g_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_begun{false};
// When the end was first heard, in milliseconds of the monotonic clock; -1 while it has not been.
std::atomic<qint64> g_heardAt{-1};
static_assert(std::atomic<qint64>::is_always_lock_free);
// Where the first mark of an end wakes the bound (boundTheEnd); -1 while there is none.
std::atomic<int> g_wakeTheBound{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// clock_gettime, unlike the C++ clocks, is one of the calls a signal handler may make.
qint64 now() noexcept
{
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// The first mark of an end takes its moment and wakes the bound. Called by the signal handler too.
void markHeard() noexcept
{
    qint64 unset = -1;
    if (!g_heardAt.compare_exchange_strong(unset, now()))
        return;
    if (const int wake = g_wakeTheBound.load(); wake >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wake, &byte, 1);
    }
}

bool onWindowThread()
{
    const QCoreApplication* const application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

} // namespace

void EndOfSession::signalArrived() noexcept
{
    g_signalled.store(true, std::memory_order_relaxed);
    markHeard();
}

void EndOfSession::begin()
{
    g_begun.store(true);
    heard();
}

bool EndOfSession::heard()
{
    const bool ended = g_signalled.load(std::memory_order_relaxed) || g_begun.load() ||
                       (onWindowThread() && DisplayConnection::lost());
    if (ended)
        markHeard();
    return ended;
}

qint64 EndOfSession::heardFor()
{
    const qint64 at = g_heardAt.load();
    return at < 0 ? -1 : now() - at;
}

void EndOfSession::forget()
{
    g_signalled.store(false);
    g_begun.store(false);
    g_heardAt.store(-1);
}

void EndOfSession::boundTheEnd(void (*lastWords)())
{
    static bool bounded = false;
    int wake[2] = {-1, -1};
    if (bounded || ::pipe2(wake, O_CLOEXEC) != 0)
        return;
    bounded = true;
    // A burst of marks never blocks the one who marks.
    ::fcntl(wake[1], F_SETFL, ::fcntl(wake[1], F_GETFL) | O_NONBLOCK);
    std::thread([reader = wake[0], lastWords] {
        for (;;) {
            char byte = 0;
            const auto got = ::read(reader, &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            // Forgotten again meanwhile: a later session of the process wakes the bound anew.
            const qint64 heard = heardFor();
            if (heard < 0)
                continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, BoundMilliseconds - heard)));
            TemporaryFile::removeAll();
            if (lastWords)
                lastWords();
            ::_exit(0);
        }
    }).detach();
    g_wakeTheBound.store(wake[1]);
    // An end heard before the bound was there.
    if (g_heardAt.load() >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wake[1], &byte, 1);
    }
}

} // namespace plova
