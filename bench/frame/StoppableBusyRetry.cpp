/*
 * Passes a call to the driver's busy retry with busyCode as its only busy answer, MaxTries and a
 * 50 ms pause. The wait hook runs the page's Pause, or sleeps, and then asks Stopped.
 */
#include "bench/frame/StoppableBusyRetry.h"

#include "common/Abort.h"
#include "driver/BusyRetry.h"

#include <chrono>
#include <thread>

namespace bench {

int TBusyRetry::Call(const std::function<int()>& call, int busyCode) const
{
    return driver::RetryWhileBusy(
        call, {busyCode}, MaxTries, std::chrono::milliseconds(PauseMs), [this](std::chrono::milliseconds pause) {
            if (Pause)
                Pause(int(pause.count()));
            else
                std::this_thread::sleep_for(pause);
            // Checked after each pause, so a stop made during the pause ends the retry before the
            // next try.
            if (Stopped && Stopped())
                throw EAbort();
        });
}

} // namespace bench
