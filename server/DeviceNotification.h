#pragma once
// Tells the owner of an open serial device that the device went away: a pulled adapter or the
// far end of a pseudo-terminal hangs up the descriptor. One watcher thread serves every
// device; the handler runs on it.
#include "common/untLogger.h"
#include <functional>

namespace server {

// The event code of a device that is gone.
inline constexpr int DBT_DEVICEREMOVECOMPLETE = 0x8004;

class TDeviceNotification {
public:
    // True when the change was dealt with; false asks again a moment later (the device was busy).
    using TIntNotifyEvent = std::function<bool(int eventCode)>;

    TDeviceNotification() = default;
    ~TDeviceNotification();
    TDeviceNotification(const TDeviceNotification&) = delete;
    TDeviceNotification& operator=(const TDeviceNotification&) = delete;

    // Watches the open descriptor until Uninstall.
    void Install(int handle);
    // Waits for a handler in progress, unless called from it.
    void Uninstall();
    // Set before Install.
    void SetOnDeviceChange(TIntNotifyEvent handler) { FOnDeviceChange = std::move(handler); }

private:
    friend class TDeviceWatcher;
    bool DeviceChanged(int eventCode);

    TIntNotifyEvent FOnDeviceChange;
    TLogger FLogger{QStringLiteral("TDeviceNotification")};
};

} // namespace server
