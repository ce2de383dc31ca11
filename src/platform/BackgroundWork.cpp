#include "BackgroundWork.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

namespace plova {

namespace {

struct Register
{
    std::mutex mutex;
    std::condition_variable left;
    std::map<quint64, std::function<void()>> running;
    quint64 next = 0;
    bool exitHooked = false;
};

// Never destroyed: it is asked at the very end of the process, after other static objects are gone.
Register& workRegister()
{
    static Register* const instance = new Register;
    return *instance;
}

void stopAtExit()
{
    BackgroundWork::stopAll();
}

} // namespace

BackgroundWork::Ticket BackgroundWork::enter(std::function<void()> interrupt)
{
    Register& r = workRegister();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.exitHooked) {
        // Run before the destructors of what exists now, which the work may be using.
        r.exitHooked = std::atexit(stopAtExit) == 0;
    }
    const Ticket ticket = ++r.next;
    r.running.emplace(ticket, std::move(interrupt));
    return ticket;
}

void BackgroundWork::leave(Ticket ticket)
{
    Register& r = workRegister();
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.running.erase(ticket);
    }
    r.left.notify_all();
}

bool BackgroundWork::stopAll(std::chrono::milliseconds bound)
{
    Register& r = workRegister();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Under the lock: a work cannot leave meanwhile, so what its interrupt reaches still exists.
    for (const auto& [ticket, interrupt] : r.running) {
        if (interrupt)
            interrupt();
    }
    return r.left.wait_for(lock, bound, [&r] { return r.running.empty(); });
}

int BackgroundWork::running()
{
    Register& r = workRegister();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return int(r.running.size());
}

} // namespace plova
