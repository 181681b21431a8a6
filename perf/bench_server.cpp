// One status command round trip over the simulated device, several ways taken in turn within each
// iteration, so that a busy machine weighs on all of them alike: the protocol-0 exchange written
// by hand on the pseudo-terminal (direct), through the server object in process, a data-block
// client over loopback TCP to the server's listener in this process (tcp), the whole path of a
// data-block client over loopback TCP to the hubrik program with the device behind it (program),
// and a bare loopback TCP round trip to another process. Two paths put the program beside others
// that reach the device over loopback TCP: a bare relay in a process of its own that makes the
// direct exchange for each block it gets and answers with a block of the program's size (relay:
// the least any server process does), and the ser2net serial-to-TCP proxy serving the device's
// pseudo-terminal raw, with the direct exchange made through it (ser2net; skipped, saying so,
// where the program is not installed). The baselines do what the server does:
// the direct exchange sends its last ACK after the answer is in hand, outside the clock, and the
// loopback crosses processes; the earlier baselines (the direct exchange timing its last ACK, an
// echo thread in this process) run beside them, with the goal they gave (goal_old_us,
// program_ratio_old). Each reports the median and the 99th percentile of single
// round trips. Every path starts alike: once the device has taken everything sent before, so that
// no path's leftover work falls on the next, and after the same short pause, as a client's next
// command comes. Goal for the whole path: a median at most 1.15 times the direct exchange plus
// one loopback round trip; program_ratio is its median over that goal. The direct and whole
// paths are also timed back to back, eight commands in a row (the _burst figures, a command
// each), where what one command leaves for after its reply meets the next.
#include "common/DataBlockClient.h"
#include "server/SocketDispatcher.h"
#include "server/oleMain.h"
#include "server/untDcom.h"
#include "tests/fixtures/DeviceSimulator.h"
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using datablock::DataBlockClient;

constexpr int kInProcessCom = 61;
constexpr int kTcpCom = 62;
constexpr int kProgramCom = 63;
const QByteArray kStatus("\x11\x1E\x00\x00\x00", 5);
const QString kStatusHex = QString::fromLatin1(kStatus.toHex());

bool ReadExactly(int fd, char* buffer, int count)
{
    int done = 0;
    while (done < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        ssize_t n = ::read(fd, buffer + done, size_t(count - done));
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

// The simulated devices run in a process of their own, as a real device is outside its client:
// every path's device hops then cross processes alike, however the device is reached. Made
// before any thread starts; the devices go when the host is destroyed.
class TDeviceHost {
public:
    // Device i is mapped to comNumbers[i] unless that is 0.
    explicit TDeviceHost(const std::vector<int>& comNumbers)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(ends[0]);
            Serve(ends[1], comNumbers);
        }
        ::close(ends[1]);
        FSocket = ends[0];
        QByteArray paths;
        char c;
        while (::read(FSocket, &c, 1) == 1 && c != '\0')
            paths.append(c);
        for (const QByteArray& path : paths.split('\n'))
            FSlavePaths.append(QString::fromLocal8Bit(path));
    }
    ~TDeviceHost()
    {
        ::close(FSocket);
        if (FPid > 0)
            ::waitpid(FPid, nullptr, 0);
    }
    TDeviceHost(const TDeviceHost&) = delete;
    TDeviceHost& operator=(const TDeviceHost&) = delete;

    QString SlavePath(int device) const { return FSlavePaths.value(device); }
    // The device has taken everything sent to it, the ACK for its last answer included.
    bool Settle(int device) const
    {
        const char index = char(device);
        char settled = 0;
        return ::write(FSocket, &index, 1) == 1 && ::read(FSocket, &settled, 1) == 1 && settled == 1;
    }

private:
    // The host's side: the slave paths, then each request answered until the bench hangs up.
    [[noreturn]] static void Serve(int socket, const std::vector<int>& comNumbers)
    {
        {
            std::vector<std::unique_ptr<fixtures::DeviceSimulator>> devices;
            QByteArray paths;
            for (int com : comNumbers) {
                devices.push_back(std::make_unique<fixtures::DeviceSimulator>());
                if (com != 0)
                    devices.back()->MapTo(com);
                paths += (paths.isEmpty() ? "" : "\n") + devices.back()->SlavePath().toLocal8Bit();
            }
            paths.append('\0');
            if (::write(socket, paths.constData(), size_t(paths.size())) == paths.size()) {
                char index;
                while (::read(socket, &index, 1) == 1) {
                    const char settled = devices.at(size_t(index))->WaitUntilAcked(1000) ? 1 : 0;
                    if (::write(socket, &settled, 1) != 1)
                        break;
                }
            }
        }
        ::_exit(0);
    }

    pid_t FPid = -1;
    int FSocket = -1;
    QStringList FSlavePaths;
};

// One of the host's devices.
struct TDevice {
    const TDeviceHost& Host;
    int Index;

    QString SlavePath() const { return Host.SlavePath(Index); }
    bool Settle() const { return Host.Settle(Index); }
};

// The host's devices, one per path that reaches a device, and their COM numbers.
enum TDeviceIndex { DirectDevice, InProcessDevice, TcpDevice, ProgramDevice, RelayDevice, Ser2NetDevice };
const std::vector<int> DeviceComNumbers = {0, kInProcessCom, kTcpCom, kProgramCom, 0, 0};
const TDeviceHost* deviceHost = nullptr;
bool ser2netInstalled = false;

// The pseudo-terminal's slave side, raw and without waits, as the server opens it.
int OpenRawLine(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// ENQ, NAK, the command frame, ACK with the answer, on a descriptor that reaches the device; the
// last ACK is the caller's. System calls only: a child forked from the bench runs it too.
bool FrameExchange(int fd, const char* frame, int size)
{
    char buffer[300];
    return ::write(fd, "\x05", 1) == 1 && ReadExactly(fd, buffer, 1) && buffer[0] == 0x15
        && ::write(fd, frame, size_t(size)) == size && ReadExactly(fd, buffer, 3) && buffer[0] == 0x06
        && ReadExactly(fd, buffer + 3, quint8(buffer[2]) + 1);
}

// ENQ, NAK, the command frame, ACK with the answer, ACK: what the server does at its best, on
// the pseudo-terminal itself or through a proxy that passes the bytes on. As the server does,
// the last ACK goes once the answer is in hand, before the next ENQ or the settling; the earlier
// baseline wrote it within the clock.
class TDirectLine {
public:
    // Takes the descriptor over.
    TDirectLine(TDevice device, int fd) : FDevice(device), FFd(fd) {}
    ~TDirectLine() { ::close(FFd); }
    TDirectLine(const TDirectLine&) = delete;
    TDirectLine& operator=(const TDirectLine&) = delete;

    bool Exchange()
    {
        const bool ok = WriteDueAck() && FrameExchange(FFd, FFrame.constData(), int(FFrame.size()));
        FAckDue = ok;
        return ok;
    }
    bool ExchangeAckedWithin() { return Exchange() && WriteDueAck(); }
    bool Settle() { return WriteDueAck() && FDevice.Settle(); }

private:
    bool WriteDueAck() { return !std::exchange(FAckDue, false) || ::write(FFd, "\x06", 1) == 1; }

    const TDevice FDevice;
    const QByteArray FFrame = fixtures::DeviceSimulator::Frame0(kStatus);
    int FFd;
    bool FAckDue = false;
};

class TInProcessClient {
public:
    explicit TInProcessClient(TDevice device) : FDevice(device)
    {
        FClient.Connect(1, QStringLiteral("bench"), QStringLiteral("pc"));
        FOpened = FClient.OpenPort(kInProcessCom, 6, 100) == 0;
    }

    bool Exchange()
    {
        int code = -1;
        benchmark::DoNotOptimize(FClient.SendData(1000, kStatusHex, code));
        return FOpened && code == 0;
    }
    bool Settle() const { return FDevice.Settle(); }

private:
    const TDevice FDevice;
    server::THubrik FClient;
    bool FOpened = false;
};

class TTcpClient {
public:
    explicit TTcpClient(TDevice device) : FDevice(device)
    {
        FDispatcher.Open();
        FClient = std::make_unique<DataBlockClient>(FDispatcher.BoundPort());
        FObject = FClient->Create(server::CLSID_Hubrik).Handle;
        FOpened
            = FClient->Invoke(FObject, server::DISPID_Connect, DataBlockClient::Method, {2, "bench", "pc"}).Value == 0
            && FClient->Invoke(FObject, server::DISPID_OpenPort, DataBlockClient::Method, {kTcpCom, 6, 100}).Value == 0;
    }
    ~TTcpClient() { FClient->Release(FObject); }

    bool Exchange()
    {
        const auto r = FClient->Invoke(
            FObject, server::DISPID_SendData, DataBlockClient::Method, {1000, kStatusHex, {QVariant(0), true}});
        return FOpened && r.Status == 0 && r.Out.count(2) && r.Out.at(2) == 0;
    }
    bool Settle() const { return FDevice.Settle(); }

private:
    const TDevice FDevice;
    server::TDcomFactory FFactory;
    server::TSocketDispatcher FDispatcher{0, 100, 8};
    std::unique_ptr<DataBlockClient> FClient;
    quint32 FObject = 0;
    bool FOpened = false;
};

// A TCP socket bound to a free loopback port, whose address it fills in.
int BoundLoopbackSocket(sockaddr_in& a)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return fd;
}

// A loopback TCP port nobody listens on at the moment.
int FreeLoopbackPort()
{
    sockaddr_in a;
    ::close(BoundLoopbackSocket(a));
    return ntohs(a.sin_port);
}

// A TCP connection to a listener on a free loopback port, both ends without Nagle's delay; the
// accepted end in served.
int ConnectedLoopbackPair(int& served)
{
    sockaddr_in a;
    const int listener = BoundLoopbackSocket(a);
    ::listen(listener, 1);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a);
    served = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ::setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return client;
}

// The hubrik program on a free port, with the device behind its COM port, and one client of it.
class TProgramClient {
public:
    explicit TProgramClient(TDevice device) : FDevice(device)
    {
        const int port = FreeLoopbackPort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProgram.setProcessEnvironment(environment);
        // Another build of the program from the environment, to compare two builds in turn.
        const QString other = qEnvironmentVariable("KKT_BENCH_HUBRIK");
        FProgram.start(other.isEmpty() ? QStringLiteral(HUBRIK_PROGRAM) : other, {QStringLiteral("/t%1").arg(port)});
        if (!FProgram.waitForStarted(10000))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!FClient || !FClient->Connected()) {
            if (std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            FClient = std::make_unique<DataBlockClient>(port);
        }
        FObject = FClient->Create(server::CLSID_Hubrik).Handle;
        FOpened
            = FClient->Invoke(FObject, server::DISPID_Connect, DataBlockClient::Method, {3, "bench", "pc"}).Value == 0
            && FClient->Invoke(FObject, server::DISPID_OpenPort, DataBlockClient::Method, {kProgramCom, 6, 100})
                       .Value
                == 0;
    }
    ~TProgramClient()
    {
        FClient.reset();
        FProgram.terminate();
        if (!FProgram.waitForFinished(10000))
            FProgram.kill();
        FProgram.waitForFinished(10000);
    }

    bool Exchange()
    {
        if (!FOpened)
            return false;
        const auto r = FClient->Invoke(
            FObject, server::DISPID_SendData, DataBlockClient::Method, {1000, kStatusHex, {QVariant(0), true}});
        return r.Status == 0 && r.Out.count(2) && r.Out.at(2) == 0;
    }
    bool Settle() const { return FDevice.Settle(); }

private:
    const TDevice FDevice;
    QProcess FProgram;
    std::unique_ptr<DataBlockClient> FClient;
    quint32 FObject = 0;
    bool FOpened = false;
};

// A block the size of a SendData call each way, answered by one that only echoes: in a process
// of its own, as the server is to its client, or, as the earlier baseline had it, a thread of
// this one.
class TLoopback {
public:
    explicit TLoopback(bool otherProcess)
    {
        FClient = ConnectedLoopbackPair(FServed);
        if (!otherProcess) {
            FEcho = std::thread([this] { Echo(FServed); });
            return;
        }
        // The child makes system calls only: the bench has threads by now.
        FEchoPid = ::fork();
        if (FEchoPid == 0) {
            ::close(FClient);
            Echo(FServed);
            ::_exit(0);
        }
        ::close(FServed);
        FServed = -1;
    }
    ~TLoopback()
    {
        ::shutdown(FClient, SHUT_RDWR);
        if (FEcho.joinable())
            FEcho.join();
        if (FEchoPid > 0)
            ::waitpid(FEchoPid, nullptr, 0);
        ::close(FClient);
        if (FServed >= 0)
            ::close(FServed);
    }

    bool Exchange()
    {
        char buffer[kSize] = {};
        return ::send(FClient, buffer, kSize, MSG_NOSIGNAL) == kSize && ReadExactly(FClient, buffer, kSize);
    }
    static bool Settle() { return true; }

private:
    static void Echo(int socket)
    {
        char buffer[64];
        for (;;) {
            const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
            if (n <= 0 || ::send(socket, buffer, size_t(n), MSG_NOSIGNAL) != n)
                return;
        }
    }

    static constexpr int kSize = 50;
    int FClient = -1;
    int FServed = -1;
    std::thread FEcho;
    pid_t FEchoPid = -1;
};

// The least a server process does: for each block of a SendData call's size from its client, the
// direct exchange with the device, a block of the program's reply size back, then the last ACK.
class TRelayClient {
public:
    explicit TRelayClient(TDevice device) : FDevice(device)
    {
        int served = -1;
        FClient = ConnectedLoopbackPair(served);
        const QByteArray frame = fixtures::DeviceSimulator::Frame0(kStatus);
        const int line = OpenRawLine(device.SlavePath());
        // The child makes system calls only: the bench has threads by now.
        FRelayPid = ::fork();
        if (FRelayPid == 0) {
            ::close(FClient);
            char block[kReplySize] = {};
            while (::recv(served, block, kCallSize, MSG_WAITALL) == kCallSize) {
                block[0] = FrameExchange(line, frame.constData(), int(frame.size())) ? 1 : 0;
                if (::send(served, block, kReplySize, MSG_NOSIGNAL) != kReplySize || ::write(line, "\x06", 1) != 1)
                    break;
            }
            ::_exit(0);
        }
        ::close(served);
        ::close(line);
    }
    ~TRelayClient()
    {
        ::shutdown(FClient, SHUT_RDWR);
        if (FRelayPid > 0)
            ::waitpid(FRelayPid, nullptr, 0);
        ::close(FClient);
    }
    TRelayClient(const TRelayClient&) = delete;
    TRelayClient& operator=(const TRelayClient&) = delete;

    bool Exchange()
    {
        char block[kReplySize] = {};
        return ::send(FClient, block, kCallSize, MSG_NOSIGNAL) == kCallSize && ReadExactly(FClient, block, kReplySize)
            && block[0] == 1;
    }
    bool Settle() const { return FDevice.Settle(); }

private:
    // The program's SendData call and its reply for the status command, in bytes.
    static constexpr int kCallSize = 50;
    static constexpr int kReplySize = 134;
    const TDevice FDevice;
    int FClient = -1;
    pid_t FRelayPid = -1;
};

// The ser2net program, where it is installed, serving the device's pseudo-terminal as raw TCP on
// a free loopback port, and the direct exchange made through it. It passes the device's bytes on
// as they come: its default wait for more of them would time its pause, not its path.
class TSer2NetClient {
public:
    explicit TSer2NetClient(TDevice device)
    {
        const QString program = Ser2NetProgram();
        if (program.isEmpty())
            return;
        const int port = FreeLoopbackPort();
        const QString config = QStringLiteral("connection: &bench\n"
                                              "  accepter: tcp(nodelay),127.0.0.1,%1\n"
                                              "  connector: serialdev,%2,9600n81,local\n"
                                              "  options:\n"
                                              "    chardelay: false\n")
                                   .arg(port)
                                   .arg(device.SlavePath());
        // In the foreground, without lock files or a pid file of the system's.
        FProgram.start(program,
            {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                FDir.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-Y"), config});
        if (!FProgram.waitForStarted(10000))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!FLine && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(port));
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
                FLine = std::make_unique<TDirectLine>(device, fd);
            else
                ::close(fd);
        }
    }
    ~TSer2NetClient()
    {
        FLine.reset();
        if (FProgram.state() == QProcess::NotRunning)
            return;
        FProgram.terminate();
        if (!FProgram.waitForFinished(10000))
            FProgram.kill();
        FProgram.waitForFinished(10000);
    }

    // The program on the path, else in the system folders; empty where it is not installed.
    static QString Ser2NetProgram()
    {
        const QString name = QStringLiteral("ser2net");
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty()
            ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")})
            : found;
    }
    bool Exchange() { return FLine && FLine->Exchange(); }
    bool Settle() { return FLine && FLine->Settle(); }

private:
    QTemporaryDir FDir;
    QProcess FProgram;
    std::unique_ptr<TDirectLine> FLine;
};

bool Repeated(int times, const std::function<bool()>& exchange)
{
    for (int i = 0; i < times; ++i)
        if (!exchange())
            return false;
    return true;
}

void BM_StatusRoundTrips(benchmark::State& state)
{
    TDirectLine direct({*deviceHost, DirectDevice}, OpenRawLine(deviceHost->SlavePath(DirectDevice)));
    TInProcessClient inProcess({*deviceHost, InProcessDevice});
    TTcpClient tcp({*deviceHost, TcpDevice});
    TProgramClient program({*deviceHost, ProgramDevice});
    TLoopback loopback(true);
    TLoopback loopbackInProcess(false);
    TRelayClient relay({*deviceHost, RelayDevice});
    TSer2NetClient ser2net({*deviceHost, Ser2NetDevice});
    struct TPath {
        std::string name;
        std::function<bool()> exchange;
        std::function<bool()> settle;
        int commands = 1;
    };
    constexpr int kBurst = 8;
    std::vector<TPath> paths = {
        {"direct", [&] { return direct.Exchange(); }, [&] { return direct.Settle(); }},
        {"inprocess", [&] { return inProcess.Exchange(); }, [&] { return inProcess.Settle(); }},
        {"tcp", [&] { return tcp.Exchange(); }, [&] { return tcp.Settle(); }},
        {"program", [&] { return program.Exchange(); }, [&] { return program.Settle(); }},
        {"direct_ack_timed", [&] { return direct.ExchangeAckedWithin(); }, [&] { return direct.Settle(); }},
        {"loopback", [&] { return loopback.Exchange(); }, [] { return TLoopback::Settle(); }},
        {"loopback_in_process", [&] { return loopbackInProcess.Exchange(); }, [] { return TLoopback::Settle(); }},
        {"direct_burst", [&] { return Repeated(kBurst, [&] { return direct.Exchange(); }); },
            [&] { return direct.Settle(); }, kBurst},
        {"program_burst", [&] { return Repeated(kBurst, [&] { return program.Exchange(); }); },
            [&] { return program.Settle(); }, kBurst},
        {"relay", [&] { return relay.Exchange(); }, [&] { return relay.Settle(); }},
    };
    if (ser2netInstalled)
        paths.push_back({"ser2net", [&] { return ser2net.Exchange(); }, [&] { return ser2net.Settle(); }});
    std::map<std::string, std::vector<double>> us;
    // Each iteration starts one path further on, so that no path always follows the same one.
    size_t first = 0;
    for (auto _ : state) {
        first = (first + 1) % paths.size();
        for (size_t i = 0; i < paths.size(); ++i) {
            const TPath& path = paths[(first + i) % paths.size()];
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            const auto start = std::chrono::steady_clock::now();
            const bool ok = path.exchange();
            us[path.name].push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count()
                / path.commands);
            if (!ok || !path.settle()) {
                state.SkipWithError((path.name + " exchange failed").c_str());
                return;
            }
        }
    }
    for (auto& [name, times] : us) {
        std::sort(times.begin(), times.end());
        state.counters[name + "_median_us"] = times[times.size() / 2];
        state.counters[name + "_p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    const double goal = 1.15 * state.counters["direct_median_us"] + state.counters["loopback_median_us"];
    state.counters["goal_us"] = goal;
    state.counters["program_ratio"] = state.counters["program_median_us"] / goal;
    // The goal as the earlier baselines put it, for comparison.
    const double oldGoal
        = 1.15 * state.counters["direct_ack_timed_median_us"] + state.counters["loopback_in_process_median_us"];
    state.counters["goal_old_us"] = oldGoal;
    state.counters["program_ratio_old"] = state.counters["program_median_us"] / oldGoal;
    state.counters["program_vs_direct"] = state.counters["program_median_us"] / state.counters["direct_median_us"];
    // The bare relay against the same goal: what the program's path costs at the least.
    state.counters["relay_ratio"] = state.counters["relay_median_us"] / goal;
    state.counters["program_vs_relay"] = state.counters["program_median_us"] / state.counters["relay_median_us"];
    if (ser2netInstalled)
        state.counters["ser2net_vs_program"]
            = state.counters["ser2net_median_us"] / state.counters["program_median_us"];
}
BENCHMARK(BM_StatusRoundTrips)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // The port map lives in the settings store; keep the user's own out of reach.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    const TDeviceHost devices(DeviceComNumbers);
    deviceHost = &devices;
    ser2netInstalled = !TSer2NetClient::Ser2NetProgram().isEmpty();
    if (!ser2netInstalled)
        std::fprintf(stderr, "ser2net is not installed: its path is skipped\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
