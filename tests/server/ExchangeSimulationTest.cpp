// Both frame protocols against a simulated line and device on a virtual clock: thousands of
// schedules of busy spells, slow and missing replies, a faulty line, a device that vanishes and
// comes back, and clients that hang up. Whatever happens, no command runs twice, and a client
// told 0 got its own command's answer from a command that ran once. A failing schedule is
// printed with its seed; KKT_SIM_SEED=<seed> replays it with the line's trace, KKT_SIM_ALL=1
// prints every failing one, and KKT_SIM_OUTCOMES=<file> writes each command's outcome.
#include "server/ClientLine.h"
#include "server/DriverError.h"
#include "server/PrinterProtocolFactory.h"
#include "tests/server/SimulatedLine.h"
#include <gtest/gtest.h>
#include <QStringList>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

using namespace simline;

namespace {

// KKT_SIM_FIRST names the first seed and KKT_SIM_SCHEDULES how many follow it, to explore at
// length; the suite runs the seeds 1 to 10,000.
quint32 Setting(const char* name, quint32 otherwise)
{
    const char* value = std::getenv(name);
    return value ? quint32(std::strtoul(value, nullptr, 10)) : otherwise;
}

qint64 Ms(qint64 ms) { return ms * 1000; }

struct TStep {
    quint32 CmdTimeout = 0;
    qint64 IdleUs = 0; // before the command
    qint64 HangUpUs = -1; // the client is gone this long after sending; -1: it waits
};

struct TSchedule {
    TProtocol Protocol = TProtocol::Frame0;
    quint32 ByteTimeout = 0;
    TDeviceFaults Faults;
    std::vector<TStep> Steps;
    qint64 UnplugAt = -1;
    qint64 UnplugGap = 0;
};

TSchedule Draw(quint32 seed)
{
    std::mt19937 r(seed);
    const auto upto = [&r](qint64 max) { return max > 0 ? qint64(r() % quint64(max + 1)) : 0; };
    const auto coin = [&r](int perMille) { return int(r() % 1000) < perMille; };
    TSchedule s;
    s.Protocol = coin(300) ? TProtocol::Frame1 : TProtocol::Frame0;
    const quint32 byteTimeouts[] = {30, 60, 100};
    s.ByteTimeout = byteTimeouts[r() % 3];
    TDeviceFaults& f = s.Faults;
    if (coin(600)) {
        f.BusyChance = 100 + int(r() % 700);
        f.BusyMaxUs = Ms(20 + upto(1500));
        f.BusyAnswersUnasked = coin(500);
    }
    // The exchange's premise, kept by every schedule: a device that is not busy answers an ENQ
    // within the byte timeout. A protocol-0 reply names no question; once the count of replies
    // owed is lost (a byte lost or doubled, a reopening) only a silence longer than any reply
    // takes says that none is still to come, and with replies up to three byte timeouts late
    // schedules break.
    if (coin(500))
        f.EnqReplyMaxUs = upto(Ms(s.ByteTimeout) * 9 / 10);
    if (coin(250)) {
        f.LateFrameReplyChance = 100 + int(r() % 400);
        f.LateFrameReplyMaxUs = upto(Ms(5 * s.ByteTimeout));
    }
    if (coin(300))
        f.RefuseChance = 100 + int(r() % 400);
    if (coin(250))
        f.LoseAckChance = 100 + int(r() % 300);
    if (coin(250))
        f.DoubleChance = 100 + int(r() % 300);
    if (coin(200))
        f.LoseChance = 2 + int(r() % 20);
    if (coin(200))
        f.FlipChance = 2 + int(r() % 20);
    const quint32 cmdTimeouts[] = {20, 50, 100, 300, 1000};
    const int steps = 3 + int(r() % 6);
    qint64 horizon = 0;
    for (int i = 0; i < steps; ++i) {
        TStep step;
        step.CmdTimeout = cmdTimeouts[r() % 5];
        const int idle = int(r() % 3);
        step.IdleUs = idle == 0 ? 0 : idle == 1 ? upto(Ms(50)) : upto(Ms(2000));
        if (coin(120))
            step.HangUpUs = upto(Ms(2 * step.CmdTimeout + 200));
        horizon += step.IdleUs + Ms(step.CmdTimeout + 300);
        s.Steps.push_back(step);
    }
    if (coin(350)) {
        s.UnplugAt = upto(horizon);
        const int gap = int(r() % 4);
        s.UnplugGap = gap == 0 ? 0 : gap == 1 ? Ms(1) : gap == 2 ? Ms(5) : upto(Ms(300));
    }
    return s;
}

QString Describe(const TSchedule& s)
{
    const TDeviceFaults& f = s.Faults;
    QStringList parts{QStringLiteral("protocol %1, byte timeout %2 ms").arg(s.Protocol == TProtocol::Frame1).arg(s.ByteTimeout)};
    if (f.BusyChance)
        parts << QStringLiteral("busy up to %1 ms%2").arg(f.BusyMaxUs / 1000).arg(f.BusyAnswersUnasked ? ", answer unasked" : "");
    if (f.EnqReplyMaxUs)
        parts << QStringLiteral("ENQ replies up to %1 ms late").arg(f.EnqReplyMaxUs / 1000);
    if (f.LateFrameReplyChance)
        parts << QStringLiteral("frame replies up to %1 ms late").arg(f.LateFrameReplyMaxUs / 1000);
    if (f.RefuseChance)
        parts << QStringLiteral("frames refused");
    if (f.LoseAckChance)
        parts << QStringLiteral("ACKs missing");
    if (f.DoubleChance)
        parts << QStringLiteral("control bytes doubled");
    if (f.LoseChance)
        parts << QStringLiteral("bytes lost");
    if (f.FlipChance)
        parts << QStringLiteral("bytes changed");
    if (s.UnplugAt >= 0)
        parts << QStringLiteral("unplugged at %1 ms for %2 ms").arg(s.UnplugAt / 1000).arg(s.UnplugGap / 1000);
    return parts.join(QStringLiteral(", "));
}

// A command of its own: code 21h, so that every one shares the code, and a number; the device
// answers by echoing it.
QByteArray Numbered(quint32 n)
{
    QByteArray command("\x21\x00", 2);
    for (int i = 0; i < 4; ++i)
        command.append(char(n >> (8 * i)));
    return command;
}

struct TTally {
    int Commands = 0;
    int Told0 = 0;
    int FailedRan = 0; // told -1, and the device ran it
    int FailedNotRan = 0;
    int Garbled = 0; // told 0 with an answer the line changed past what its checksum tells
    int Gone = 0; // the client hung up
    int GoneRan = 0;
};

// An answer that is no command's of the schedule: the line changed it, and a one-byte checksum
// lets one such change in 256 through. Which command it answered is then unknown.
bool IsGarbled(const QByteArray& answer, size_t commands)
{
    for (size_t i = 0; i < commands; ++i)
        if (answer == Numbered(quint32(i)))
            return false;
    return true;
}

// What broke in the schedule, or nothing.
// Each command's outcome goes to outcomes when given: schedules run on two versions of the
// exchange can then be compared command by command.
std::optional<QString> RunSchedule(quint32 seed, TTally& tally, QString* trace, std::FILE* outcomes = nullptr)
{
    const TSchedule s = Draw(seed);
    TSimulatedLine line(s.Protocol, s.ByteTimeout, s.Faults, seed * 2654435761u);
    line.SetTracing(trace != nullptr);
    server::TConnectionParams params;
    params.Timeout = s.ByteTimeout;
    params.ProtocolType = s.Protocol == TProtocol::Frame1 ? 1 : 0;
    std::shared_ptr<TSimulatedLine> port(&line, [](TSimulatedLine*) {});
    line.Open();
    const server::IPrinterProtocolPtr protocol = server::ProtocolFactory(params.ProtocolType).Instance(port, params);
    if (s.UnplugAt >= 0)
        line.Unplug(s.UnplugAt, s.UnplugGap);
    enum class TOutcome { Told0, Failed, Gone };
    struct TDone {
        QByteArray Command;
        TOutcome Outcome;
        QByteArray Answer;
    };
    std::vector<TDone> done;
    for (size_t i = 0; i < s.Steps.size(); ++i) {
        const TStep& step = s.Steps[i];
        line.RunUntil(line.NowUs() + step.IdleUs);
        server::TCommandRec rec;
        rec.Command = Numbered(quint32(i));
        rec.Code = 0x21;
        rec.Timeout = step.CmdTimeout;
        line.ClientGoneAt(step.HangUpUs >= 0 ? line.NowUs() + step.HangUpUs : -1);
        TDone d{rec.Command, TOutcome::Told0, {}};
        try {
            server::TClientLine client(int(1000 + i));
            try {
                protocol->Send(rec);
                d.Answer = rec.Answer;
            } catch (const server::EClientGone&) {
                d.Outcome = TOutcome::Gone;
            }
        } catch (const server::EDriverError&) {
            d.Outcome = TOutcome::Failed;
        }
        if (outcomes)
            std::fprintf(outcomes, "%u %zu %d\n", seed, i, int(d.Outcome));
        if (trace)
            *trace += QStringLiteral("-- command %1 (timeout %2 ms): %3\n")
                          .arg(i)
                          .arg(step.CmdTimeout)
                          .arg(d.Outcome == TOutcome::Told0 ? QStringLiteral("0")
                                  : d.Outcome == TOutcome::Failed ? QStringLiteral("-1")
                                                                  : QStringLiteral("client gone"));
        done.push_back(d);
    }
    // Whatever the device still owes comes, and nothing more may run.
    line.RunUntil(line.NowUs() + Ms(5000));
    if (trace)
        *trace = line.Trace() + *trace;
    const QList<QByteArray> ran = line.Commands();
    QStringList broken;
    for (size_t i = 0; i < done.size(); ++i) {
        const TDone& d = done[i];
        const int runs = int(ran.count(d.Command));
        ++tally.Commands;
        if (runs > 1)
            broken << QStringLiteral("command %1 ran %2 times").arg(i).arg(runs);
        switch (d.Outcome) {
        case TOutcome::Told0:
            ++tally.Told0;
            if (d.Answer != d.Command && IsGarbled(d.Answer, done.size())) {
                ++tally.Garbled;
                break;
            }
            if (d.Answer != d.Command)
                broken << QStringLiteral("command %1 told 0 with the answer %2").arg(i).arg(QString::fromLatin1(d.Answer.toHex()));
            if (runs != 1)
                broken << QStringLiteral("command %1 told 0 and ran %2 times").arg(i).arg(runs);
            break;
        case TOutcome::Failed:
            ++(runs > 0 ? tally.FailedRan : tally.FailedNotRan);
            break;
        case TOutcome::Gone:
            ++tally.Gone;
            tally.GoneRan += runs > 0;
            break;
        }
    }
    if (broken.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1 [%2]").arg(broken.join(QStringLiteral("; ")), Describe(s));
}

TEST(ExchangeSimulation, NoCommandRunsTwiceAndEveryAnswerIsItsOwn)
{
    if (const char* replay = std::getenv("KKT_SIM_SEED")) {
        TTally tally;
        QString trace;
        const std::optional<QString> broken = RunSchedule(quint32(std::strtoul(replay, nullptr, 10)), tally, &trace);
        std::printf("%s\n", qPrintable(trace));
        EXPECT_FALSE(broken) << qPrintable(*broken);
        return;
    }
    TTally tally;
    int failing = 0;
    const char* outcomesPath = std::getenv("KKT_SIM_OUTCOMES");
    std::FILE* outcomes = outcomesPath ? std::fopen(outcomesPath, "w") : nullptr;
    const quint32 first = Setting("KKT_SIM_FIRST", 1);
    const quint32 schedules = Setting("KKT_SIM_SCHEDULES", 10000);
    for (quint32 seed = first; seed < first + schedules; ++seed) {
        const std::optional<QString> broken = RunSchedule(seed, tally, nullptr, outcomes);
        if (!broken)
            continue;
        if (++failing <= 10 || std::getenv("KKT_SIM_ALL"))
            ADD_FAILURE() << "schedule " << seed << ": " << qPrintable(*broken) << " (replay: KKT_SIM_SEED=" << seed
                          << ")";
    }
    if (outcomes)
        std::fclose(outcomes);
    std::printf("%d schedules, %d commands: told 0 %d (%d with an answer garbled past its checksum); told -1 %d "
                "(ran %d, did not run %d); client gone %d (ran %d)\n",
        int(schedules), tally.Commands, tally.Told0, tally.Garbled, tally.FailedRan + tally.FailedNotRan, tally.FailedRan,
        tally.FailedNotRan, tally.Gone, tally.GoneRan);
    EXPECT_EQ(failing, 0) << "schedules that broke";
}

// Schedules beyond the suite's seeds that once broke: in protocol 1, a frame written as the port
// was reopened for it (its answer owed, its number not to be used again), and answers from before
// a reopening read while later ones were owed; in protocol 0, a late reply to a frame that came
// twice after an ENQ was written, and, with a NAK doubled and others late, NAKs to earlier ENQs
// read as the frame's refusal and as the replies to both ENQs asked after it.
TEST(ExchangeSimulation, SchedulesThatOnceBrokeHold)
{
    for (const quint32 seed : {386919u, 45999u, 63883u, 106579u, 143063u, 171450u, 295549u, 318426u, 725794u, 98259u, 161222u, 1170132u, 7743570u}) {
        TTally tally;
        const std::optional<QString> broken = RunSchedule(seed, tally, nullptr);
        EXPECT_FALSE(broken) << "schedule " << seed << ": " << qPrintable(*broken);
    }
}

} // namespace
