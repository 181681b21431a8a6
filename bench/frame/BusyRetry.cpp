/*
 * Repeats call while it returns busyCode, making at most MaxTries calls, pausing PauseMs between
 * them and throwing EAbort once Stopped reports true.
 */
#include "bench/frame/BusyRetry.h"

#include "common/Abort.h"

#include <chrono>
#include <thread>

namespace bench {

int TBusyRetry::Call(const std::function<int()>& call, int busyCode) const
{
  int code = call();
  for (int tries = 1; code == busyCode && tries < MaxTries; ++tries) {
    if (Pause)
      Pause(PauseMs);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs));
    if (Stopped && Stopped())
      throw EAbort();
    code = call();
  }
  return code;
}

} // namespace bench
