#pragma once
// Whether this process may listen on a TCP port: ports below the system's first unprivileged
// one (1024 unless the system lowered it) are for the administrator only.
namespace platform {

// The first port a normal user may listen on.
int FirstUnprivilegedPort();
// False for a port only the administrator may open when this process is not the administrator.
bool MayListenOn(int port);

} // namespace platform
