// Every command a client sends reaches the device once, whatever the device's timing and
// whether its client reads, half-closes or is gone before the answer: counted in the frames the
// simulated device ran, over the data-block transport that real clients use.
#include "server/PrinterProtocol.h"
#include "server/oleMain.h"
#include "common/DataBlockClient.h"
#include "tests/server/ServerTestSupport.h"
#include <QSet>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using datablock::DataBlockClient;
using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

constexpr int kPatienceMs = 30000;
// For the command that follows: long enough for anything the device still owes to come first.
constexpr int kNextTimeout = 5000;

// A command of its own: code 21h, error byte 0 (the simulated device echoes it), a number.
QByteArray Numbered(quint32 n)
{
    QByteArray command = Bytes({0x21, 0x00});
    for (int i = 0; i < 4; ++i)
        command.append(char(n >> (8 * i)));
    return command;
}

// The device, held, read the frame and then every ENQ the server sends for an answer before it
// tells the client the command's fate is unknown: on a starved machine the release came too late.
bool AskedInVain(const QByteArray& received, const QByteArray& command)
{
    const QByteArray frame = DeviceSimulator::Frame0(command);
    const qsizetype at = received.indexOf(frame);
    if (at < 0)
        return false;
    int enqs = 0;
    for (qsizetype i = at + frame.size(); i < received.size() && received[i] == char(ENQ); ++i)
        ++enqs;
    return enqs > TConnectionParams().MaxENQCount;
}

struct TResult {
    bool Received = false;
    int Code = 0;
    QByteArray Answer;
};

// One connection with a connected server object that has opened the port.
class TClient {
public:
    TClient(int port, int pid, int protocolType) : FClient(port, kPatienceMs)
    {
        const auto created = FClient.Create(CLSID_Hubrik);
        FObject = created.Handle;
        FReady = created.Status == 0
            && FClient.Invoke(FObject, DISPID_Connect, DataBlockClient::Method, {pid, "app", "PC-1"}).Value.toInt() == 0
            && FClient.Invoke(FObject, DISPID_ProtocolType, DataBlockClient::PropertyPut, {protocolType}).Status == 0
            && FClient.Invoke(FObject, DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, int(kByteTimeout)})
                    .Value.toInt()
                == 0;
    }

    bool Ready() const { return FReady; }

    // The call goes out; its result is read by Result.
    bool Start(int cmdTimeout, const QByteArray& command)
    {
        const QByteArray payload = DataBlockClient::InvokePayload(FObject, DISPID_SendData, DataBlockClient::Method,
            {cmdTimeout, QString::fromLatin1(command.toHex()), DataBlockClient::TArg(0, true)});
        return FClient.SendRaw(DataBlockClient::CallBlock(2, ++FSequence, payload));
    }

    TResult Result()
    {
        const DataBlockClient::TResult r = FClient.ReadResult(2);
        TResult result;
        result.Received = r.Received && r.Status == 0 && r.Sequence == FSequence && r.Out.count(2);
        if (result.Received) {
            result.Code = r.Out.at(2).toInt();
            result.Answer = QByteArray::fromHex(r.Value.toString().toLatin1());
        }
        return result;
    }

    TResult Send(int cmdTimeout, const QByteArray& command)
    {
        return Start(cmdTimeout, command) ? Result() : TResult();
    }

    DataBlockClient& Connection() { return FClient; }

private:
    DataBlockClient FClient;
    quint32 FObject = 0;
    quint32 FSequence = 0;
    bool FReady = false;
};

// How the first client's call ends.
enum class TEnd { Reads, HalfCloses, Closes, IsReset };

struct TRow {
    const char* name;
    int cmdTimeout;
    std::function<void(DeviceSimulator&)> arm;
    // The moment the client ends its side, and after it the device goes on.
    std::function<bool(DeviceSimulator&)> moment;
    TEnd end;
    // The client must be given the command's real result: 0 and its answer.
    bool realResult;
    // Commands the second client sends one after another once the first has ended.
    int following = 1;
};

// The device holds its reply until released, and the server has meanwhile written this many
// bytes more (ENQs, for a busy device).
std::function<bool(DeviceSimulator&)> HoldingAfter(int written)
{
    return [written](DeviceSimulator& d) { return d.WaitForHostWhileHolding(written, kPatienceMs); };
}

template <DeviceSimulator::TProtocol P> class CommandRunsOnce : public TransportTest {
protected:
    CommandRunsOnce() : TransportTest(P) {}

    static constexpr int kProtocolType = P == DeviceSimulator::TProtocol::Frame1 ? 1 : 0;

    // Client A sends X under the row's device behaviour and ends as the row says; client B then
    // sends Y and the rest of the row's following commands at once. X runs at most once (once
    // when the client was told 0), each of B's exactly once, and each client that reads gets its
    // own command's answer.
    void ExpectEachRunOnce(const TRow& row, quint32 number)
    {
        TClient a(Port(), 1, kProtocolType), b(Port(), 2, kProtocolType);
        ASSERT_TRUE(a.Ready() && b.Ready()) << row.name;
        ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs)) << row.name;
        device.ClearLog();
        row.arm(device);
        const QByteArray x = Numbered(number);
        ASSERT_TRUE(a.Start(row.cmdTimeout, x)) << row.name;
        ASSERT_TRUE(row.moment(device)) << row.name;
        if (row.end == TEnd::HalfCloses)
            ASSERT_TRUE(a.Connection().EndSending()) << row.name;
        else if (row.end == TEnd::Closes)
            a.Connection().Close();
        else if (row.end == TEnd::IsReset)
            a.Connection().Abort();
        device.ReleaseReply();
        TResult first;
        if (row.end == TEnd::Reads || row.end == TEnd::HalfCloses)
            first = a.Result();
        std::vector<std::pair<QByteArray, TResult>> following;
        for (int i = 1; i <= row.following; ++i)
            following.emplace_back(Numbered(number + quint32(i)), b.Send(kNextTimeout, Numbered(number + quint32(i))));
        ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs)) << row.name;
        device.DelayEnqReplies(0);
        const QList<QByteArray> ran = device.Commands();
        EXPECT_LE(ran.count(x), 1) << row.name << ": X ran twice";
        if (row.end == TEnd::Reads || row.end == TEnd::HalfCloses) {
            EXPECT_TRUE(first.Received) << row.name;
            EXPECT_TRUE(first.Code == 0 || first.Code == -1) << row.name << ": told " << first.Code;
        }
        if (first.Received && first.Code == 0) {
            EXPECT_EQ(first.Answer, x) << row.name;
            EXPECT_EQ(ran.count(x), 1) << row.name << ": told 0 for a command that did not run";
        }
        if (row.realResult && !(first.Code == -1 && ran.count(x) == 1 && AskedInVain(device.Received(), x))) {
            EXPECT_TRUE(first.Received) << row.name;
            EXPECT_EQ(first.Code, 0) << row.name;
            EXPECT_EQ(first.Answer, x) << row.name;
        }
        for (std::size_t i = 0; i < following.size(); ++i) {
            const auto& [y, result] = following[i];
            EXPECT_LE(ran.count(y), 1) << row.name << ": " << y.toHex().constData() << " ran twice";
            EXPECT_TRUE(result.Received) << row.name;
            if (result.Code == 0) {
                EXPECT_EQ(result.Answer, y) << row.name;
                EXPECT_EQ(ran.count(y), 1) << row.name << ": told 0 for a command that did not run";
                continue;
            }
            // Replies to the ENQs of a spell the device goes on answering late may still come in
            // while a following command waits, on a starved machine: it is told its fate is
            // unknown, never another's answer. The line settles by the last command.
            const bool settling = row.following > 1 && i + 1 < following.size();
            EXPECT_TRUE(settling && result.Code == -1)
                << row.name << ": " << y.toHex().constData() << " told " << result.Code;
        }
    }

    void ExpectEachRunOnce(std::initializer_list<TRow> rows)
    {
        quint32 number = 0;
        for (const TRow& row : rows) {
            ASSERT_NO_FATAL_FAILURE(ExpectEachRunOnce(row, number));
            number += quint32(row.following) + 1;
        }
    }
};

using CommandRunsOnce0 = CommandRunsOnce<DeviceSimulator::TProtocol::Frame0>;
using CommandRunsOnce1 = CommandRunsOnce<DeviceSimulator::TProtocol::Frame1>;

const auto none = [](DeviceSimulator&) { return true; };

TEST_F(CommandRunsOnce0, WhateverTheDeviceTimingAndTheClientsEnd)
{
    const auto busy = [](bool unasked) { return [unasked](DeviceSimulator& d) { d.BusyAfterAck(-1, unasked); }; };
    const auto held = [](DeviceSimulator& d) { d.HoldNextReply(); };
    // A busy device is held until the server, its wait for the answer run out, has asked by ENQ
    // so many times: the spell is that many times the command timeout and more.
    ExpectEachRunOnce({
        {"busy past one ENQ, answer unasked", 20, busy(true), HoldingAfter(1), TEnd::Reads, true},
        {"busy past two ENQs, answer unasked", 20, busy(true), HoldingAfter(2), TEnd::Reads, true},
        {"busy past three ENQs, answer unasked", 20, busy(true), HoldingAfter(3), TEnd::Reads, true},
        {"busy past two ENQs, an answer for each ENQ", 20, busy(false), HoldingAfter(2), TEnd::Reads, true},
        {"busy past three ENQs, an answer for each ENQ", 20, busy(false), HoldingAfter(3), TEnd::Reads, true},
        // Timed spells: the server may or may not still be asking when the device is done.
        {"busy 100 ms, timeout 20 ms", 20, [](DeviceSimulator& d) { d.BusyAfterAck(100, true); }, none, TEnd::Reads,
            false},
        {"busy 300 ms, timeout 50 ms", 50, [](DeviceSimulator& d) { d.BusyAfterAck(300, true); }, none, TEnd::Reads,
            false},
        {"busy 300 ms, timeout 50 ms, an answer for each ENQ", 50,
            [](DeviceSimulator& d) { d.BusyAfterAck(300, false); }, none, TEnd::Reads, false},
        // Late by the device's clock: starved of time, it may answer later than the server asks
        // again and again, and the server then gives up before the frame or with its fate unknown.
        {"late NAK to the first ENQ", 1000, [](DeviceSimulator& d) { d.AnswerEnqLate(90, 1); }, none, TEnd::Reads,
            false},
        {"late NAKs far apart", 1000, [](DeviceSimulator& d) { d.AnswerEnqLate(90, 300); }, none, TEnd::Reads, false},
        {"reset while the device holds the frame's reply", 1000, held, HoldingAfter(0), TEnd::IsReset, false},
        {"reset while the device is busy", 1000, busy(true), HoldingAfter(0), TEnd::IsReset, false},
        {"reset after the server asked by ENQ", 20, busy(true), HoldingAfter(1), TEnd::IsReset, false},
        {"reset after the server asked by ENQ, an answer for each ENQ", 20, busy(false), HoldingAfter(2), TEnd::IsReset,
            false},
        {"closed while the device holds the frame's reply", 1000, held, HoldingAfter(0), TEnd::Closes, false},
        {"closed while the device is busy", 20, busy(true), HoldingAfter(1), TEnd::Closes, false},
        {"half-closed while the device holds the frame's reply", 1000, held, HoldingAfter(0), TEnd::HalfCloses, true},
        {"half-closed while the device is busy", 1000, busy(false), HoldingAfter(0), TEnd::HalfCloses, true},
        // The device reads the ENQs that waited only after a long busy spell, and answers each
        // late: its replies go on arriving long after the command's own wait.
        {"busy 1000 ms, then every ENQ answered 20 ms late", 20,
            [](DeviceSimulator& d) {
                d.BusyAfterAck(1000, false);
                d.DelayEnqReplies(20);
            },
            none, TEnd::Reads, false, 6},
        // A device reset or a USB bounce: the port is reached again by the next write.
        {"re-plugged 5 ms after vanishing while busy", 1000, [](DeviceSimulator& d) { d.BusyAfterAck(300, true); },
            [](DeviceSimulator& d) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                d.HangUp();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                d.ComeBack();
                return true;
            },
            TEnd::Reads, false, 6},
    });
}

TEST_F(CommandRunsOnce1, WhateverTheClientsEnd)
{
    const auto held = [](DeviceSimulator& d) { d.HoldNextReply(); };
    ExpectEachRunOnce({
        {"reset while the device holds the answer", 1000, held, HoldingAfter(0), TEnd::IsReset, false},
        {"closed while the device holds the answer", 1000, held, HoldingAfter(0), TEnd::Closes, false},
        {"half-closed while the device holds the answer", 1000, held, HoldingAfter(0), TEnd::HalfCloses, true},
    });
}

// Eight clients on one port, some gone mid-command, with busy spells and late ENQ replies: no
// command runs twice, and every client told 0 got its own command's answer. The outcome is
// seeded; the moments things happen at are the machine's.
TEST_F(CommandRunsOnce0, RandomRunWithHangUpsAndBusySpells)
{
    constexpr int kClients = 8;
    constexpr int kCommandsEach = 300;
    std::atomic<int> wrong{0}, told{0}, failed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            std::mt19937 random(quint32(4711 + c));
            std::unique_ptr<TClient> client;
            for (int i = 0; i < kCommandsEach; ++i) {
                if (!client) {
                    client = std::make_unique<TClient>(Port(), c + 1, kProtocolType);
                    if (!client->Ready()) {
                        ++failed;
                        return;
                    }
                }
                const int roll = int(random() % 100);
                if (roll < 4)
                    device.BusyAfterAck(int(random() % 40), random() % 2 == 0);
                else if (roll < 6)
                    device.AnswerEnqLate(int(random() % 40), int(random() % 40));
                const QByteArray command = Numbered(quint32(c * kCommandsEach + i));
                const int cmdTimeout = 10 + int(random() % 20);
                if (random() % 100 < 15) {
                    if (!client->Start(cmdTimeout, command)) {
                        ++failed;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                    client->Connection().Abort();
                    client.reset();
                    continue;
                }
                const TResult result = client->Send(cmdTimeout, command);
                if (!result.Received) {
                    ++failed;
                    return;
                }
                if (result.Code == 0) {
                    ++told;
                    if (result.Answer != command)
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs));
    EXPECT_EQ(failed, 0) << "a connection failed";
    EXPECT_EQ(wrong, 0) << "told 0 with another command's answer";
    EXPECT_GT(told, 0);
    QSet<QByteArray> seen;
    int twice = 0;
    for (const QByteArray& command : device.Commands()) {
        if (seen.contains(command))
            ++twice;
        seen.insert(command);
    }
    EXPECT_EQ(twice, 0) << "commands that ran twice";
}

} // namespace
