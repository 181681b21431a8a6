/*
 * Gives each timer a process-wide ID and a countdown on its own worker thread, and registers it in
 * the TTimers singleton for its whole life. Each setter changes state under FLock and then calls
 * Reevaluate, which arms the timer only when it is enabled, has a positive interval and a handler,
 * and is not stopping. When armed, Reevaluate sets a fresh due time, counts a start and launches
 * the worker thread the first time. Run waits on FWake until the due time, then sets the next due
 * time, records which start the tick belongs to, and calls a copy of the handler with the lock
 * released, so a handler may call the setters. The destructor flags stopping, wakes the thread and
 * joins it.
 */
#include "server/untTimer.h"
#include <algorithm>
#include <atomic>

namespace server {

namespace {
// Shared by every timer; atomic so timers built on different threads still get distinct IDs, the
// first being 1.
std::atomic<int> lastTimerID{0};
}

TTimer::TTimer() : FID(++lastTimerID) { TTimers::Instance().Add(this); }

TTimer::~TTimer()
{
    // Unregistered before the thread is told to end, so a lookup through TTimers no longer finds
    // this timer while it is being torn down.
    TTimers::Instance().Remove(this);
    {
        std::lock_guard guard(FLock);
        FStopping = true;
        FArmed = false;
    }
    FWake.notify_all();
    if (FThread.joinable()) {
        // When a handler deletes its own timer, this destructor runs on the worker thread itself;
        // a thread cannot join itself (std::thread::join throws then), so it is detached instead.
        if (FThread.get_id() == std::this_thread::get_id())
            FThread.detach();
        else
            FThread.join();
    }
}

bool TTimer::Enabled() const
{
    std::lock_guard guard(FLock);
    return FEnabled;
}

void TTimer::SetEnabled(bool value)
{
    std::lock_guard guard(FLock);
    FEnabled = value;
    Reevaluate();
}

int TTimer::Interval() const
{
    std::lock_guard guard(FLock);
    return FInterval;
}

void TTimer::SetInterval(int value)
{
    std::lock_guard guard(FLock);
    FInterval = value;
    Reevaluate();
}

void TTimer::SetOnTimer(TTimerEvent value)
{
    std::lock_guard guard(FLock);
    FOnTimer = std::move(value);
    Reevaluate();
}

bool TTimer::Running() const
{
    std::lock_guard guard(FLock);
    return FArmed;
}

bool TTimer::RestartedSinceTick() const
{
    std::lock_guard guard(FLock);
    return FStarts != FTickOf;
}

void TTimer::Reevaluate()
{
    const bool wasArmed = FArmed;
    const auto wasDue = FDue;
    // Caller holds FLock. A zero or negative interval, a missing handler or a cleared Enabled
    // disarms the timer, and Run then waits for the next wake-up.
    FArmed = FEnabled && FInterval > 0 && FOnTimer && !FStopping;
    if (!FArmed)
        return;
    FDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
    ++FStarts;
    if (!FThread.joinable())
        FThread = std::thread(&TTimer::Run, this);
    // A countdown put off needs no wake-up: the wait for the earlier time finds the later one.
    if (!wasArmed || FDue < wasDue)
        FWake.notify_all();
}

void TTimer::Configure(bool enabled, int interval)
{
    std::lock_guard guard(FLock);
    FEnabled = enabled;
    FInterval = interval;
    Reevaluate();
}

void TTimer::Run()
{
    std::unique_lock lock(FLock);
    while (!FStopping) {
        if (!FArmed) {
            FWake.wait(lock);
            continue;
        }
        const auto due = FDue;
        FWake.wait_until(lock, due);
        // Woken early, by a setter or a spurious wake, or the countdown was restarted meanwhile:
        // wait again for the current FDue.
        if (std::chrono::steady_clock::now() < FDue)
            continue;
        if (!FArmed || FStopping)
            continue;
        FDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
        // A setter called while the handler runs raises FStarts past this value, which is what
        // RestartedSinceTick reports.
        FTickOf = FStarts;
        // Copied so the handler runs without FLock held, and a SetOnTimer during the call cannot
        // destroy the function being run.
        TTimerEvent handler = FOnTimer;
        lock.unlock();
        handler(this);
        lock.lock();
    }
}

TTimers& TTimers::Instance()
{
    static TTimers timers;
    return timers;
}

TTimer* TTimers::ItemByID(int id) const
{
    std::lock_guard guard(FCS);
    auto it = std::find_if(FList.begin(), FList.end(), [id](TTimer* t) { return t->ID() == id; });
    return it == FList.end() ? nullptr : *it;
}

int TTimers::Count() const
{
    std::lock_guard guard(FCS);
    return int(FList.size());
}

void TTimers::Add(TTimer* timer)
{
    std::lock_guard guard(FCS);
    FList.push_back(timer);
}

void TTimers::Remove(TTimer* timer)
{
    std::lock_guard guard(FCS);
    FList.erase(std::remove(FList.begin(), FList.end(), timer), FList.end());
}

} // namespace server
