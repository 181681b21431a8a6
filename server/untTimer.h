#pragma once
// The server's timers. Each running timer counts down on a thread of its own, so a tick that
// waits on a slow device holds up neither the window nor the timers of other ports. Setting
// Enabled, Interval or OnTimer of a running timer starts its countdown afresh.
#include <QtGlobal>
#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class TTimer {
public:
    using TTimerEvent = std::function<void(TTimer* sender)>;

    TTimer();
    // Stops the timer and waits for a tick in progress to end.
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int ID() const { return FID; }
    bool Enabled() const;
    void SetEnabled(bool value);
    int Interval() const;
    void SetInterval(int value);
    void SetOnTimer(TTimerEvent value);
    // Enabled and Interval at once; a running timer's countdown starts afresh.
    void Configure(bool enabled, int interval);
    // Whether a countdown is under way (enabled, with an interval and a handler).
    bool Running() const;
    // For a handler: whether the countdown was started afresh after this tick fell due, as it is
    // while the handler waits for what the countdown measures the silence of.
    bool RestartedSinceTick() const;

private:
    void Reevaluate();
    void Run();

    const int FID;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FEnabled = false;
    int FInterval = 1000;
    TTimerEvent FOnTimer;
    bool FArmed = false;
    bool FStopping = false;
    std::chrono::steady_clock::time_point FDue;
    // Countdowns started, and the one the current tick belongs to.
    quint64 FStarts = 0;
    quint64 FTickOf = 0;
    std::thread FThread;
};

// Every timer of the process.
class TTimers {
public:
    static TTimers& Instance();
    TTimer* ItemByID(int id) const;
    int Count() const;

private:
    friend class TTimer;
    void Add(TTimer* timer);
    void Remove(TTimer* timer);

    mutable std::mutex FCS;
    std::vector<TTimer*> FList;
};

} // namespace server
