// Opening, exclusivity, line settings, hang-ups and bytes left for later of the termios serial
// port.
#include "platform/PortMap.h"
#include "tests/server/ServerTestSupport.h"
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

// Adds to PortTest a way to open a port on any device path, through the spare number kOtherCom
// rather than the fixture's own port.
class ComPortTest : public PortTest {
protected:
    // What opening a port on the device at path raised.
    static TRaised OpenAt(const QString& path)
    {
        // The mapping is set before the port is built and cleared after the attempt, so later
        // tests find kOtherCom unmapped.
        platform::SetPortDevicePath(kOtherCom, path);
        TConnectionParams other;
        other.ComNumber = kOtherCom;
        TComPort port(other);
        // Raised collects the code and message of what Open raised; code 0 means it opened.
        TRaised raised = Raised([&] { port.Open(); });
        platform::SetPortDevicePath(kOtherCom, QString());
        return raised;
    }
};

TEST_F(ComPortTest, PortHeldElsewhereIsBusy)
{
    TComPort first(params);
    // The first port stays open, so the second, on the same number, must see the device as held.
    first.Open();
    TComPort second(params);
    TRaised raised = Raised([&] { second.Open(); });
    EXPECT_EQ(raised.Code, E_PORTBUSY);
    EXPECT_EQ(raised.Message, QStringLiteral("СOM порт занят другим приложением"));
    EXPECT_FALSE(second.Opened());

    first.Close();
    // Another program's lock on the device.
    int fd = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // An exclusive lock taken by another descriptor counts as busy too, even with no port of this
    // program open.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Raised([&] { second.Open(); }).Code, E_PORTBUSY);
    ::close(fd);
    // Once that lock is released, the same port object opens without being rebuilt.
    EXPECT_EQ(Raised([&] { second.Open(); }).Code, 0);
    EXPECT_TRUE(second.Opened());
}

TEST_F(ComPortTest, PortThatCannotBeOpenedIsUnavailable)
{
    QTemporaryDir dir;
    // The name lies in a fresh empty folder, so no device exists at that path.
    const QString notThere = dir.filePath(QStringLiteral("ttyUSB9"));
    TRaised raised = OpenAt(notThere);
    EXPECT_EQ(raised.Code, E_PORTUNAVAILABLE);
    EXPECT_EQ(raised.Message, QStringLiteral("СOM порт недоступен"));
}

TEST_F(ComPortTest, MissingPermissionIsNotReportedAsBusy)
{
    // Root passes file permission checks, so the open would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyS7"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With no permissions the open itself fails: the port reports unavailable with a reason
    // appended, never busy.
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    TRaised raised = OpenAt(path);
    EXPECT_EQ(raised.Code, E_PORTUNAVAILABLE);
    EXPECT_TRUE(raised.Message.startsWith(QStringLiteral("СOM порт недоступен: "))) << raised.Message.toStdString();
}

TEST_F(ComPortTest, DeviceWithoutLineSettingsIsLeftClosed)
{
    QTemporaryDir dir;
    // A plain file opens but has no line settings, so the failure comes after the open and must
    // close it again.
    const QString path = dir.filePath(QStringLiteral("notATerminal"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::SetPortDevicePath(kOtherCom, path);
    TConnectionParams other;
    other.ComNumber = kOtherCom;
    TComPort port(other);
    // The second attempt shows a failed open leaves the port as closed as before.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TRaised raised = Raised([&] { port.Open(); });
        EXPECT_EQ(raised.Code, E_NOCONNECTION) << attempt;
        EXPECT_EQ(raised.Message, QStringLiteral("Нет связи")) << attempt;
        EXPECT_FALSE(port.Opened()) << attempt;
    }
    platform::SetPortDevicePath(kOtherCom, QString());
}

TEST_F(ComPortTest, BaudRateIndexSetsTheLineSpeed)
{
    struct Case {
        quint32 index;
        speed_t speed;
    } cases[] = {{0, B2400}, {1, B4800}, {2, B9600}, {6, B115200}, {9, B921600}, {10, B4800}, {0xFFFFFFFF, B4800}};
    for (const Case& c : cases) {
        params.BaudRate = c.index;
        TComPort port(params);
        port.Open();
        EXPECT_EQ(LineSpeed(device), c.speed) << c.index;
    }
}

TEST_F(ComPortTest, OpeningAnOpenPortChangesNothing)
{
    params.BaudRate = 2;
    TComPort port(params);
    port.Open();
    params.BaudRate = 6;
    // The port is already open, so index 6 is ignored and the line stays at 9600 from index 2.
    port.Open();
    EXPECT_TRUE(port.Opened());
    EXPECT_EQ(LineSpeed(device), B9600);
}

TEST_F(ComPortTest, ReadsAreBoundedByTheirTimeouts)
{
    TComPort port(params);
    port.Open();
    // The device sends nothing, so each read waits out its 20 ms: ReadChar returns false, Read and
    // ReadEx raise no-connection, and a read of zero bytes returns empty.
    port.SetCmdTimeout(20);
    quint8 c;
    EXPECT_FALSE(port.ReadChar(c));
    EXPECT_EQ(Raised([&] { port.Read(3); }).Code, E_NOCONNECTION);
    EXPECT_EQ(Raised([&] { port.ReadEx(3, 20); }).Code, E_NOCONNECTION);
    EXPECT_TRUE(port.Read(0).isEmpty());
}

TEST_F(ComPortTest, HangUpClosesThePortAndItOpensWhenTheDeviceIsBack)
{
    TComPort port(params);
    port.Open();
    port.SetCmdTimeout(200);
    device.HangUp();
    quint8 c;
    EXPECT_EQ(Raised([&] { port.ReadChar(c); }).Code, E_NOCONNECTION);
    EXPECT_FALSE(port.Opened());
    // While the device is gone the port is closed, and reopening it reports unavailable rather
    // than busy.
    EXPECT_EQ(Raised([&] { port.Open(); }).Code, E_PORTUNAVAILABLE);

    device.ComeBack();
    // The same port object reopens once the device is back.
    port.Open();
    port.Write(QByteArray(1, '\x05'));
    port.SetCmdTimeout(1000);
    ASSERT_TRUE(port.ReadChar(c));
    EXPECT_EQ(c, 0x15) << "the device's NAK to ENQ";
}

// Bytes left for later reach the device before whatever the port does next, or at WriteDue from
// any thread, or before the port closes; a line opened afterwards never gets them.
TEST_F(ComPortTest, BytesLeftForLaterGoOutFirst)
{
    const QByteArray ack(1, '\x06'), enq(1, '\x05');
    struct TRow {
        const char* name;
        std::function<void(TComPort&)> then;
        QByteArray received;
    };
    const TRow rows[] = {
        {"a write", [&](TComPort& port) { port.Write(enq); }, ack + enq},
        {"a read",
            [](TComPort& port) {
                quint8 c;
                port.ReadChar(c);
            },
            ack},
        {"due from another thread", [](TComPort& port) { std::thread([&] { port.WriteDue(); }).join(); }, ack},
        {"a close", [](TComPort& port) { port.Close(); }, ack},
        {"left on a closed port",
            [&](TComPort& port) {
                // Close sends the ack left by the loop; the ack left on the closed port is
                // dropped, so the device gets ack then enq.
                port.Close();
                port.WriteLater(ack);
                port.Open();
                port.Write(enq);
            },
            ack + enq},
    };
    for (const TRow& row : rows) {
        TComPort port(params);
        port.Open();
        port.SetCmdTimeout(20);
        // The log is cleared after Open, so only the bytes of this row are compared.
        device.ClearLog();
        port.WriteLater(ack);
        row.then(port);
        // The line holds its bytes in order: anything written too would come before the last.
        ASSERT_TRUE(WaitUntil([&] { return device.Received().endsWith(row.received.right(1)); }, 5000)) << row.name;
        EXPECT_EQ(device.Received().toHex(), row.received.toHex()) << row.name;
    }
}

} // namespace
