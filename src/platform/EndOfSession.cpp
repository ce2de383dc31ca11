#include "EndOfSession.h"

#include "DisplayConnection.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>

namespace plova {

namespace {

// Written by a signal handler: only a lock-free atomic may be.
std::atomic<bool> g_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_begun{false};
// When heard() first answered true, in milliseconds of the steady clock; -1 while it has not.
std::atomic<qint64> g_heardAt{-1};

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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
    if (ended) {
        qint64 unset = -1;
        g_heardAt.compare_exchange_strong(unset, now());
    }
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

} // namespace plova
