/*
 * Makes the call again, after a pause, for as long as its result is one of the busy codes and
 * tries are left.
 */
#include "driver/BusyRetry.h"

#include <algorithm>
#include <thread>

namespace driver {

int RetryWhileBusy(const std::function<int()>& call, std::initializer_list<int> busyCodes, int maxTries,
    std::chrono::milliseconds pause, const std::function<void(std::chrono::milliseconds)>& wait)
{
    int result = call();
    // maxTries counts the first call: with 3, a device that stays busy gets three calls and two
    // pauses, and with 1 or less it gets exactly one call.
    for (int tries = 1; tries < maxTries && std::ranges::find(busyCodes, result) != busyCodes.end(); ++tries) {
        if (wait)
            wait(pause);
        else
            std::this_thread::sleep_for(pause);
        result = call();
    }
    return result;
}

} // namespace driver
