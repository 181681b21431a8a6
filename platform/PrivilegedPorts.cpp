/*
 * Reads the system's first unprivileged port from proc, falling back to 1024 when the file is
 * missing or not a number.
 */
#include "platform/PrivilegedPorts.h"

#include <QFile>
#include <unistd.h>

namespace platform {

int FirstUnprivilegedPort()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    bool ok = false;
    const int first = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&ok) : 0;
    return ok ? first : 1024;
}

bool MayListenOn(int port) { return port >= FirstUnprivilegedPort() || geteuid() == 0; }

} // namespace platform
