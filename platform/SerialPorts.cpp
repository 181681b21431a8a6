/*
 * Lists the ttys that sysfs shows backed by hardware and gives each a COM number.
 * EnumerateSerialDevices walks the tty class directory, skips entries with no device link or with
 * a UART type of "0", and builds the hardware id and name from a USB ancestor found by FindUsbIds,
 * or else from the kernel driver. The COM number comes from the port map. A device with none gets
 * the lowest number FreeComNumber finds, stored through SetPortDevicePath under the path
 * StableName gives.
 */
#include "platform/SerialPorts.h"

#include "platform/PortMap.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace platform {

namespace {

// Reads at most 4096 bytes and trims them. A file that cannot be opened gives "", the same as an
// empty one.
QString ReadSysText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(4096)).trimmed();
}

struct UsbIds {
    quint16 vendor = 0;
    quint16 product = 0;
    QString productName;
};

// The USB device sits a few levels above the tty's device (interface, then the device itself).
UsbIds FindUsbIds(const QString& deviceDir)
{
    QDir dir(deviceDir);
    // Climbs at most five levels and stops at the root. The first directory holding both idVendor
    // and idProduct decides: when either fails to parse as hex the result is all zero, and no
    // higher level is tried.
    for (int level = 0; level < 5 && !dir.isRoot(); ++level) {
        if (dir.exists("idVendor") && dir.exists("idProduct")) {
            bool okV = false, okP = false;
            UsbIds ids;
            ids.vendor = ReadSysText(dir.filePath("idVendor")).toUShort(&okV, 16);
            ids.product = ReadSysText(dir.filePath("idProduct")).toUShort(&okP, 16);
            ids.productName = ReadSysText(dir.filePath("product"));
            if (okV && okP)
                return ids;
            return {};
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

// Compares canonical targets, so a by-id symlink to the same node is found, taking the first in
// name order. Gives the plain path when it does not resolve or no link matches.
QString StableName(const QString& devicePath, const QString& devRoot)
{
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    if (target.isEmpty())
        return devicePath;
    const QDir byId(devRoot + "/serial/by-id");
    for (const QFileInfo& link : byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return devicePath;
}

// n is free when the map has no "COMn" value and no listed device has number n or sits at
// /dev/ttyS(n-1); n=1 is taken by /dev/ttyS0. When the map cannot be opened, only the devices
// count. The loop returns at the first free n.
int FreeComNumber(const std::vector<TSerialDevice>& present)
{
    TRegistry reg;
    const bool hasMap = reg.OpenKeyReadOnly(kPortMapKey);
    for (int n = 1;; ++n) {
        if (hasMap && reg.ValueExists(QStringLiteral("COM%1").arg(n)))
            continue;
        const QString defaultPath = QStringLiteral("/dev/ttyS%1").arg(n - 1);
        const bool taken = std::any_of(present.begin(), present.end(),
            [&](const TSerialDevice& d) { return d.ComNumber == n || d.DevicePath == defaultPath; });
        if (!taken)
            return n;
    }
}

} // namespace

std::vector<TSerialDevice> EnumerateSerialDevices(const TSerialEnumRoots& roots)
{
    std::vector<TSerialDevice> devices;
    const QDir sys(roots.SysClassTty);
    for (const QString& name : sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString entry = sys.filePath(name);
        const QFileInfo deviceLink(entry + "/device");
        if (!deviceLink.exists())
            continue; // virtual: consoles, pseudo terminals
        const QString type = ReadSysText(entry + "/type");
        // Only an exact "0" skips; a missing type file keeps the entry.
        if (!type.isEmpty() && type == "0")
            continue; // a serial-core slot with no UART behind it
        TSerialDevice d;
        d.DevicePath = roots.Dev + "/" + name;
        const QString deviceDir = deviceLink.canonicalFilePath();
        const QString driver = QFileInfo(QFileInfo(deviceDir + "/driver").canonicalFilePath()).fileName();
        const UsbIds usb = FindUsbIds(deviceDir);
        d.VendorId = usb.vendor;
        d.ProductId = usb.product;
        // Four upper-case hex digits each: vendor 0x10c4 and product 0xea60 give
        // "USB\VID_10C4&PID_EA60". With both ids zero the driver name is used, which may be empty.
        d.HardwareId = usb.vendor || usb.product ? QStringLiteral("USB\\VID_%1&PID_%2")
                                                       .arg(usb.vendor, 4, 16, QChar('0'))
                                                       .arg(usb.product, 4, 16, QChar('0'))
                                                       .toUpper()
                                                 : driver;
        d.FriendlyName = !usb.productName.isEmpty() ? usb.productName : !driver.isEmpty() ? driver : name;
        d.ComNumber = PortNumberOfDevice(d.DevicePath);
        devices.push_back(d);
    }
    for (TSerialDevice& d : devices) {
        if (d.ComNumber >= 1)
            continue;
        // The list holds the devices numbered earlier in this loop, so two new devices never get
        // the same number.
        const int n = FreeComNumber(devices);
        try {
            SetPortDevicePath(n, StableName(d.DevicePath, roots.Dev));
            d.ComNumber = n;
        } catch (const ERegistryException&) {
            d.ComNumber = -1;
        }
    }
    for (TSerialDevice& d : devices)
        if (d.ComNumber >= 1)
            d.FriendlyName += QStringLiteral(" (COM%1)").arg(d.ComNumber);
    // The unsigned cast puts -1 after every real number, so unnumbered devices sort last, then by
    // path.
    std::sort(devices.begin(), devices.end(), [](const TSerialDevice& a, const TSerialDevice& b) {
        return a.ComNumber != b.ComNumber ? unsigned(a.ComNumber) < unsigned(b.ComNumber) : a.DevicePath < b.DevicePath;
    });
    return devices;
}

} // namespace platform
