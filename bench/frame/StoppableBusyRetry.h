#pragma once
// The pages' busy retry, on the driver's (driver/BusyRetry.h): the page's own pause between the
// tries, a stop check, and a bound after which the busy answer stands.
#include <functional>

namespace bench {

struct TBusyRetry {
    static constexpr int MaxTries = 100;
    static constexpr int PauseMs = 50;

    std::function<void(int milliseconds)> Pause; // sleeps the thread when empty
    std::function<bool()> Stopped; // never stops when empty

    // The call's last answer; raises the silent abort when stopped between tries.
    int Call(const std::function<int()>& call, int busyCode) const;
};

} // namespace bench
