#pragma once
// The serial devices present on this computer, from sysfs, with their COM numbers.
#include <QString>
#include <vector>

namespace platform {

struct TSerialDevice {
    QString DevicePath; // "/dev/ttyUSB0"
    QString FriendlyName; // "CP2102 USB to UART Bridge Controller (COM3)"
    QString HardwareId; // "USB\VID_10C4&PID_EA60" for a USB device, else the kernel driver's name
    int ComNumber = -1;
    quint16 VendorId = 0; // 0 when not a USB device
    quint16 ProductId = 0;
};

struct TSerialEnumRoots {
    QString SysClassTty = QStringLiteral("/sys/class/tty");
    QString Dev = QStringLiteral("/dev");
};

// Every tty backed by hardware (console and pseudo terminals are not; nor 8250 slots with no
// UART), ordered by COM number. A device that no COM number reaches gets the lowest free number,
// written into the port map under its /dev/serial/by-id name when it has one, so it keeps the
// number when it comes back under another ttyUSB name; its number stays -1 when the map cannot
// be written.
std::vector<TSerialDevice> EnumerateSerialDevices(const TSerialEnumRoots& roots = {});

} // namespace platform
