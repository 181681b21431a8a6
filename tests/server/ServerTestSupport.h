#pragma once
// Shared set-up of the server tests: a simulated device behind a COM number, and a check that
// no test leaves a port, a timer, a thread or changed settings behind.
#include "server/ComPort.h"
#include "server/DriverError.h"
#include "server/PrinterPort.h"
#include "server/untTimer.h"
#include "server/oleMain.h"
#include "server/ServerParams.h"
#include "server/SocketDispatcher.h"
#include "server/untDcom.h"
#include "tests/fixtures/DeviceSimulator.h"
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <termios.h>

namespace servertest {

inline constexpr int kCom = 41;
inline constexpr int kOtherCom = 42;
// Short enough to keep silent-device cases quick, long enough for a loaded machine.
inline constexpr quint32 kByteTimeout = 60;
inline constexpr quint32 kCommandTimeout = 400;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { server::SetServerParams(server::TServerParams()); }
    void TearDown() override
    {
        server::SetServerParams(server::TServerParams());
        EXPECT_EQ(server::TPrinterPortsLink().Ports().Count(), 0) << "a port was left behind";
        EXPECT_EQ(server::TTimers::Instance().Count(), 0) << "a timer was left behind";
    }
};

// Threads of this process.
int ThreadCount();

// For tests whose every thread is their own: none may outlive the test.
class DeviceTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int FThreads = 0;
};

// A simulated device behind kCom and the port settings that reach it.
class PortTest : public DeviceTest {
protected:
    explicit PortTest(fixtures::DeviceSimulator::TProtocol protocol = fixtures::DeviceSimulator::TProtocol::Frame0)
        : device(protocol)
    {}
    void SetUp() override;

    fixtures::DeviceSimulator device;
    server::TConnectionParams params;
};

// Server objects of connected clients over a simulated device behind kCom.
class ClientTest : public DeviceTest {
protected:
    void SetUp() override;

    static std::unique_ptr<server::THubrik> Client(int pid, const char* program, const char* computer);
    static QString Send(server::THubrik& client, const QString& hex, int& code);
    static void OpenAndLock(server::THubrik& client);
    static server::TPrinterPortPtr Port();
    // Ports close after closeTimeout ms without a command; with cancelReceipt an announced
    // receipt is cancelled first.
    static void SetIdleRelease(bool cancelReceipt = false, int closeTimeout = server::TServerParams().CloseTimeout);

    fixtures::DeviceSimulator device;
};

// The data-block transport on a loopback port of its own, over a simulated device behind kCom.
class TransportTest : public ServerTest {
protected:
    explicit TransportTest(fixtures::DeviceSimulator::TProtocol protocol = fixtures::DeviceSimulator::TProtocol::Frame0)
        : device(protocol)
    {}
    void SetUp() override;
    // No object outlives its connection.
    void TearDown() override;

    int Port() const { return dispatcher->BoundPort(); }

    server::TDcomFactory factory;
    fixtures::DeviceSimulator device;
    std::unique_ptr<server::TSocketDispatcher> dispatcher;
};

// The line speed the device's pseudo-terminal was set to.
speed_t LineSpeed(const fixtures::DeviceSimulator& device);

// The error code and message a call raised; code 0 when it raised nothing.
struct TRaised {
    int Code = 0;
    QString Message;
};

inline TRaised Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const server::EDriverError& e) {
        return {e.ErrorCode(), e.WideMessage()};
    }
    return {};
}

// Polls until the condition holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

QByteArray Bytes(std::initializer_list<int> values);

// A loopback TCP port nobody listens on at the moment.
int FreePort();

} // namespace servertest
