#include "tests/server/ServerTestSupport.h"
#include <QDir>
#include <QTcpServer>
#include <chrono>
#include <thread>

namespace servertest {

int ThreadCount()
{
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

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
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
    for (int v : values)
        data.append(char(v));
    return data;
}

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace servertest
