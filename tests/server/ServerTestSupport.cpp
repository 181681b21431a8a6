/*
 * Implements the fixtures' set-up and tear-down and a few small helpers. Each SetUp calls its base
 * first and each TearDown calls its base last, so the settings reset and leak checks in ServerTest
 * surround everything else. DeviceTest notes the thread count before a test and expects no more
 * afterwards. TransportTest destroys its dispatcher before checking that no factory object is
 * still alive.
 */
#include "tests/server/ServerTestSupport.h"
#include <QDir>
#include <fcntl.h>
#include <unistd.h>
#include <QTcpServer>
#include <chrono>
#include <thread>

namespace servertest {

int ThreadCount()
{
    // Linux keeps one directory per thread of the process under /proc/self/task, so the number of
    // entries is the thread count.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void DeviceTest::SetUp()
{
    ServerTest::SetUp();
    FThreads = ThreadCount();
}

void DeviceTest::TearDown()
{
    // A joined thread may take a moment to leave the process's task list.
    EXPECT_TRUE(WaitUntil([this] { return ThreadCount() <= FThreads; }, 2000))
        << ThreadCount() - FThreads << " thread(s) left behind";
    ServerTest::TearDown();
}

void PortTest::SetUp()
{
    DeviceTest::SetUp();
    device.MapTo(kCom);
    params.ComNumber = kCom;
    params.Timeout = kByteTimeout;
}

void TransportTest::SetUp()
{
    ServerTest::SetUp();
    device.MapTo(kCom);
    dispatcher = std::make_unique<server::TSocketDispatcher>(0, 100, 256);
    dispatcher->Open();
}

void TransportTest::TearDown()
{
    device.ReleaseReply();
    // The dispatcher is destroyed before the count is checked, so the objects held by its
    // connections have been released by then.
    dispatcher.reset();
    EXPECT_EQ(server::TDcomFactory::ObjectCount(), 0) << "an object outlived its connection";
    ServerTest::TearDown();
}

void ClientTest::SetUp()
{
    DeviceTest::SetUp();
    device.MapTo(kCom);
}

std::unique_ptr<server::THubrik> ClientTest::Client(int pid, const char* program, const char* computer)
{
    auto client = std::make_unique<server::THubrik>();
    client->Connect(pid, QString::fromUtf8(program), QString::fromUtf8(computer));
    return client;
}

QString ClientTest::Send(server::THubrik& client, const QString& hex, int& code)
{
    return client.SendData(int(kCommandTimeout), hex, code);
}

void ClientTest::OpenAndLock(server::THubrik& client)
{
    // A failed ASSERT returns only from this helper, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_EQ(client.OpenPort(kCom, 6, int(kByteTimeout)), 0);
    ASSERT_EQ(client.LockPort(kCom), 0);
}

server::TPrinterPortPtr ClientTest::Port() { return server::TPrinterPortsLink().Ports().ItemByPortNumber(kCom); }

void ClientTest::SetIdleRelease(bool cancelReceipt, int closeTimeout)
{
    // The parameters start from their defaults, so any other setting made earlier in the test is
    // reset.
    server::TServerParams params;
    params.AutoPortClose = true;
    params.AutoRecCancel = cancelReceipt;
    params.CloseTimeout = closeTimeout;
    server::SetServerParams(params);
}

speed_t LineSpeed(const fixtures::DeviceSimulator& device)
{
    int fd = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::close(fd);
    return ::cfgetospeed(&tio);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so a condition that holds wins even past the
    // deadline; polling is every 5 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray data;
    // Each value is cut to its low byte: Bytes({0x02, 0x1FF}) gives 02 FF.
    for (int v : values)
        data.append(char(v));
    return data;
}

int FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe closes when it leaves scope, so the port
    // is free but not reserved.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace servertest
