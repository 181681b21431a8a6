// The server object over simulated devices: port selection, locks, hex text, result codes,
// the idle timer and the release of a client.
#include "server/oleMain.h"
#include "tests/server/ServerTestSupport.h"
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

// Adds nothing to ClientTest; the helpers used below, such as device, Client, Send, Port,
// OpenAndLock and SetIdleRelease, come from ClientTest or the servertest support and are not
// defined here.
class HubrikTest : public ClientTest {};

TEST_F(HubrikTest, SendDataWithoutAPortAnswersNothing)
{
    auto client = Client(1, "app", "pc");
    // Starting at -99 lets the test tell that SendData wrote 0 rather than leaving the out
    // argument untouched.
    int code = -99;
    EXPECT_EQ(Send(*client, QStringLiteral("11"), code), QString());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(client->ResultDescription(), QStringLiteral("Ошибок нет"));
    // With no port selected, neither a frame nor an ENQ reaches the simulator; the sum is zero
    // only if both counts are.
    EXPECT_EQ(device.CommandFrames() + device.Enqs(), 0);
}

TEST_F(HubrikTest, SendDataDecodesHexAndAnswersInLowerCase)
{
    auto client = Client(1, "app", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    // Each case gives the hex text, the expected code, the payload the device must see and the
    // echoed answer. "123" has an odd length, so only 0x12 is sent and "12" comes back. "1G" and
    // "2 1" hold non-hex characters, so they are refused with E_INTERNAL before any ENQ.
    struct Case {
        const char* hex;
        int code;
        QByteArray sent; // empty: nothing reaches the device
        const char* answer;
    } cases[] = {
        {"1a", 0, Bytes({0x1A}), "1a"},
        {"1A", 0, Bytes({0x1A}), "1a"},
        {"123", 0, Bytes({0x12}), "12"},
        {"21aBcD00", 0, Bytes({0x21, 0xAB, 0xCD, 0x00}), "21abcd00"},
        {"1G", E_INTERNAL, {}, ""},
        {"2 1", E_INTERNAL, {}, ""},
    };
    for (const Case& c : cases) {
        // The log is cleared each round so that Commands and Enqs count only the current case.
        device.ClearLog();
        int code = -99;
        const QString answer = Send(*client, QString::fromLatin1(c.hex), code);
        EXPECT_EQ(code, c.code) << c.hex;
        EXPECT_EQ(client->ResultCode(), c.code) << c.hex;
        EXPECT_EQ(answer, QString::fromLatin1(c.answer)) << c.hex;
        if (c.sent.isEmpty()) {
            EXPECT_EQ(client->ResultDescription(), QStringLiteral("Неверный формат данных")) << c.hex;
            EXPECT_EQ(device.Enqs(), 0) << c.hex;
        } else {
            EXPECT_EQ(device.Commands(), QList<QByteArray>{c.sent}) << c.hex;
            // RawTxData is the whole frame as sent, built by the simulator's Frame0 around the
            // payload, in lower-case hex.
            EXPECT_EQ(client->RawTxData(), QString::fromLatin1(DeviceSimulator::Frame0(c.sent).toHex()));
        }
    }
}

TEST_F(HubrikTest, ResultCodeComesFromTheAnswer)
{
    auto client = Client(1, "app", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    struct Case {
        const char* command;
        QByteArray answer;
        int code;
    } cases[] = {
        {"11", Bytes({0x11, 0x33}), 51},
        {"11", Bytes({0x11, 0x33, 0x00}), 0},
        {"ff01", Bytes({0xFF, 0x01, 0x33}), 51},
        {"ff01", Bytes({0xFF, 0x01}), 0},
        {"11", Bytes({0x11}), 0},
    };
    for (const Case& c : cases) {
        device.ScriptAnswer(c.answer);
        int code = -99;
        const QString answer = Send(*client, QLatin1String(c.command), code);
        EXPECT_EQ(code, c.code) << c.answer.toHex().constData();
        EXPECT_EQ(client->ResultCode(), c.code);
        // The description stays empty even for a nonzero code taken from the device, unlike the
        // refusals below, which each have their own text.
        EXPECT_EQ(client->ResultDescription(), QString());
        EXPECT_EQ(answer, QString::fromLatin1(c.answer.toHex()));
        EXPECT_EQ(client->RawAnswer(), QString::fromLatin1(DeviceSimulator::Frame0(c.answer).toHex()));
    }
}

TEST_F(HubrikTest, AnswerOfAnotherCommandIsNoConnection)
{
    auto client = Client(1, "app", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    // Answers that start with another command (22 for 11, ff02 for ff01) and an empty answer must
    // all end as E_NOCONNECTION.
    for (const QByteArray& foreign : {Bytes({0x22, 0x00}), Bytes({0xFF, 0x02, 0x00}), QByteArray()}) {
        device.ClearLog();
        device.ScriptAnswer(foreign);
        int code = -99;
        EXPECT_EQ(Send(*client, QStringLiteral("ff01"), code), QString()) << foreign.toHex().constData();
        EXPECT_EQ(code, E_NOCONNECTION) << foreign.toHex().constData();
        EXPECT_EQ(client->ResultDescription(), QStringLiteral("Нет связи"));
        // The command is sent exactly once per case; a foreign answer is not retried.
        EXPECT_EQ(device.Commands(), QList<QByteArray>{Bytes({0xFF, 0x01})}) << "run once";
    }
}

TEST_F(HubrikTest, DeviceFailureGivesItsCodeAndLeavesTheLock)
{
    auto client = Client(1, "app", "pc");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    // A silent device makes SendData fail, but the client keeps its lock and can send again once
    // the device answers.
    device.SetSilent(true);
    int code = 0;
    EXPECT_EQ(Send(*client, QStringLiteral("11"), code), QString());
    EXPECT_EQ(code, E_NOCONNECTION);
    EXPECT_EQ(client->ResultDescription(), QStringLiteral("Нет связи"));
    device.SetSilent(false);
    EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Port()->Locked());
}

TEST_F(HubrikTest, OpenPortOfAMissingPortFailsAndLeavesItClosed)
{
    auto client = Client(1, "app", "pc");
    // No simulator is mapped to this number, so opening it must fail.
    EXPECT_EQ(client->OpenPort(kOtherCom + 50, 6, 50), E_PORTUNAVAILABLE);
    EXPECT_EQ(client->ResultDescription(), QStringLiteral("СOM порт недоступен"));
    // The test dereferences the item, so the failed open still leaves an entry for that number in
    // the shared port list, only closed.
    EXPECT_FALSE(TPrinterPortsLink().Ports().ItemByPortNumber(kOtherCom + 50)->Opened());
}

TEST_F(HubrikTest, PortHeldByAnotherProgramIsBusy)
{
    // A second descriptor on the slave side takes an exclusive non-blocking flock, standing for
    // another program that holds the port.
    const int fd = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    auto client = Client(1, "app", "pc");
    EXPECT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), E_PORTBUSY);
    EXPECT_EQ(client->ResultCode(), E_PORTBUSY);
    EXPECT_EQ(client->ResultDescription(), QStringLiteral("СOM порт занят другим приложением"));
    EXPECT_FALSE(Port()->Opened());
    int code = 0;
    EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QString());
    // SendData tries to open the port on its own, so it meets the same refusal.
    EXPECT_EQ(code, E_PORTBUSY) << "SendData opens the port too";
    ::close(fd);
    // After the flock is released by closing the descriptor, the next send opens the port without
    // a new OpenPort call.
    EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
}

TEST_F(HubrikTest, SecondClientIsRefusedALockedPort)
{
    auto owner = Client(4321, "Касса 1", "SHOP-1");
    auto other = Client(77, "other", "SHOP-2");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*owner));
    EXPECT_EQ(owner->LockPort(kCom), 0) << "the owner may lock again";

    // The refusal names the owner as host, client ID and quoted application name, joined by dots.
    const QString refused = QStringLiteral("Порт заблокирован SHOP-1.4321.'Касса 1'");
    EXPECT_EQ(other->LockPort(kCom), E_PORTLOCKED);
    EXPECT_EQ(other->ResultDescription(), refused);
    int code = 0;
    // SendData is called directly here with a 100 ms command timeout.
    EXPECT_EQ(other->SendData(100, QStringLiteral("21"), code), QString());
    EXPECT_EQ(code, E_PORTLOCKED);
    EXPECT_EQ(other->ResultDescription(), refused);
    EXPECT_EQ(device.Enqs(), 0) << "nothing was sent";
    // Only the owner may unlock; a foreign UnlockPort is refused with the same code.
    EXPECT_EQ(other->UnlockPort(), E_PORTLOCKED);

    EXPECT_EQ(Send(*owner, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(owner->UnlockPort(), 0);
    // A second UnlockPort on an already unlocked port still returns 0 and restores the no-error
    // description.
    EXPECT_EQ(owner->UnlockPort(), 0) << "unlocking an unlocked port";
    EXPECT_EQ(owner->ResultDescription(), QStringLiteral("Ошибок нет"));
    EXPECT_EQ(other->LockPort(kCom), 0);
}

TEST_F(HubrikTest, AdministratorUnlocksAnyLock)
{
    DeviceSimulator second;
    second.MapTo(kOtherCom);
    auto a = Client(1, "a", "pc");
    auto b = Client(2, "b", "pc");
    auto admin = Client(3, "admin", "pc");
    // LockPort works without a prior OpenPort, so locking alone creates the port item.
    ASSERT_EQ(a->LockPort(kCom), 0);
    ASSERT_EQ(b->LockPort(kOtherCom), 0);
    TPrinterPorts& ports = TPrinterPortsLink().Ports();

    EXPECT_EQ(admin->AdminUnlockPort(kCom), 0);
    EXPECT_FALSE(ports.ItemByPortNumber(kCom)->Locked());
    EXPECT_TRUE(ports.ItemByPortNumber(kOtherCom)->Locked());
    // The port item's own UnlockPort checks the owner's ID and refuses a foreign one.
    EXPECT_FALSE(ports.ItemByPortNumber(kOtherCom)->UnlockPort(a->ID())) << "a foreign identifier";
    // AdminUnlockPort on a number with no item at all still returns 0.
    EXPECT_EQ(admin->AdminUnlockPort(99), 0) << "a port nobody uses";

    ASSERT_EQ(a->LockPort(kCom), 0);
    EXPECT_EQ(admin->AdminUnlockPorts(), 0);
    EXPECT_FALSE(ports.ItemByPortNumber(kCom)->Locked());
    EXPECT_FALSE(ports.ItemByPortNumber(kOtherCom)->Locked());
}

TEST_F(HubrikTest, ReleasedClientReleasesItsLockAndPort)
{
    // Records every change of the shared client list, so the test can check which object was
    // removed last.
    std::vector<std::pair<THubrik*, TChangeType>> clientChanges;
    TClientsLink clients;
    clients.Clients().SetOnChange([&](THubrik* c, TChangeType t) { clientChanges.emplace_back(c, t); });
    std::vector<TChangeType> portChanges;
    TPrinterPortsLink ports;
    ports.Ports().SetOnChange([&](TPrinterPort*, TChangeType t) { portChanges.push_back(t); });

    auto owner = Client(1, "a", "pc");
    THubrik* ownerObject = owner.get();
    auto other = Client(2, "b", "pc");
    EXPECT_EQ(clients.Clients().Count(), 2);
    // Index is the client's position in the shared list; it drops from 1 to 0 once the owner is
    // removed.
    EXPECT_EQ(other->Index(), 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*owner));
    ASSERT_EQ(other->LockPort(kCom), E_PORTLOCKED);

    // Destroying the owner must free its lock, so the other client can take it at once.
    owner.reset();
    EXPECT_EQ(other->LockPort(kCom), 0);
    EXPECT_EQ(other->Index(), 0);
    EXPECT_EQ(clientChanges.back(), std::make_pair(ownerObject, ctRemove));
    other.reset();
    EXPECT_EQ(ports.Ports().Count(), 0);
    // The port item is inserted once, changed four times by the opening, locking and releasing
    // steps, and removed when its last client goes.
    EXPECT_EQ(portChanges, (std::vector<TChangeType>{ctInsert, ctChange, ctChange, ctChange, ctChange, ctRemove}));
    // The callbacks capture locals of this test, so they are cleared before those locals die.
    clients.Clients().SetOnChange(nullptr);
    ports.Ports().SetOnChange(nullptr);
}

TEST_F(HubrikTest, SelectingAnotherPortLeavesTheOldOne)
{
    DeviceSimulator second;
    second.MapTo(kOtherCom);
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->LockPort(kCom), 0);
    const int firstID = Port()->ID();
    ASSERT_EQ(client->OpenPort(kOtherCom, 6, int(kByteTimeout)), 0);
    // Port() is null here because the first item was dropped when its only client moved to another
    // port.
    EXPECT_EQ(Port(), nullptr) << "its last link went";
    ASSERT_EQ(client->LockPort(kCom), 0);
    // Locking kCom again creates a new item with a fresh ID.
    EXPECT_NE(Port()->ID(), firstID);
}

TEST_F(HubrikTest, ProtocolTypeAppliesToTheNextPortCreated)
{
    DeviceSimulator frame1(DeviceSimulator::TProtocol::Frame1);
    frame1.MapTo(kOtherCom);
    auto client = Client(1, "a", "pc");
    // The protocol type set before OpenPort decides the framing of the port item created by that
    // call.
    client->SetProtocolType(1);
    ASSERT_EQ(client->OpenPort(kOtherCom, 6, int(kByteTimeout)), 0);
    int code = -1;
    EXPECT_EQ(Send(*client, QStringLiteral("218F9F"), code), QStringLiteral("218f9f"));
    EXPECT_EQ(code, 0);
    // The Frame1 simulator saw exactly one sync request, so the port spoke its protocol.
    EXPECT_EQ(frame1.SyncRequests(), 1);
}

TEST_F(HubrikTest, HungUpDeviceIsReopenedWhenItIsBack)
{
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    int code = -1;
    ASSERT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    device.HangUp();
    // While the device is hung up, the code is negative.
    Send(*client, QStringLiteral("21"), code);
    EXPECT_LT(code, 0);
    device.ComeBack();
    // After ComeBack, the same client is served again without another OpenPort.
    EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
}

TEST_F(HubrikTest, SilentDeviceHoldsUpOnlyItsOwnPort)
{
    DeviceSimulator silent;
    silent.MapTo(kOtherCom);
    auto slowClient = Client(1, "slow", "pc");
    auto client = Client(2, "fast", "pc");
    // The slow port waits for its reply far longer than the test needs, and gets it when the
    // test has used the other port.
    ASSERT_EQ(slowClient->OpenPort(kOtherCom, 6, 10000), 0);
    ASSERT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    // The silent device keeps its reply until ReleaseReply, so the slow thread stays inside
    // SendData.
    silent.HoldNextReply();
    std::atomic<bool> slowDone{false};
    std::thread slow([&] {
        int code = -1;
        EXPECT_EQ(slowClient->SendData(10000, QStringLiteral("21"), code), QStringLiteral("21"));
        slowDone = true;
    });
    // This waits until the slow command has reached its device, so the fast sends overlap it.
    ASSERT_TRUE(WaitUntil([&] { return silent.CommandFrames() == 1; }, 10000)) << "the slow command is held";
    for (int i = 0; i < 3; ++i) {
        int code = -1;
        EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
    }
    // The slow command is still pending after three fast round trips, so one port's wait did not
    // hold up the other.
    EXPECT_FALSE(slowDone) << "the fast port waited for the silent one";
    silent.ReleaseReply();
    // Without ReleaseReply, the thread would only end when its 10000 ms timeout ran out.
    slow.join();
}

TEST_F(HubrikTest, IdleTimerCancelsAnAnnouncedReceiptAndUnlocks)
{
    SetIdleRelease(true, 80);
    device.SetMode(0x18); // a document open, upper bits of the mode set

    // The receipt is announced before the port opens, so that a tick coming early on a busy
    // machine finds the same state as one coming on time.
    auto client = Client(1, "a", "pc");
    // The receipt password 0x0102031E goes to the device least significant byte first, as 1E 03 02
    // 01.
    ASSERT_EQ(client->OpenCheck(kCom, 0x0102031E), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    TPrinterPortPtr port = Port();

    // The idle tick releases the lock; the test then checks that it also cancelled the receipt.
    ASSERT_TRUE(WaitUntil([&] { return !port->Locked(); }, 3000));
    EXPECT_FALSE(port->CheckOpened());
    const QByteArray password = Bytes({0x1E, 0x03, 0x02, 0x01});
    // The tick first asks for the status, then sends the cancel, each carrying the password.
    EXPECT_EQ(device.Commands(),
        (QList<QByteArray>{QByteArray(1, char(0x11)) + password, QByteArray(1, char(0x88)) + password}));
    // The stored status keeps the mode reported before the cancel.
    EXPECT_EQ(port->Status().ModeFr, 0x18);
    // Drops the test's own reference to the port before the fixture is torn down.
    port.reset();
}

TEST_F(HubrikTest, IdleTimerTakesAnExtendedAnswerWithoutErrorCodeForAFailure)
{
    SetIdleRelease(true, 60);
    device.SetMode(0x18);
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenCheck(kCom, 30), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    TPrinterPortPtr port = Port();
    ASSERT_TRUE(WaitUntil([&] { return !port->CheckOpened(); }, 3000)) << "the first receipt is cancelled";

    // The status the device gave before says a document is open; this answer says nothing.
    device.ScriptAnswer(Bytes({0xFF, 0x11}));
    ASSERT_EQ(client->OpenCheck(kCom, 30), 0);
    ASSERT_TRUE(WaitUntil([&] { return device.Commands().size() >= 4; }, 3000));
    const QByteArray status = Bytes({0x11, 30, 0, 0, 0});
    const QByteArray cancel = Bytes({0x88, 30, 0, 0, 0});
    // After the first status and cancel, the second receipt gets a status request that fails, so
    // no cancel follows and the next tick asks for the status again.
    EXPECT_EQ(device.Commands().mid(0, 4), (QList<QByteArray>{status, cancel, status, status}));
    port.reset();
}

TEST_F(HubrikTest, ClientThatKeepsSendingKeepsItsLock)
{
    const int closeTimeout = 600;
    SetIdleRelease(false, closeTimeout);
    auto client = Client(1, "a", "pc");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    TPrinterPortPtr port = Port();
    // Each command starts the idle time afresh; the pauses stay far below it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * closeTimeout);
    while (std::chrono::steady_clock::now() < end) {
        int code = -1;
        EXPECT_EQ(Send(*client, QStringLiteral("21"), code), QStringLiteral("21"));
        ASSERT_TRUE(port->Locked());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WaitUntil([&] { return !port->Locked(); }, 5000)) << "released once the client went silent";
    port.reset();
}

TEST_F(HubrikTest, IdleTickThatWaitedFindsItsCountdownStartedAfresh)
{
    std::mutex command;
    // Holding this mutex blocks the first tick inside its handler until the test unlocks it.
    std::unique_lock held(command);
    std::atomic<int> ticks{0};
    std::atomic<bool> firstRestarted{false};
    // Starting at true means the final false proves that the second tick really ran and read the
    // flag.
    std::atomic<bool> secondRestarted{true};
    TTimer timer;
    timer.SetOnTimer([&](TTimer* sender) {
        if (++ticks == 1) {
            std::lock_guard waited(command);
            // The first tick reads the flag only after the wait, so it sees the restart made by
            // the second Configure.
            firstRestarted = sender->RestartedSinceTick();
        } else {
            secondRestarted = sender->RestartedSinceTick();
        }
    });
    timer.Configure(true, 20);
    ASSERT_TRUE(WaitUntil([&] { return ticks == 1; }, 5000));
    // The tick waits for the "command", which restarts the countdown as it ends.
    timer.Configure(true, 20);
    held.unlock();
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 2; }, 5000));
    // The timer is stopped before the captured locals go out of scope.
    timer.SetEnabled(false);
    EXPECT_TRUE(firstRestarted);
    EXPECT_FALSE(secondRestarted) << "a tick of a silent countdown acts";
}

TEST_F(HubrikTest, CommandLongerThanTheIdleTimeKeepsItsReceiptAndLock)
{
    SetIdleRelease(true, 1000);
    device.SetMode(ModeDocumentOpen);
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenCheck(kCom, 30), 0);
    // A byte timeout that lets the device take long over the command.
    ASSERT_EQ(client->OpenPort(kCom, 6, 4000), 0);
    ASSERT_EQ(client->LockPort(kCom), 0);
    TPrinterPortPtr port = Port();
    // The idle time runs out while the device works on the command, and the tick waits for it.
    device.ReplyToCommandLate(2500);
    int code = -1;
    // The 5000 ms command timeout covers the late reply.
    EXPECT_EQ(client->SendData(5000, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
    // A pause far within the idle time, in which a tick that waited for the command would act.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Send(*client, QStringLiteral("22"), code), QStringLiteral("22")) << "the lock is still its own";
    EXPECT_EQ(code, 0);
    // Only the two payloads reached the device, so the waiting tick sent neither a status request
    // nor a cancel.
    EXPECT_EQ(device.Commands(), (QList<QByteArray>{Bytes({0x21}), Bytes({0x22})})) << "no status, no cancel";
    EXPECT_TRUE(port->CheckOpened());
    EXPECT_TRUE(port->Locked());
    // Silent from here on, the owner loses both.
    EXPECT_TRUE(WaitUntil([&] { return !port->Locked() && !port->CheckOpened(); }, 5000));
    port.reset();
}

TEST_F(HubrikTest, CommandTimeoutOutsideItsBoundsIsRefused)
{
    auto client = Client(1, "a", "pc");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    // The cases are below zero, just above the bound, and the largest int; each is refused with a
    // description that repeats the bound and the value.
    for (const int timeout : {-1, MaxCommandTimeout + 1, std::numeric_limits<int>::max()}) {
        int code = 0;
        EXPECT_EQ(client->SendData(timeout, QStringLiteral("21"), code), QString()) << timeout;
        EXPECT_EQ(code, E_INTERNAL) << timeout;
        EXPECT_EQ(client->ResultDescription(),
            QStringLiteral("Таймаут команды вне пределов 0..%1 мс: %2").arg(MaxCommandTimeout).arg(timeout));
    }
    // The refused timeouts are checked before anything is sent.
    EXPECT_EQ(device.CommandFrames() + device.Enqs(), 0) << "nothing reached the device";
    int code = -1;
    // The upper bound itself is accepted, so the range 0..MaxCommandTimeout includes both ends.
    EXPECT_EQ(client->SendData(MaxCommandTimeout, QStringLiteral("21"), code), QStringLiteral("21"));
    EXPECT_EQ(code, 0);
}

TEST_F(HubrikTest, AnotherClientIsRefusedTheLockWhileTheOwnersCommandRuns)
{
    auto owner = Client(1, "a", "pc");
    ASSERT_EQ(owner->OpenPort(kCom, 6, 10000), 0);
    ASSERT_EQ(owner->LockPort(kCom), 0);
    device.HoldNextReply();
    std::atomic<bool> done{false};
    std::thread sending([&] {
        int code = -1;
        EXPECT_EQ(owner->SendData(10000, QStringLiteral("21"), code), QStringLiteral("21"));
        done = true;
    });
    // This waits until the owner's command is held at the device before the other client asks for
    // the lock.
    ASSERT_TRUE(WaitUntil([&] { return device.CommandFrames() == 1; }, 10000));
    auto other = Client(2, "b", "pc");
    EXPECT_EQ(other->LockPort(kCom), E_PORTLOCKED);
    // The refusal came back while the owner's command was still pending.
    EXPECT_FALSE(done) << "the refusal waited for the command";
    device.ReleaseReply();
    sending.join();
}

TEST_F(HubrikTest, AnotherClientClosingThePortLeavesTheOwnersIdleTimer)
{
    SetIdleRelease(false, 300);
    auto owner = Client(1, "a", "pc");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*owner));
    TPrinterPortPtr port = Port();
    {
        auto other = Client(2, "b", "pc");
        ASSERT_EQ(other->OpenPort(kCom, 6, int(kByteTimeout)), 0);
        // Another client closing the port must not stop the owner's idle timer.
        EXPECT_EQ(other->ClosePort(), 0);
        EXPECT_TRUE(port->Timer().Running());
    }
    // Destroying the other client leaves the timer running as well.
    EXPECT_TRUE(port->Timer().Running()) << "the other client's release closes the port too";
    EXPECT_TRUE(WaitUntil([&] { return !port->Locked(); }, 3000)) << "the silent owner's lock is released";
    port.reset();
}

TEST_F(HubrikTest, IdleTimerLeavesAClosedReceiptAlone)
{
    SetIdleRelease(true, 60);
    auto client = Client(1, "a", "pc");
    ASSERT_EQ(client->OpenCheck(kCom, 30), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    TPrinterPortPtr port = Port();
    ASSERT_TRUE(WaitUntil([&] { return !port->Locked(); }, 3000));
    // The receipt stays announced, so every tick asks for the status again; none cancels.
    const QList<QByteArray> commands = device.Commands();
    ASSERT_FALSE(commands.isEmpty());
    for (const QByteArray& command : commands)
        EXPECT_EQ(command, Bytes({0x11, 30, 0, 0, 0}));
    EXPECT_TRUE(port->CheckOpened());
    port.reset();
}

TEST_F(HubrikTest, WithoutAutoPortCloseTheIdleTimerNeverRuns)
{
    auto client = Client(1, "a", "pc");
    ASSERT_NO_FATAL_FAILURE(OpenAndLock(*client));
    TPrinterPortPtr port = Port();
    EXPECT_FALSE(port->Timer().Running());

    // The default arguments turn the idle release on, but an already open port keeps its stopped
    // timer until UpdateTimers.
    SetIdleRelease();
    EXPECT_EQ(client->OpenPort(kCom, 6, int(kByteTimeout)), 0);
    EXPECT_FALSE(port->Timer().Running()) << "opening an open port leaves its timer as it is";
    TPrinterPortsLink().Ports().UpdateTimers();
    EXPECT_TRUE(port->Timer().Running());
    // With default settings, the timer runs every 10000 ms.
    EXPECT_EQ(port->Timer().Interval(), 10000);
    // ClosePort stops the timer but keeps the lock.
    EXPECT_EQ(client->ClosePort(), 0);
    EXPECT_FALSE(port->Timer().Running());
    EXPECT_TRUE(port->Locked());
    port.reset();
}

TEST_F(HubrikTest, EveryMemberHasItsDispIDAndKind)
{
    using platform::DispatchKind;
    struct Case {
        const char* name;
        int dispid;
        DispatchKind kind;
        int args;
    } cases[] = {
        {"OpenPort", 1, DispatchKind::Method, 3},
        {"ClosePort", 2, DispatchKind::Method, 0},
        {"ResultCode", 3, DispatchKind::PropertyGet, 0},
        {"LockPort", 4, DispatchKind::Method, 1},
        {"SendData", 5, DispatchKind::Method, 3},
        {"UnlockPort", 6, DispatchKind::Method, 0},
        {"FileVersion", 7, DispatchKind::PropertyGet, 0},
        {"ResultDescription", 8, DispatchKind::PropertyGet, 0},
        {"AdminUnlockPort", 9, DispatchKind::Method, 1},
        {"AdminUnlockPorts", 10, DispatchKind::Method, 0},
        {"OpenCheck", 13, DispatchKind::Method, 2},
        {"CloseCheck", 14, DispatchKind::Method, 1},
        {"Connect", 15, DispatchKind::Method, 3},
        {"GetComputerName", 21, DispatchKind::Method, 0},
        {"ProtocolType", 201, DispatchKind::PropertyGet, 0},
        {"RawAnswer", 202, DispatchKind::PropertyGet, 0},
        {"RawTxData", 203, DispatchKind::PropertyGet, 0},
    };
    // The object is made bare, not through Client, so dispatch is tested without a connection.
    auto client = std::make_unique<THubrik>();
    for (const Case& c : cases) {
        EXPECT_EQ(client->GetIDOfName(QString::fromLatin1(c.name)), c.dispid) << c.name;
        // Arguments of the right count and types reach the member.
        QVariantList args;
        // SendData and Connect get arguments of their own types; every other member gets kCom
        // first and the byte timeout after it.
        if (c.dispid == DISPID_SendData)
            args = {100, QString(), 0};
        else if (c.dispid == DISPID_Connect)
            args = {1, QStringLiteral("app"), QStringLiteral("pc")};
        else
            for (int i = 0; i < c.args; ++i)
                args.append(i == 0 ? kCom : int(kByteTimeout));
        // Only the absence of a dispatch error is checked, not the result of the call.
        EXPECT_NO_THROW(client->Invoke(c.dispid, c.kind, args)) << c.name;
    }
    QVariantList put{1};
    EXPECT_NO_THROW(client->Invoke(DISPID_ProtocolType, DispatchKind::PropertyPut, put));
    // These IDs between and around the used ones are rejected for both a method call and a
    // property read.
    for (int unused : {0, 11, 12, 16, 20, 22, 200, 204}) {
        QVariantList none;
        EXPECT_THROW(client->Invoke(unused, DispatchKind::Method, none), platform::EDispatchError) << unused;
        EXPECT_THROW(client->Invoke(unused, DispatchKind::PropertyGet, none), platform::EDispatchError) << unused;
    }
}

TEST_F(HubrikTest, DispatchByDispIDReachesTheMembers)
{
    auto client = Client(1, "a", "pc");
    // Name lookup ignores case.
    EXPECT_EQ(client->GetIDOfName(QStringLiteral("senddata")), DISPID_SendData);
    EXPECT_EQ(client->GetIDOfName(QStringLiteral("RawTxData")), DISPID_RawTxData);
    EXPECT_EQ(client->GetIDOfName(QStringLiteral("Nothing")), -1);

    QVariantList open{kCom, 6, int(kByteTimeout)};
    EXPECT_EQ(client->Invoke(DISPID_OpenPort, platform::DispatchKind::Method, open).toInt(), 0);
    // The third argument is an out argument and is written back into the list.
    QVariantList send{1000, QStringLiteral("2133"), 0};
    EXPECT_EQ(client->Invoke(DISPID_SendData, platform::DispatchKind::Method, send).toString(), QStringLiteral("2133"));
    // The answer 2133 ends with 0x33, so the code is 51, as in ResultCodeComesFromTheAnswer.
    EXPECT_EQ(send[2].toInt(), 51) << "the out argument";
    QVariantList none;
    EXPECT_EQ(client->Invoke(DISPID_ResultCode, platform::DispatchKind::PropertyGet, none).toInt(), 51);
    QVariantList put{1};
    client->Invoke(DISPID_ProtocolType, platform::DispatchKind::PropertyPut, put);
    EXPECT_EQ(client->ProtocolType(), 1);
    // FileVersion has four parts separated by dots.
    EXPECT_EQ(client->Invoke(DISPID_FileVersion, platform::DispatchKind::PropertyGet, none).toString().count('.'), 3);

    struct Case {
        int dispid;
        platform::DispatchKind kind;
        QVariantList args;
        platform::DispatchStatus status;
    } cases[] = {
        {99, platform::DispatchKind::Method, {}, platform::DispatchStatus::UnknownMember},
        {DISPID_ResultCode, platform::DispatchKind::PropertyPut, {1}, platform::DispatchStatus::UnknownMember},
        {DISPID_ClosePort, platform::DispatchKind::PropertyGet, {}, platform::DispatchStatus::UnknownMember},
        {DISPID_LockPort, platform::DispatchKind::Method, {}, platform::DispatchStatus::BadArguments},
        {DISPID_LockPort, platform::DispatchKind::Method, {QStringLiteral("1")},
            platform::DispatchStatus::BadArguments},
        {DISPID_Connect, platform::DispatchKind::Method, {1, 2, 3}, platform::DispatchStatus::BadArguments},
    };
    for (Case& c : cases) {
        try {
            client->Invoke(c.dispid, c.kind, c.args);
            // This is reached only if Invoke returned instead of throwing EDispatchError.
            ADD_FAILURE() << c.dispid;
        } catch (const platform::EDispatchError& e) {
            EXPECT_EQ(e.Status(), c.status) << c.dispid;
        }
    }
}

} // namespace
