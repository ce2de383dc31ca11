#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace plova {

// The program's own worker threads (SQLite's check of a copy, the font database load), each
// registered with the way to interrupt it for as long as its work runs. The process must not end
// under one of them: an exit() while SQLite works on another thread runs the static destructors of
// Qt SQL and SQLite's plugin under it, and the process crashes with a database file half handled.
// Whoever ends the process first calls stopAll(); an exit() that nobody of the program asked for
// (Qt gives up when the display connection breaks) does it too, before anything is destroyed that
// was there when the first work began.
class BackgroundWork
{
public:
    // Runs `work` on a thread of its own and answers its result as std::async does (the future's
    // destructor waits for the thread). `interrupt` is called, from whichever thread calls stopAll(),
    // to make the work return early; empty when it cannot be hurried (it is waited for).
    template <typename Work>
    static std::future<std::invoke_result_t<Work&>> start(std::function<void()> interrupt, Work work)
    {
        const Ticket ticket = enter(std::move(interrupt));
        try {
            return std::async(std::launch::async, [ticket, work = std::move(work)]() mutable {
                // Left before the result is handed over: whoever waits for the result finds the work
                // out of the register, and nothing calls its interrupt once the caller has gone on.
                const Leaving leaving{ticket};
                return work();
            });
        } catch (...) {
            leave(ticket);
            throw;
        }
    }

    // Interrupts every registered work and waits until each has returned, up to `bound`; true when
    // none is left. Any thread but a worker's may call it, several times; work started afterwards runs
    // as usual.
    static bool stopAll(std::chrono::milliseconds bound = std::chrono::milliseconds(2000));
    // How many works are running now.
    static int running();

private:
    using Ticket = quint64;
    static Ticket enter(std::function<void()> interrupt);
    static void leave(Ticket ticket);
    struct Leaving
    {
        explicit Leaving(Ticket t) : ticket(t) {}
        ~Leaving() { leave(ticket); }
        Leaving(const Leaving&) = delete;
        Leaving& operator=(const Leaving&) = delete;
        Ticket ticket;
    };
};

} // namespace plova
