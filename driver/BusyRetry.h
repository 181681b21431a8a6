#pragma once
// Repeating a driver call while the device answers that it is busy. Each caller names its busy
// answers, its bound and its pause; once the bound is reached the busy answer stands.
#include <chrono>
#include <functional>
#include <initializer_list>

namespace driver {

// The device is printing, and its print buffer is full: what printing calls wait out.
inline constexpr int ResultBusyPrinting = 80;
inline constexpr int ResultPrintBufferFull = 75;

// Makes the call until it answers none of busyCodes or has been made maxTries times, waiting the
// pause between tries with wait (the thread sleeps when it is empty; it may throw to stop). The
// call's last answer.
int RetryWhileBusy(const std::function<int()>& call, std::initializer_list<int> busyCodes, int maxTries,
    std::chrono::milliseconds pause, const std::function<void(std::chrono::milliseconds)>& wait = {});

} // namespace driver
