/*
 * Tests the COM-number map kept in the settings store under kPortMapKey, and the serial
 * enumeration that relies on it. PortDevicePath turns a number into its mapped path or into the
 * default /dev/ttyS(n-1). SetPortDevicePath edits the map, and PortNumberOfDevice goes the other
 * way, following symbolic links. SerialEnumTest builds a fake sysfs and /dev under the scratch
 * directory and points TSerialEnumRoots at them, so EnumerateSerialDevices sees a fixed set of
 * ttys. It checks that hardware ports get numbers that skip mapped ones, and that a USB adapter is
 * remembered by its stable by-id link.
 */
#include "platform/PortMap.h"
#include "platform/Registry.h"
#include "platform/SerialPorts.h"
#include "tests/platform/TempConfigHome.h"

using namespace platform;

namespace {

using PortMapTest = TempConfigHome;

// Writes each pair as a string value under the map key, creating the key if needed; names keep
// their spelling, so "com5" checks that lookups ignore case.
void Map(std::initializer_list<std::pair<const char*, QString>> entries)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kPortMapKey, true));
    for (const auto& [name, path] : entries)
        reg.WriteString(name, path);
}

TEST_F(PortMapTest, NumbersResolveThroughTheMapOrToTtyS)
{
    // With no map key at all, COM n falls back to ttyS(n-1).
    EXPECT_EQ(PortDevicePath(1), "/dev/ttyS0"); // no key at all
    // COM6 maps to an empty path, which the cases below expect to behave like no entry, giving
    // ttyS5.
    Map({{"COM3", "/dev/pts/7"}, {"com5", "/dev/ttyUSB0"}, {"COM6", ""}});
    const struct {
        int com;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyS0"},
        {3, "/dev/pts/7"},
        {5, "/dev/ttyUSB0"},
        {6, "/dev/ttyS5"},
        {10, "/dev/ttyS9"},
        {0, ""},
        {-2, ""},
    };
    // Numbers below 1 give an empty path, and an unmapped 10 still falls back, to ttyS9.
    for (const auto& c : cases)
        EXPECT_EQ(PortDevicePath(c.com), c.path) << c.com;
    // Only entries with a non-empty path are listed, keyed by number whatever the case of the
    // name.
    EXPECT_EQ(MappedPorts(), (QMap<int, QString>{{3, "/dev/pts/7"}, {5, "/dev/ttyUSB0"}}));

    // Writing an empty path unmaps COM3 so it falls back to ttyS2, and a number never mapped
    // before can be added.
    SetPortDevicePath(3, "");
    EXPECT_EQ(PortDevicePath(3), "/dev/ttyS2");
    SetPortDevicePath(12, "/dev/pts/1");
    EXPECT_EQ(PortDevicePath(12), "/dev/pts/1");
}

TEST_F(PortMapTest, NonStringEntryRaises)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kPortMapKey, true));
    // An integer where a path string is expected must raise, not fall back to the default.
    reg.WriteInteger("COM2", 7);
    EXPECT_THROW(PortDevicePath(2), ERegistryException);
}

TEST_F(PortMapTest, DeviceLeadsBackToItsNumber)
{
    QDir().mkpath(Scratch());
    // A real file plus a link to it, so matching the device against the COM7 entry needs the link
    // resolved.
    QFile(Scratch() + "/ttyUSB0").open(QIODevice::WriteOnly);
    QFile::link(Scratch() + "/ttyUSB0", Scratch() + "/by-id-link");
    Map({{"COM7", Scratch() + "/by-id-link"}, {"COM4", "/dev/pts/2"}});
    const struct {
        QString device;
        int com;
    } cases[] = {
        {Scratch() + "/ttyUSB0", 7}, // the entry names a link to it
        {"/dev/pts/2", 4},
        {"/dev/ttyS0", 1}, // default number
        {"/dev/ttyS3", -1}, // COM4 is mapped elsewhere
        {"/dev/ttyUSB9", -1},
    };
    // An unmapped device whose default number is free gets that number, e.g. ttyS0 gives 1;
    // anything else gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(PortNumberOfDevice(c.device), c.com) << c.device.toStdString();
}

// A small sysfs and /dev: a CP2102 adapter, a CDC-ACM device, one UART, one empty 8250 slot and a
// virtual console.
class SerialEnumTest : public TempConfigHome {
protected:
    // Of the five tty entries, ttyS1 has type 0 and a device without a driver link, and tty1 has
    // no device link; the enumeration test expects neither to be listed.
    void SetUp() override
    {
        TempConfigHome::SetUp();
        // These roots redirect the enumerator away from the real sysfs and /dev.
        FRoots.SysClassTty = Scratch() + "/sys/class/tty";
        FRoots.Dev = Scratch() + "/dev";
        Dir("sys/bus/drivers/cp210x");
        Dir("sys/bus/drivers/cdc_acm");
        Dir("sys/bus/drivers/serial");
        // The USB ids and product name sit in an ancestor of each tty's device directory, one
        // level up for ttyACM0 and two for ttyUSB0.
        Text("sys/devices/usb1/1-1/idVendor", "10c4\n");
        Text("sys/devices/usb1/1-1/idProduct", "ea60\n");
        Text("sys/devices/usb1/1-1/product", "CP2102 USB to UART Bridge Controller\n");
        Dir("sys/devices/usb1/1-1/1-1:1.0/ttyUSB0");
        Link("sys/devices/usb1/1-1/1-1:1.0/ttyUSB0/driver", "sys/bus/drivers/cp210x");
        // No product file here, so this port's friendly name is expected to fall back to its
        // driver name.
        Text("sys/devices/usb1/1-2/idVendor", "2912\n");
        Text("sys/devices/usb1/1-2/idProduct", "0005\n");
        Dir("sys/devices/usb1/1-2/1-2:1.0");
        Link("sys/devices/usb1/1-2/1-2:1.0/driver", "sys/bus/drivers/cdc_acm");
        Dir("sys/devices/pnp0/00:01");
        Link("sys/devices/pnp0/00:01/driver", "sys/bus/drivers/serial");
        Dir("sys/devices/platform/serial8250");

        Tty("ttyUSB0", "sys/devices/usb1/1-1/1-1:1.0/ttyUSB0", nullptr);
        Tty("ttyACM0", "sys/devices/usb1/1-2/1-2:1.0", nullptr);
        Tty("ttyS0", "sys/devices/pnp0/00:01", "4");
        Tty("ttyS1", "sys/devices/platform/serial8250", "0");
        Dir("sys/class/tty/tty1");

        // Only ttyUSB0 gets a /dev node and a by-id link, which the map later records in place of
        // the tty name.
        Text("dev/ttyUSB0", "");
        Dir("dev/serial/by-id");
        Link("dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0", "dev/ttyUSB0");
    }

    void Dir(const QString& rel) { QDir().mkpath(Scratch() + "/" + rel); }
    void Text(const QString& rel, const QByteArray& text)
    {
        Dir(QFileInfo(rel).path());
        QFile f(Scratch() + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Any existing link is removed first because QFile::link does not overwrite, which lets the
    // test repoint the by-id link later.
    void Link(const QString& rel, const QString& target)
    {
        QFile::remove(Scratch() + "/" + rel);
        ASSERT_TRUE(QFile::link(Scratch() + "/" + target, Scratch() + "/" + rel));
    }
    // A type file is written only when given, so the USB ttys have none.
    void Tty(const QString& name, const QString& device, const char* type)
    {
        Dir("sys/class/tty/" + name);
        Link("sys/class/tty/" + name + "/device", device);
        if (type)
            Text("sys/class/tty/" + name + "/type", type);
    }

    TSerialEnumRoots FRoots;
};

TEST_F(SerialEnumTest, ListsHardwarePortsWithUsbIdsAndStableNumbers)
{
    // With COM1 taken by a pty, numbering starts at 2 and follows the tty names in order: ttyACM0
    // gets 2, ttyS0 gets 3, ttyUSB0 gets 4.
    Map({{"COM1", "/dev/pts/7"}});
    const auto devices = EnumerateSerialDevices(FRoots);
    ASSERT_EQ(devices.size(), 3u);
    const struct {
        const char* name;
        int com;
        const char* friendly;
        const char* hwid;
        quint16 vid, pid;
    } expected[] = {
        {"ttyACM0", 2, "cdc_acm (COM2)", "USB\\VID_2912&PID_0005", 0x2912, 0x0005},
        {"ttyS0", 3, "serial (COM3)", "serial", 0, 0},
        {"ttyUSB0", 4, "CP2102 USB to UART Bridge Controller (COM4)", "USB\\VID_10C4&PID_EA60", 0x10c4, 0xea60},
    };
    // USB ports report "USB\VID_xxxx&PID_yyyy" in upper-case hex with their ids; the non-USB port
    // reports its driver name and zero ids.
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(devices[i].DevicePath, FRoots.Dev + "/" + expected[i].name);
        EXPECT_EQ(devices[i].ComNumber, expected[i].com);
        EXPECT_EQ(devices[i].FriendlyName, expected[i].friendly);
        EXPECT_EQ(devices[i].HardwareId, expected[i].hwid);
        EXPECT_EQ(devices[i].VendorId, expected[i].vid);
        EXPECT_EQ(devices[i].ProductId, expected[i].pid);
    }
    // The adapter is remembered by its stable name; a new tty name keeps its number.
    EXPECT_EQ(PortDevicePath(4), FRoots.Dev + "/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0");
    // The node and sysfs entry are renamed to mimic the adapter reappearing as ttyUSB1; the by-id
    // link now points there, so the port keeps COM4 and the others keep their numbers.
    QFile::rename(FRoots.Dev + "/ttyUSB0", FRoots.Dev + "/ttyUSB1");
    Link("dev/serial/by-id/usb-Silicon_Labs_CP2102-if00-port0", "dev/ttyUSB1");
    QFile::rename(FRoots.SysClassTty + "/ttyUSB0", FRoots.SysClassTty + "/ttyUSB1");
    const auto again = EnumerateSerialDevices(FRoots);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].DevicePath, FRoots.Dev + "/ttyUSB1");
    EXPECT_EQ(again[2].ComNumber, 4);
    EXPECT_EQ(again[0].ComNumber, 2);
}

} // namespace
