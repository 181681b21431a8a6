// lumeqdev as the server sees it: a device behind a COM number of the port map.
#include "tests/server/ServerTestSupport.h"

#include "emulator/frontends/SerialDevice.h"
#include "emulator/model/DeviceSet.h"
#include "platform/PortMap.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace servertest;

namespace {

// The serial port of the fresh store's device.
constexpr int kDeviceCom = 1;
constexpr int kWaitMs = 20000;

// lumeqdev of this build, sharing this test's settings, data and runtime folders.
class TDeviceProgram {
public:
    explicit TDeviceProgram(const QStringList& arguments)
    {
        FProcess.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lumeqdev"), arguments);
        FProcess.waitForStarted(kWaitMs);
    }
    ~TDeviceProgram()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(kWaitMs);
        }
    }

    // The line it prints once it serves.
    QString ServingLine()
    {
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(kWaitMs)) {}
        return QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    void Signal(int signal) { ::kill(pid_t(FProcess.processId()), signal); }
    // The exit code of a normal end, -1 otherwise.
    int Finish()
    {
        if (!FProcess.waitForFinished(kWaitMs) || FProcess.exitStatus() != QProcess::NormalExit)
            return -1;
        return FProcess.exitCode();
    }
    bool Running() const { return FProcess.state() == QProcess::Running; }
    QString Errors() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
};

// The host end of a device's pty, speaking frame protocol 0 as the driver does.
class THostLine {
public:
    explicit THostLine(const QString& path)
        : FFd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~THostLine()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    bool IsOpen() const { return FFd >= 0; }

    // The data of the answer to one command; empty when none came whole.
    QByteArray Exchange(const QByteArray& command)
    {
        using namespace emulator::frame0;
        emulator::TSerialLine line(FFd, FStop);
        line.Write(emulator::Frame0(command));
        quint8 byte = 0;
        if (!line.ReadByte(byte, kWaitMs) || byte != ACK || !line.ReadByte(byte, kWaitMs) || byte != STX)
            return {};
        QByteArray answer;
        if (emulator::ReadFrame0(line, answer) != emulator::TFrameRead::Good)
            return {};
        line.Write(QByteArray(1, char(ACK)));
        return answer;
    }

private:
    int FFd;
    std::atomic<bool> FStop{false};
};

class DeviceProgramTest : public ServerTest {
protected:
    void TearDown() override
    {
        for (int com : platform::MappedPorts().keys())
            platform::SetPortDevicePath(com, QString());
        ServerTest::TearDown();
    }

    // The status request with the default password, through the server object.
    static QString StatusRequest(server::THubrik& client, int& code)
    {
        return client.SendData(5000, QStringLiteral("111e000000"), code);
    }
};

} // namespace

TEST_F(DeviceProgramTest, ServesTheServerAcrossReopensUntilAStopSignalThenRemovesItsEntry)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TDeviceProgram device({QString::number(kDeviceCom)});
        const QString line = device.ServingLine();
        const QString path = platform::MappedPorts().value(kDeviceCom);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("COM%1").arg(kDeviceCom)) && line.contains(path))
            << line.toStdString();

        server::THubrik client;
        client.Connect(1, QStringLiteral("app"), QStringLiteral("pc"));
        // The server closes an idle port and opens it again; the device keeps answering.
        for (int open = 0; open < 2; ++open) {
            ASSERT_EQ(client.OpenPort(kDeviceCom, 6, 1000), 0);
            int code = -1;
            const QString answer = StatusRequest(client, code);
            // The device's own code, whatever the command made of it; the server's are negative.
            EXPECT_GE(code, 0) << client.ResultDescription().toStdString();
            EXPECT_TRUE(answer.size() >= 4 && answer.startsWith(QStringLiteral("11"))) << answer.toStdString();
            EXPECT_EQ(client.ClosePort(), 0);
        }

        device.Signal(signal);
        EXPECT_EQ(device.Finish(), 0);
        EXPECT_FALSE(platform::MappedPorts().contains(kDeviceCom));
    }
}

TEST_F(DeviceProgramTest, ArgumentsThatAreNoComNumberAreRefusedWithUsage)
{
    const QStringList cases[] = {{"0"}, {"x"}, {"-1"}, {"COM1"}, {"1234567"}, {"1", "2"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TDeviceProgram device(arguments);
        EXPECT_EQ(device.Finish(), 2);
        EXPECT_TRUE(device.Errors().startsWith(QStringLiteral("usage:")));
        EXPECT_TRUE(platform::MappedPorts().isEmpty());
    }
}

TEST_F(DeviceProgramTest, APortWithNoVirtualDeviceIsRefusedAndLeftUnmapped)
{
    TDeviceProgram device({QStringLiteral("7")});
    EXPECT_EQ(device.Finish(), 1);
    EXPECT_TRUE(device.Errors().contains(QStringLiteral("no device at COM7")));
    EXPECT_TRUE(platform::MappedPorts().isEmpty());
}

TEST_F(DeviceProgramTest, ALiveHolderKeepsItsNumberAKilledOneLeavesItFree)
{
    TDeviceProgram first({QString::number(kDeviceCom)});
    first.ServingLine();
    const QString firstPath = platform::PortDevicePath(kDeviceCom);

    TDeviceProgram second({QString::number(kDeviceCom)});
    EXPECT_EQ(second.Finish(), 1);
    EXPECT_TRUE(second.Errors().contains(QStringLiteral("COM%1").arg(kDeviceCom)));
    EXPECT_EQ(platform::PortDevicePath(kDeviceCom), firstPath);
    EXPECT_TRUE(first.Running());

    // Killed, it leaves its entry behind, but no claim on the number.
    first.Signal(SIGKILL);
    first.Finish();
    EXPECT_EQ(platform::PortDevicePath(kDeviceCom), firstPath);
    TDeviceProgram third({QString::number(kDeviceCom)});
    EXPECT_FALSE(third.ServingLine().isEmpty());
    const QString thirdPath = platform::PortDevicePath(kDeviceCom);
    EXPECT_TRUE(QFileInfo::exists(thirdPath)) << thirdPath.toStdString();

    // The number pointed elsewhere meanwhile stays so when the holder ends.
    platform::SetPortDevicePath(kDeviceCom, QStringLiteral("/dev/ttyUSB9"));
    third.Signal(SIGTERM);
    EXPECT_EQ(third.Finish(), 0);
    EXPECT_EQ(platform::PortDevicePath(kDeviceCom), QStringLiteral("/dev/ttyUSB9"));
}

TEST_F(DeviceProgramTest, ScalesBeyondThePrinterAreRefusedAndTheDeviceServesOn)
{
    TDeviceProgram device({QString::number(kDeviceCom)});
    device.ServingLine();
    THostLine host(platform::MappedPorts().value(kDeviceCom));
    ASSERT_TRUE(host.IsOpen());
    // One line of 20 bytes into graphics memory, then printed with scales far beyond the printer's.
    const QByteArray load = QByteArray::fromHex("c01e000000000000000100390100000101000000510100000214000000")
        + QByteArray::fromHex("d18f").repeated(10);
    ASSERT_EQ(host.Exchange(load).left(2).toHex(), "c000");
    const char* const scales[] = {"80c3c901", "02008000"};
    for (const char* scale : scales) {
        SCOPED_TRACE(scale);
        const QByteArray draw = QByteArray::fromHex(
            QByteArray("4f1e0000000000000001003701000001010000003801000001010000004701000001010000004801000001")
            + scale + "2e0100000301");
        EXPECT_EQ(host.Exchange(draw).left(2).toHex(), "4f33");
    }
    EXPECT_TRUE(device.Running());
    EXPECT_TRUE(host.Exchange(QByteArray::fromHex("111e000000")).startsWith("\x11\x00"));
}

namespace {

// A store of the test's own, edited as another program would edit it.
class DeviceProgramStoreTest : public DeviceProgramTest {
protected:
    void SetUp() override
    {
        DeviceProgramTest::SetUp();
        emulator::TDeviceSet::Instance().ResetAll();
    }
    void TearDown() override
    {
        emulator::TDeviceSet::Instance().ResetAll();
        DeviceProgramTest::TearDown();
    }
    // Runs the statement on the store, with the bytes as its one parameter when it has one; the
    // first column of its first row.
    static QByteArray Edit(const char* sql, const QByteArray& value = {})
    {
        emulator::TDeviceSet::Instance().Reload();
        sqlite3* db = nullptr;
        sqlite3_open(emulator::TDeviceSet::StoreFilePath().toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_blob(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        QByteArray first;
        if (sqlite3_step(statement) == SQLITE_ROW)
            first = QByteArray(
                static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return first;
    }
    static const QByteArray& Status()
    {
        static const QByteArray status = QByteArray::fromHex("111e000000");
        return status;
    }
};

} // namespace

TEST_F(DeviceProgramStoreTest, AReceiptLineOutsideItsLimitsIsAnsweredAsDamageAndTheDeviceServesOn)
{
    auto& devices = emulator::TDeviceSet::Instance();
    {
        auto device = devices.Device(1);
        ASSERT_TRUE(device);
        std::lock_guard guard(device->Lock());
        emulator::TItem item;
        item.Price = 10000;
        item.Text = QStringLiteral("Товар");
        ASSERT_EQ(devices.Run(*device, [&](emulator::TVirtualDevice& d) { return d.RegisterItem(item); }), 0);
    }
    TDeviceProgram device({QString::number(kDeviceCom)});
    device.ServingLine();
    THostLine host(platform::MappedPorts().value(kDeviceCom));
    ASSERT_TRUE(host.IsOpen());
    ASSERT_TRUE(host.Exchange(Status()).startsWith(QByteArray("\x11\x00", 2)));
    // Damaged while the device serves: the first line's department, a big-endian int 70 bytes into
    // the part, and a new revision of the row, as a write of another program leaves it.
    QByteArray receipt = Edit("SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'");
    ASSERT_GT(receipt.size(), 74);
    receipt.replace(70, 4, QByteArray::fromHex("00100000"));
    Edit("UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'", receipt);
    Edit("UPDATE devices SET revision = revision + 1 WHERE id = 1");
    // CloseCheck: the password, five bytes of cash and three other payments, the discount, four
    // tax groups and the text.
    const QByteArray close = QByteArray::fromHex("851e000000") + QByteArray::fromHex("1027000000")
        + QByteArray(3 * 5 + 2 + 4 + 40, '\0');
    const QByteArray answer = host.Exchange(close);
    ASSERT_GE(answer.size(), 2) << "an answer, not a crash";
    EXPECT_EQ(quint8(answer[0]), 0x85);
    EXPECT_NE(answer[1], '\0');
    EXPECT_TRUE(device.Running());
    EXPECT_TRUE(host.Exchange(Status()).startsWith('\x11'));
    device.Signal(SIGTERM);
    EXPECT_EQ(device.Finish(), 0);
    EXPECT_TRUE(device.Errors().contains(QStringLiteral("damaged receipt, member \"lines[0].department\"")))
        << device.Errors().toStdString();
}

TEST_F(DeviceProgramStoreTest, TheSoundDeviceIsServedWhenAnotherOfTheStoreIsDamagedWhichIsNamed)
{
    emulator::TDeviceSet::Instance().Configs();
    Edit("UPDATE devices SET state = '{\"config\":{\"id\":2}}' WHERE id = 2");

    TDeviceProgram device({QString::number(kDeviceCom)});
    const QString serving = device.ServingLine();
    EXPECT_TRUE(serving.startsWith(QStringLiteral("Serving COM%1").arg(kDeviceCom))) << serving.toStdString();
    THostLine host(platform::MappedPorts().value(kDeviceCom));
    ASSERT_TRUE(host.IsOpen());
    EXPECT_TRUE(host.Exchange(Status()).startsWith(QByteArray("\x11\x00", 2)));
    EXPECT_TRUE(device.Running());
    device.Signal(SIGTERM);
    EXPECT_EQ(device.Finish(), 0);
    EXPECT_TRUE(device.Errors().contains(QStringLiteral("device 2: damaged state"))) << device.Errors().toStdString();
}
