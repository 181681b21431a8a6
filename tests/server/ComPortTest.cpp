// Opening, exclusivity, line settings and hang-ups of the termios serial port.
#include "platform/PortMap.h"
#include "tests/server/ServerTestSupport.h"
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

class ComPortTest : public PortTest {
protected:
    // What opening a port on the device at path raised.
    static TRaised OpenAt(const QString& path)
    {
        platform::SetPortDevicePath(kOtherCom, path);
        TConnectionParams other;
        other.ComNumber = kOtherCom;
        TComPort port(other);
        TRaised raised = Raised([&] { port.Open(); });
        platform::SetPortDevicePath(kOtherCom, QString());
        return raised;
    }
};

TEST_F(ComPortTest, PortHeldElsewhereIsBusy)
{
    TComPort first(params);
    first.Open();
    TComPort second(params);
    TRaised raised = Raised([&] { second.Open(); });
    EXPECT_EQ(raised.Code, E_PORTBUSY);
    EXPECT_EQ(raised.Message, QStringLiteral("СOM порт занят другим приложением"));
    EXPECT_FALSE(second.Opened());

    first.Close();
    // Another program's lock on the device.
    int fd = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Raised([&] { second.Open(); }).Code, E_PORTBUSY);
    ::close(fd);
    EXPECT_EQ(Raised([&] { second.Open(); }).Code, 0);
    EXPECT_TRUE(second.Opened());
}

TEST_F(ComPortTest, PortThatCannotBeOpenedIsUnavailable)
{
    QTemporaryDir dir;
    const QString notThere = dir.filePath(QStringLiteral("ttyUSB9"));
    TRaised raised = OpenAt(notThere);
    EXPECT_EQ(raised.Code, E_PORTUNAVAILABLE);
    EXPECT_EQ(raised.Message, QStringLiteral("СOM порт недоступен"));
}

TEST_F(ComPortTest, MissingPermissionIsNotReportedAsBusy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyS7"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    TRaised raised = OpenAt(path);
    EXPECT_EQ(raised.Code, E_PORTUNAVAILABLE);
    EXPECT_TRUE(raised.Message.startsWith(QStringLiteral("СOM порт недоступен: "))) << raised.Message.toStdString();
}

TEST_F(ComPortTest, DeviceWithoutLineSettingsIsLeftClosed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notATerminal"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::SetPortDevicePath(kOtherCom, path);
    TConnectionParams other;
    other.ComNumber = kOtherCom;
    TComPort port(other);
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
    port.Open();
    EXPECT_TRUE(port.Opened());
    EXPECT_EQ(LineSpeed(device), B9600);
}

TEST_F(ComPortTest, ReadsAreBoundedByTheirTimeouts)
{
    TComPort port(params);
    port.Open();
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
    EXPECT_EQ(Raised([&] { port.Open(); }).Code, E_PORTUNAVAILABLE);

    device.ComeBack();
    port.Open();
    port.Write(QByteArray(1, '\x05'));
    port.SetCmdTimeout(1000);
    ASSERT_TRUE(port.ReadChar(c));
    EXPECT_EQ(c, 0x15) << "the device's NAK to ENQ";
}

} // namespace
