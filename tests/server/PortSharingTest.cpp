// Clients sharing ports at the same time: locks against commands in flight, ports that go and
// come back, two clients opening one port, and devices that disappear.
#include "tests/server/ServerTestSupport.h"
#include <atomic>
#include <chrono>
#include <thread>

using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

class PortSharingTest : public ClientTest {};

TEST_F(PortSharingTest, NoForeignCommandReachesTheDeviceInsideALock)
{
    auto owner = Client(1, "owner", "pc");
    ASSERT_EQ(owner->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    // Two senders without the lock, so that one of them is always waiting for the other's command.
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> senders;
    for (const char* hex : {"b1", "c1"}) {
        senders.emplace_back([&, hex] {
            auto client = Client(2, hex, "pc");
            if (client->OpenPort(kCom, 6, int(kByteTimeout)) != 0)
                ++unexpected;
            while (!stop) {
                int code = -99;
                client->SendData(int(kCommandTimeout), QString::fromLatin1(hex), code);
                if (code == E_PORTLOCKED)
                    ++refused;
                else if (code != 0)
                    ++unexpected;
            }
        });
    }
    const QByteArray own = Bytes({0xA1});
    for (int round = 0; round < 40; ++round) {
        ASSERT_EQ(owner->LockPort(kCom), 0);
        // The first lock is held until the senders have met it, however the machine schedules them.
        if (round == 0) {
            ASSERT_TRUE(WaitUntil([&] { return refused > 0; }, 10000));
        }
        const qsizetype granted = device.Commands().size();
        int code = -1;
        EXPECT_EQ(Send(*owner, QStringLiteral("a1"), code), QStringLiteral("a1"));
        EXPECT_EQ(device.Commands().mid(granted), QList<QByteArray>{own}) << "round " << round;
        ASSERT_EQ(owner->UnlockPort(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    for (auto& t : senders)
        t.join();
    EXPECT_GT(refused, 0);
    EXPECT_EQ(unexpected, 0);
}

TEST_F(PortSharingTest, PortCreatedAgainWhileTheOldOneClosesOpens)
{
    DeviceSimulator second;
    second.MapTo(kOtherCom);
    // Each client leaves a port as the other comes to it, so ports go and come back all the time.
    std::atomic<int> failures{0};
    auto run = [&](int first, int other) {
        auto client = Client(first, "switcher", "pc");
        for (int i = 0; i < 3000; ++i)
            for (int com : {first, other})
                if (const int code = client->OpenPort(com, 6, int(kByteTimeout)); code != 0) {
                    ++failures;
                    ADD_FAILURE() << "COM" << com << ": " << code << " " << client->ResultDescription().toStdString();
                }
    };
    std::thread a(run, kCom, kOtherCom);
    std::thread b(run, kOtherCom, kCom);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(PortSharingTest, ClosedPortOpensWithTheSettingsOfTheClientThatOpensIt)
{
    auto first = Client(1, "first", "pc");
    auto second = Client(2, "second", "pc");
    // Both select the port without opening it.
    ASSERT_EQ(first->CloseCheck(kCom), 0);
    ASSERT_EQ(second->CloseCheck(kCom), 0);
    TPrinterPortPtr port = Port();
    std::thread opening[2];
    {
        // Held, the list lock stalls an opener that takes it between its check and its open.
        std::lock_guard held(TPrinterPortsLink().Ports().ListLock());
        opening[0] = std::thread([&] { EXPECT_EQ(first->OpenPort(kCom, 2, 70), 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        opening[1] = std::thread([&] { EXPECT_EQ(second->OpenPort(kCom, 6, 80), 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& t : opening)
        t.join();
    // Whichever opener the machine let in first, the port has that client's settings whole.
    std::lock_guard guard(port->CommandLock());
    const bool firstOpened = port->BaudRate() == 2u;
    EXPECT_TRUE(firstOpened || port->BaudRate() == 6u) << port->BaudRate();
    EXPECT_EQ(LineSpeed(device), firstOpened ? B9600 : B115200);
    EXPECT_EQ(port->Timeout(), firstOpened ? 70u : 80u);
}

TEST_F(PortSharingTest, DeviceRemovedFromAnIdlePortClosesIt)
{
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    TPrinterPortPtr port = Port();
    device.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return !port->Opened(); }, 2000)) << "the removal went unnoticed";
    EXPECT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), E_PORTUNAVAILABLE);
    EXPECT_EQ(client->ResultDescription(), QStringLiteral("СOM порт недоступен"));

    device.ComeBack();
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    int code = -1;
    EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
    port.reset();
}

TEST_F(PortSharingTest, DeviceRemovedInTheMiddleOfAnAnswerIsNoConnection)
{
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, 300), 0);
    device.StallAnswers(1);
    int code = 0;
    QString description;
    std::thread sending([&] {
        Send(*client, QStringLiteral("21"), code);
        description = client->ResultDescription();
    });
    EXPECT_TRUE(WaitUntil([&] { return device.Stalls() == 1; }, 2000));
    device.HangUp();
    sending.join();
    EXPECT_EQ(code, E_NOCONNECTION);
    EXPECT_EQ(description, QStringLiteral("Нет связи"));
}

} // namespace
