#pragma once
// A read-only query of a service's state, answered by systemd. The states keep the numbers the
// programs know from the Windows service manager. A service that is absent, that cannot be
// queried, or a system without systemd reads as stopped and not installed; nothing raises.
#include <QString>

namespace platform {

enum TServiceStatus : int {
    SERVICE_STOPPED = 1,
    SERVICE_START_PENDING = 2,
    SERVICE_STOP_PENDING = 3,
    SERVICE_RUNNING = 4,
    SERVICE_CONTINUE_PENDING = 5,
    SERVICE_PAUSE_PENDING = 6,
    SERVICE_PAUSED = 7,
};

struct TServiceState {
    bool Installed = false;
    int Status = SERVICE_STOPPED;
};

// The unit a service name stands for: "Tarvik" is "Tarvik.service"; a name with a unit suffix
// stays as it is. Empty for a name that cannot be a unit name.
QString ServiceUnitName(const QString& serviceName);

// Reads the output of "systemctl show -p LoadState -p ActiveState -p FreezerState".
// A frozen unit counts as paused.
TServiceState ParseServiceShow(const QString& output);

// Asks the system's service manager, then the user's.
TServiceState QueryService(const QString& serviceName);

int ServiceGetStatus(const QString& serviceName);
bool ServiceInstalled(const QString& serviceName);
bool ServiceRunning(const QString& serviceName);

} // namespace platform
