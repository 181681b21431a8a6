/*
 * Opens a pseudo-terminal pair for the emulator's serial side. The master is set non-blocking, and
 * the slave is opened by its name and set to raw mode. Both descriptors are held until
 * destruction. A failure during opening closes what was already opened and throws with errno's
 * text.
 */
#include "emulator/frontends/PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace emulator {

namespace {

[[noreturn]] void RaiseLastError(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

TPseudoTerminal::TPseudoTerminal()
{
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0)
        RaiseLastError("posix_openpt");
    char name[128];
    // The slave can be opened only after grantpt and unlockpt succeed; ptsname_r gives the path
    // that SlavePath reports.
    if (::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0 || ::ptsname_r(FMaster, name, sizeof name) != 0) {
        ::close(FMaster);
        RaiseLastError("pseudo-terminal");
    }
    FSlavePath = QString::fromLocal8Bit(name);
    FSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FSlave < 0) {
        ::close(FMaster);
        RaiseLastError(name);
    }
    // Raw mode lets bytes pass unchanged, without echo, line editing or character translation.
    termios tio{};
    ::tcgetattr(FSlave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(FSlave, TCSANOW, &tio);
    ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
}

TPseudoTerminal::~TPseudoTerminal()
{
    ::close(FSlave);
    ::close(FMaster);
}

} // namespace emulator
