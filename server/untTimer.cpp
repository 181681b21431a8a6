#include "server/untTimer.h"
#include <algorithm>
#include <atomic>

namespace server {

namespace {
std::atomic<int> lastTimerID{0};
}

TTimer::TTimer() : FID(++lastTimerID) { TTimers::Instance().Add(this); }

TTimer::~TTimer()
{
    TTimers::Instance().Remove(this);
    {
        std::lock_guard guard(FLock);
        FStopping = true;
        FArmed = false;
    }
    FWake.notify_all();
    if (FThread.joinable()) {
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

void TTimer::Reevaluate()
{
    FArmed = FEnabled && FInterval > 0 && FOnTimer && !FStopping;
    if (!FArmed)
        return;
    FDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
    if (!FThread.joinable())
        FThread = std::thread(&TTimer::Run, this);
    FWake.notify_all();
}

void TTimer::Run()
{
    std::unique_lock lock(FLock);
    while (!FStopping) {
        if (!FArmed) {
            FWake.wait(lock);
            continue;
        }
        if (FWake.wait_until(lock, FDue) != std::cv_status::timeout && std::chrono::steady_clock::now() < FDue)
            continue;
        if (!FArmed || FStopping)
            continue;
        FDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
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
