// Both frame protocols over a simulated device on a pseudo-terminal.
#include "common/LogFile.h"
#include "common/RegistrationNumbers.h"
#include "server/PrinterProtocol.h"
#include "server/PrinterProtocol2.h"
#include "server/PrinterProtocolFactory.h"
#include "tests/server/ServerTestSupport.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>

using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

// A device reply that comes after the server stopped waiting for it.
struct TLateReply {
    const char* name;
    std::function<void(DeviceSimulator&)> arm;
    int firstCode; // the result of the command it hits
    // The late reply is all on the line before the next command starts; otherwise it may come
    // while that command is under way.
    bool inBeforeNext = false;
};

// The next command's timeout, far beyond how long a test waits for it: an exchange that waits
// a timeout out shows as one that does not end.
constexpr quint32 kTimeoutNotWaitedOut = 300000;
constexpr int kPatienceMs = 30000;

template <DeviceSimulator::TProtocol P> class ProtocolOverDevice : public PortTest {
protected:
    ProtocolOverDevice() : PortTest(P) {}
    void SetUp() override
    {
        PortTest::SetUp();
        params.ProtocolType = P == DeviceSimulator::TProtocol::Frame1 ? 1 : 0;
        port = std::make_shared<TComPort>(params);
        port->Open();
        protocol = ProtocolFactory(params.ProtocolType).Instance(port, params);
    }
    // While a port is open the device watcher runs a thread; the test must not leave it.
    void TearDown() override
    {
        port->Close();
        PortTest::TearDown();
    }

    TCommandRec Command(const QByteArray& data)
    {
        TCommandRec rec;
        rec.Command = data;
        rec.Code = data.isEmpty() ? 0 : quint8(data[0]);
        rec.Timeout = kCommandTimeout;
        return rec;
    }

    // Sends and returns the error code raised, 0 for success.
    int Send(TCommandRec& rec)
    {
        return Raised([&] { protocol->Send(rec); }).Code;
    }

    // Sends with a timeout far beyond the test's patience: nothing when the exchange waits it
    // out, which only the device's hang-up then ends.
    std::optional<int> SendNotWaitingOut(TCommandRec& rec)
    {
        rec.Timeout = kTimeoutNotWaitedOut;
        std::future<int> sent = std::async(std::launch::async, [&] { return Send(rec); });
        if (sent.wait_for(std::chrono::milliseconds(kPatienceMs)) == std::future_status::ready)
            return sent.get();
        device.HangUp();
        sent.wait();
        return std::nullopt;
    }

    // A command X with the late reply armed, then Y with the same code: neither runs twice,
    // neither is given the other's answer, and Y gets its own without waiting out a timeout.
    // X either succeeds or fails with no connection.
    void ExpectEachCommandRunOnceWithItsOwnAnswer(const TLateReply& row)
    {
        device.ClearLog();
        row.arm(device);
        TCommandRec x = Command(Bytes({0x21, 0x01}));
        EXPECT_EQ(Send(x), row.firstCode) << row.name;
        // A held reply comes now, after the server gave up on it.
        device.ReleaseReply();
        if (row.firstCode == 0) {
            EXPECT_EQ(x.Answer, x.Command) << row.name;
        }
        if (row.inBeforeNext) {
            ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs)) << row.name;
        }
        // The late reply settles what the server still expected: the next command waits for
        // nothing the device will not send.
        TCommandRec y = Command(Bytes({0x21, 0x02}));
        const std::optional<int> next = SendNotWaitingOut(y);
        if (!next)
            FAIL() << row.name << ": the next command waited for a reply the device never sends";
        EXPECT_EQ(*next, 0) << row.name;
        EXPECT_EQ(y.Answer, y.Command) << row.name;
        // Whatever the device still does for them, it has done once it is quiet.
        ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs)) << row.name;
        const QList<QByteArray> ran = device.Commands();
        EXPECT_LE(ran.count(x.Command), 1) << row.name;
        EXPECT_EQ(ran.count(y.Command), 1) << row.name;
    }

    // The lines of sent data the log got while the command was sent.
    QString SentLines(const QByteArray& data)
    {
        QTemporaryDir dir;
        GlobalLogger().SetFileName(dir.filePath("protocol.log"));
        GlobalLogger().SetEnabled(true);
        TCommandRec rec = Command(data);
        Send(rec);
        GlobalLogger().SetEnabled(false);
        GlobalLogger().SetFileName(QString());
        QFile file(dir.filePath("protocol.log"));
        file.open(QIODevice::ReadOnly);
        QStringList sent;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.contains("-> "))
                sent.append(QString::fromLatin1(line.mid(line.indexOf("-> ")).trimmed()));
        return sent.join(QLatin1Char('\n'));
    }

    // Each command is sent with password 12345678h; its frame is in the log as shown, and
    // none of hidden is.
    struct TLoggedFrame {
        QByteArray command;
        const char* shown;
        QStringList hidden;
    };
    void ExpectLogged(const QList<TLoggedFrame>& rows)
    {
        for (const TLoggedFrame& row : rows) {
            const QString sent = SentLines(row.command);
            EXPECT_TRUE(sent.contains(QLatin1String(row.shown))) << row.shown << "\n" << sent.toStdString();
            for (const QString& secret : row.hidden)
                EXPECT_FALSE(sent.contains(secret)) << secret.toStdString() << "\n" << sent.toStdString();
        }
    }

    std::shared_ptr<TComPort> port;
    IPrinterProtocolPtr protocol;
};

using Protocol0 = ProtocolOverDevice<DeviceSimulator::TProtocol::Frame0>;
using Protocol1 = ProtocolOverDevice<DeviceSimulator::TProtocol::Frame1>;

TEST_F(Protocol0, ExchangesACommandAndKeepsTheFrames)
{
    TCommandRec rec = Command(Bytes({0x11, 0x1E, 0, 0, 0}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.TxData, DeviceSimulator::Frame0(rec.Command));
    ASSERT_EQ(rec.Answer.size(), 52);
    EXPECT_EQ(quint8(rec.Answer[0]), 0x11);
    EXPECT_EQ(rec.RxData, DeviceSimulator::Frame0(rec.Answer));
    EXPECT_EQ(device.Commands(), QList<QByteArray>{rec.Command});
}

TEST_F(Protocol0, EmptyCommandTravelsAsAnEmptyFrame)
{
    TCommandRec rec = Command(QByteArray());
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.TxData, Bytes({0x02, 0x00, 0x00}));
}

TEST_F(Protocol0, CommandLongerThanAFrameIsRefusedUnsent)
{
    TCommandRec rec = Command(QByteArray(256, 'x'));
    EXPECT_THROW(protocol->Send(rec), std::length_error);
    EXPECT_EQ(device.Enqs(), 0);
    EXPECT_EQ(device.CommandFrames(), 0);

    TCommandRec longest = Command(QByteArray(255, 'x'));
    EXPECT_EQ(Send(longest), 0);
    EXPECT_EQ(longest.Answer, longest.Command);
}

// A NAK after the frame may be a surplus copy of the one that let it go: the frame is asked
// for by ENQ, never written again, and a device that holds no answer gives -1.
TEST_F(Protocol0, NakedCommandFrameIsWrittenOnce)
{
    device.ClearLog();
    device.NakCommands(1);
    TCommandRec rec = Command(Bytes({0x21, 0x01}));
    TRaised raised = Raised([&] { protocol->Send(rec); });
    EXPECT_EQ(raised.Code, E_NOCONNECTION);
    EXPECT_EQ(raised.Message, QStringLiteral("Нет связи"));
    EXPECT_EQ(device.CommandFrames(), 1);
    EXPECT_TRUE(device.Commands().isEmpty());
    TCommandRec next = Command(Bytes({0x21, 0x02}));
    EXPECT_EQ(Send(next), 0);
    EXPECT_EQ(next.Answer, next.Command);
}

TEST_F(Protocol0, StaleAnswersAreReadBeforeTheCommand)
{
    struct Case {
        int stale;
        int code;
    } cases[] = {{1, 0}, {4, 0}, {5, E_NOCONNECTION}};
    for (const Case& c : cases) {
        device.NakCommands(0);
        device.ClearLog();
        device.QueueStaleAnswers(c.stale);
        TCommandRec rec = Command(Bytes({0x21, 0x07}));
        EXPECT_EQ(Send(rec), c.code) << c.stale;
        if (c.code == 0) {
            EXPECT_EQ(rec.Answer, rec.Command);
            EXPECT_EQ(device.Commands().size(), 1);
        } else {
            EXPECT_EQ(device.CommandFrames(), 0);
        }
    }
}

TEST_F(Protocol0, LostAnswerFailsWithoutResending)
{
    device.DropAnswers(1);
    TCommandRec rec = Command(Bytes({0x21}));
    EXPECT_EQ(Send(rec), E_NOCONNECTION);
    EXPECT_EQ(device.CommandFrames(), 1);
}

TEST_F(Protocol0, AnswerWithABadChecksumIsAskedForAgain)
{
    device.CorruptAnswers(1);
    TCommandRec rec = Command(Bytes({0x21, 0x33}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.Answer, rec.Command);
    EXPECT_EQ(device.CommandFrames(), 1);
    EXPECT_TRUE(device.Received().contains(char(NAK)));
}

TEST_F(Protocol0, FFBeforeControlBytesIsSkipped)
{
    device.SetFFBeforeControl(true);
    TCommandRec rec = Command(Bytes({0x21, 0x44}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.Answer, rec.Command);
}

TEST_F(Protocol0, FEFBHasNoAnswer)
{
    TCommandRec rec = Command(Bytes({0xFE, 0xFB, 0x01}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_TRUE(rec.Answer.isEmpty());
    EXPECT_TRUE(rec.RxData.isEmpty());
    EXPECT_EQ(rec.TxData, DeviceSimulator::Frame0(rec.Command));
}

TEST_F(Protocol0, DeviceTypeAnswerIsFilledForType5Only)
{
    device.SetDeviceType(0x05);
    TCommandRec rec = Command(Bytes({0x02, 0x1E, 0, 0, 0}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.Answer, Bytes({0x02, 0x00, 0x05, 0x01, 0x02}) + QByteArray(32, char(0xFF)));
    ASSERT_TRUE(WaitUntil([&] { return device.Received().endsWith(char(ACK)); }, 1000));
    EXPECT_FALSE(device.Received().contains(char(NAK)));

    device.SetDeviceType(0x04);
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.Answer, Bytes({0x02, 0x00, 0x04, 0x01, 0x02}) + QByteArray(32, ' '));

    // Another command whose answer has 05h third is left alone.
    TCommandRec other = Command(Bytes({0x21, 0x00, 0x05, 0x01, 0x02, 0x03}));
    ASSERT_EQ(Send(other), 0);
    EXPECT_EQ(other.Answer, other.Command);
}

TEST_F(Protocol0, LateAnswerToAnEnqDoesNotRepeatTheCommand)
{
    // ENQ replies 90 ms late, beyond the 60 ms byte timeout; the next ENQ's reply comes the gap
    // after that: within the byte timeout, beyond it, beyond every ACK wait of the frame, and
    // beyond the command timeout. Then a command frame's ACK or NAK comes late: within the wait,
    // or only once the server has given up.
    const TLateReply rows[] = {
        {"ENQ, gap 1 ms", [](DeviceSimulator& d) { d.AnswerEnqLate(90, 1); }, 0},
        {"ENQ, gap 30 ms", [](DeviceSimulator& d) { d.AnswerEnqLate(90, 30); }, 0},
        {"ENQ, gap 100 ms", [](DeviceSimulator& d) { d.AnswerEnqLate(90, 100); }, 0},
        {"ENQ, gap 300 ms", [](DeviceSimulator& d) { d.AnswerEnqLate(90, 300); }, 0},
        {"ENQ, gap 600 ms", [](DeviceSimulator& d) { d.AnswerEnqLate(90, 600); }, 0},
        {"ACK after 100 ms", [](DeviceSimulator& d) { d.ReplyToCommandLate(100); }, 0},
        {"ACK after the server gave up", [](DeviceSimulator& d) { d.HoldNextReply(); }, E_NOCONNECTION},
        {"NAK after 100 ms",
            [](DeviceSimulator& d) {
                d.NakCommands(1);
                d.ReplyToCommandLate(100);
            },
            E_NOCONNECTION},
        {"NAK after the server gave up",
            [](DeviceSimulator& d) {
                d.NakCommands(1);
                d.HoldNextReply();
            },
            E_NOCONNECTION},
        {"ACK and answer in before the next command", [](DeviceSimulator& d) { d.HoldNextReply(); }, E_NOCONNECTION,
            true},
        {"NAK in before the next command",
            [](DeviceSimulator& d) {
                d.NakCommands(1);
                d.HoldNextReply();
            },
            E_NOCONNECTION, true},
        {"answer without its ACK",
            [](DeviceSimulator& d) {
                d.LoseAcks(1);
                d.HoldNextReply();
            },
            E_NOCONNECTION, true},
    };
    for (const TLateReply& row : rows)
        ASSERT_NO_FATAL_FAILURE(ExpectEachCommandRunOnceWithItsOwnAnswer(row));
}

TEST_F(Protocol0, LogShowsNoPasswordAndNoKey)
{
    ExpectLogged({
        // The checksum would give the password back (1Ch ^ 05h ^ 11h), so it hides too.
        {Bytes({0x11, 0x78, 0x56, 0x34, 0x12}), "-> 02 05 11 ** ** ** ** **", {"78 56 34 12", "1C"}},
        {Bytes({0xFF, 0x01, 0x78, 0x56, 0x34, 0x12, 0x09}), "-> 02 07 FF 01 ** ** ** ** 09 **",
            {"78 56 34 12", "09 F8"}},
        {Bytes({0xFE, 0xE9, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB}), "-> 02 08 FE E9", {"FE E9 ", "78 56", "AA BB"}},
        // Shorter than a password: what there is of it stays hidden, and so does the checksum.
        {Bytes({0x21, 0x33}), "-> 02 02 21 ** **", {"21 33", "** 10"}},
    });
}

TEST_F(Protocol0, AnswerThatStopsHalfwayIsAskedForAgain)
{
    device.StallAnswers(1);
    TCommandRec rec = Command(Bytes({0x21, 0x22, 0x23}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.Answer, rec.Command);
    EXPECT_EQ(device.Stalls(), 1);
    EXPECT_EQ(device.Commands(), QList<QByteArray>{rec.Command}) << "executed once";
}

TEST_F(Protocol0, MisbehavingDeviceFailsTheCommand)
{
    struct Case {
        const char* name;
        std::function<void(DeviceSimulator&)> arm;
    } cases[] = {
        {"silent", [](DeviceSimulator& d) { d.SetSilent(true); }},
        {"garbage", [](DeviceSimulator& d) { d.SetGarbage(true); }},
    };
    for (const Case& c : cases) {
        c.arm(device);
        TCommandRec rec = Command(Bytes({0x21}));
        TRaised raised = Raised([&] { protocol->Send(rec); });
        EXPECT_EQ(raised.Code, E_NOCONNECTION) << c.name;
        device.SetSilent(false);
        device.SetGarbage(false);
    }
    TCommandRec rec = Command(Bytes({0x21}));
    EXPECT_EQ(Send(rec), 0) << "the protocol recovers for the next command";
}

TEST_F(Protocol1, EncodesTheSyncRequestAndEscapes)
{
    EXPECT_EQ(protocol->Encode(QByteArray()), Bytes({0x8F, 0x00, 0x00, 0x0F, 0x1D}));
    const QByteArray frame = protocol->Encode(Bytes({0x8F, 0x9F}));
    EXPECT_EQ(frame.mid(0, 5), Bytes({0x8F, 0x04, 0x00, 0x00, 0x00}));
    EXPECT_EQ(frame.mid(5, 4), Bytes({0x9F, 0x81, 0x9F, 0x83}));
    EXPECT_EQ(frame.count(char(0x8F)), 1);
}

TEST_F(Protocol1, SynchronisesThenExchangesEscapedData)
{
    device.SetFrameNumber(0x1233);
    const QByteArray escapes = Bytes({0x21, 0x8F, 0x00, 0x9F, 0x8F});
    TCommandRec rec = Command(escapes);
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(device.SyncRequests(), 1);
    EXPECT_EQ(device.Commands(), QList<QByteArray>{escapes});
    EXPECT_EQ(rec.Answer, escapes);
    EXPECT_EQ(rec.TxData, DeviceSimulator::Frame1(escapes, 0x1234));
    EXPECT_EQ(rec.RxData, DeviceSimulator::Frame1(escapes, 0x1234));

    // The block of LEN - 2 wire bytes ends inside the escape of the last 8Fh.
    device.ScriptAnswer(Bytes({0x21, 0x8F}));
    TCommandRec split = Command(Bytes({0x21}));
    ASSERT_EQ(Send(split), 0);
    EXPECT_EQ(split.Answer, Bytes({0x21, 0x8F}));
    EXPECT_EQ(device.SyncRequests(), 1);
}

TEST_F(Protocol1, AnswerWhoseCrcNeedsEscapingIsReadIntact)
{
    device.SetFrameNumber(0x10);
    // An answer for frame 11h whose CRC holds a byte that must be escaped.
    QByteArray answer;
    for (int x = 0; x < 256 && answer.isEmpty(); ++x) {
        const QByteArray data = Bytes({0x21, x});
        const quint16 crc = CRCCITT16(Bytes({0x04, 0x00, 0x11, 0x00}) + data, 0x1021, 0xFFFF);
        for (quint8 b : {quint8(crc & 0xFF), quint8(crc >> 8)})
            if (b == 0x8F || b == 0x9F)
                answer = data;
    }
    ASSERT_FALSE(answer.isEmpty());
    device.ScriptAnswer(answer);
    TCommandRec rec = Command(Bytes({0x21}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.TxData.mid(3, 2), Bytes({0x11, 0x00}));
    EXPECT_EQ(rec.Answer, answer);
    EXPECT_EQ(rec.RxData, DeviceSimulator::Frame1(answer, 0x11));
}

TEST_F(Protocol1, FrameNumberWrapsAfterFFFF)
{
    device.SetFrameNumber(0xFFFE);
    auto* p2 = dynamic_cast<TPrinterProtocol2*>(protocol.get());
    ASSERT_NE(p2, nullptr);
    TCommandRec rec = Command(Bytes({0x21}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.TxData.mid(3, 2), Bytes({0xFF, 0xFF}));
    ASSERT_EQ(Send(rec), 0);
    EXPECT_EQ(rec.TxData.mid(3, 2), Bytes({0x00, 0x00}));
    EXPECT_EQ(p2->FrameNumber(), 1);
}

TEST_F(Protocol1, ForeignFrameNumbersResynchronise)
{
    struct Case {
        int foreign;
        int code;
        int frames;
    } cases[] = {{1, 0, 2}, {4, 0, 5}, {5, E_NOCONNECTION, 5}};
    for (const Case& c : cases) {
        protocol->Sync();
        device.ClearLog();
        device.ForeignNumbers(c.foreign);
        TCommandRec rec = Command(Bytes({0x21, 0x02}));
        // Nothing else is owed: the answer is the device's to this frame, and the frame goes
        // again at once, without the command's timeout waited out.
        const std::optional<int> sent = SendNotWaitingOut(rec);
        if (!sent)
            FAIL() << c.foreign << ": waited for an answer that nothing owed could bring";
        EXPECT_EQ(*sent, c.code) << c.foreign;
        EXPECT_EQ(device.CommandFrames(), c.frames) << c.foreign;
        EXPECT_EQ(device.SyncRequests(), c.frames - 1) << c.foreign;
        device.ForeignNumbers(0);
    }
}

TEST_F(Protocol1, LateAnswerDoesNotRepeatTheCommand)
{
    // Answers beyond the byte timeout, beyond the 400 ms command timeout (the frame goes again
    // with its number) and beyond every repeat.
    const TLateReply rows[] = {
        {"after 100 ms", [](DeviceSimulator& d) { d.ReplyToCommandLate(100); }, 0},
        {"after 500 ms", [](DeviceSimulator& d) { d.ReplyToCommandLate(500); }, 0},
        {"after the server gave up", [](DeviceSimulator& d) { d.HoldNextReply(); }, E_NOCONNECTION},
        {"answer to a repeat in before the next command", [](DeviceSimulator& d) { d.ReplyToCommandLate(500); }, 0,
            true},
        {"answers in before the next command", [](DeviceSimulator& d) { d.HoldNextReply(); }, E_NOCONNECTION, true},
    };
    for (const TLateReply& row : rows)
        ASSERT_NO_FATAL_FAILURE(ExpectEachCommandRunOnceWithItsOwnAnswer(row));
}

TEST_F(Protocol1, AnswerToARepeatIsNotTakenForTheNextFramesAnswer)
{
    // Each reply is held until the frame went again because the host's wait ran out. X's
    // answer then comes and the answer to its repeat is on the line when Y goes: a late one,
    // not the device taking Y for a repeat, so Y must not go again with a new number.
    const auto sendHeld = [&](TCommandRec& rec) {
        device.HoldNextReply();
        std::future<int> sent = std::async(std::launch::async, [&] { return Send(rec); });
        EXPECT_TRUE(device.WaitForHostWhileHolding(5, kPatienceMs));
        device.ReleaseReply();
        return sent.get();
    };
    TCommandRec x = Command(Bytes({0x21, 0x01}));
    ASSERT_EQ(sendHeld(x), 0);
    EXPECT_EQ(x.Answer, x.Command);
    ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs));
    TCommandRec y = Command(Bytes({0x21, 0x02}));
    EXPECT_EQ(sendHeld(y), 0);
    EXPECT_EQ(y.Answer, y.Command);
    ASSERT_TRUE(device.WaitUntilQuiet(kPatienceMs));
    const QList<QByteArray> ran = device.Commands();
    EXPECT_EQ(ran.count(x.Command), 1);
    EXPECT_EQ(ran.count(y.Command), 1);
}

TEST_F(Protocol1, LogShowsNoPasswordAndNoKey)
{
    ExpectLogged({
        {Bytes({0x11, 0x8F, 0x56, 0x34, 0x12}), " 11 ** ** ** ** ** **", {"56 34 12"}},
        {Bytes({0xFF, 0x01, 0x78, 0x56, 0x34, 0x12, 0x09}), " FF 01 ** ** ** ** 09 ** **", {"78 56 34 12"}},
        {Bytes({0xFE, 0xE9, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB}), " FE E9", {"FE E9 ", "78 56", "AA BB"}},
    });
    // The mask is as wide for a password whose bytes go escaped as for any other: four bytes of
    // password and two of the CRC.
    const QRegularExpression frame(QStringLiteral(R"((^|\n)-> 8F 07 00 \S\S \S\S 11( \*\*){6}($|\n))"));
    for (const QByteArray& password : {Bytes({0x8F, 0x9F, 0x8F, 0x9F}), Bytes({0x01, 0x02, 0x03, 0x04})}) {
        const QString sent = SentLines(QByteArray(1, '\x11') + password);
        EXPECT_TRUE(frame.match(sent).hasMatch()) << password.toHex().constData() << "\n" << sent.toStdString();
    }
}

TEST_F(Protocol1, BrokenAnswersAreRetriedUpToMaxAnsCount)
{
    struct Case {
        const char* name;
        std::function<void(DeviceSimulator&, int)> arm;
    } cases[] = {
        {"bad CRC", [](DeviceSimulator& d, int n) { d.CorruptAnswers(n); }},
        {"LEN below 2", [](DeviceSimulator& d, int n) { d.ShortLengths(n); }},
    };
    for (const Case& c : cases) {
        for (int broken : {3, 4}) {
            device.ClearLog();
            c.arm(device, broken);
            TCommandRec rec = Command(Bytes({0x21, 0x03}));
            EXPECT_EQ(Send(rec), broken < params.MaxAnsCount ? 0 : E_NOCONNECTION) << c.name << broken;
            EXPECT_EQ(device.CommandFrames(), 4) << c.name << broken;
            c.arm(device, 0);
        }
    }
}

TEST_F(Protocol1, RestOfACutFrameBeforeTheAnswerIsSkipped)
{
    // Escapes in what is left of a frame are no start byte, nor a broken answer.
    for (const QByteArray& rest : {Bytes({0x21, 0x9F, 0x81, 0x05, 0x00}), Bytes({0x9F, 0x00, 0x9F, 0x83})}) {
        device.ClearLog();
        device.LeadNextAnswerWith(rest);
        TCommandRec rec = Command(Bytes({0x21, 0x04}));
        EXPECT_EQ(Send(rec), 0) << rest.toHex().constData();
        EXPECT_EQ(rec.Answer, rec.Command) << rest.toHex().constData();
        EXPECT_EQ(device.CommandFrames(), 1) << rest.toHex().constData();
    }
}

TEST_F(Protocol1, DeviceWithoutStartByteOrSilentFails)
{
    for (bool garbage : {true, false}) {
        device.SetGarbage(garbage);
        device.SetSilent(!garbage);
        TCommandRec rec = Command(Bytes({0x21}));
        EXPECT_EQ(Send(rec), E_NOCONNECTION) << garbage;
    }
    device.SetSilent(false);
    TCommandRec rec = Command(Bytes({0x21}));
    EXPECT_EQ(Send(rec), 0);
}

TEST(ProtocolFactory, ProtocolTypeOneSelectsProtocol1AndEveryOtherProtocol0)
{
    TConnectionParams params;
    auto port = std::make_shared<TComPort>(params);
    for (quint32 type : {0u, 1u, 2u, 7u, 0xFFFFFFFFu}) {
        IPrinterProtocolPtr protocol = ProtocolFactory(type).Instance(port, params);
        EXPECT_EQ(dynamic_cast<TPrinterProtocol2*>(protocol.get()) != nullptr, type == 1) << type;
        EXPECT_EQ(dynamic_cast<TPrinterProtocol*>(protocol.get()) != nullptr, type != 1) << type;
    }
}

} // namespace
