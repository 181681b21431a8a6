/*
 * Claims a COM number for this process in two steps. First, an exclusive non-blocking flock on a
 * per-number file in the runtime folder proves that no live holder exists. Then the port map entry
 * is pointed at the pseudo-terminal's path. The lock is taken before the map is written, so a
 * second process fails before it touches a live holder's entry. The destructor clears the entry
 * only if it still names this path, then closes the file, which releases the lock.
 */
#include "emulator/device/PortClaim.h"

#include "platform/PortMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace lumeqdev {

namespace {

std::runtime_error Error(const QString& text) { return std::runtime_error(text.toStdString()); }

} // namespace

QString TPortClaim::LockPath(int comNumber)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/lumeqdev-COM%1.lock").arg(comNumber);
}

TPortClaim::TPortClaim(int comNumber, const QString& devicePath) : FComNumber(comNumber), FDevicePath(devicePath)
{
    const QString lockPath = LockPath(comNumber);
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    // O_CLOEXEC keeps this descriptor, and with it the lock, from passing into a program started
    // by exec.
    FLock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FLock < 0)
        throw Error(QStringLiteral("cannot open %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
    // The lock ends with the process however it ends, so a held one means a live holder.
    if (::flock(FLock, LOCK_EX | LOCK_NB) != 0) {
        ::close(FLock);
        throw Error(QStringLiteral("COM%1 is served by another lumeqdev (%2)")
                        .arg(comNumber)
                        .arg(platform::PortDevicePath(comNumber)));
    }
    try {
        // When the map cannot be written, the descriptor is closed before the error is raised,
        // because a throwing constructor never runs the destructor.
        platform::SetPortDevicePath(comNumber, devicePath);
    } catch (const std::exception&) {
        ::close(FLock);
        throw Error(QStringLiteral("cannot write the port map entry COM%1").arg(comNumber));
    }
}

TPortClaim::~TPortClaim()
{
    try {
        if (platform::MappedPorts().value(FComNumber) == FDevicePath)
            platform::SetPortDevicePath(FComNumber, QString());
    } catch (const std::exception&) {}
    ::close(FLock);
}

} // namespace lumeqdev
