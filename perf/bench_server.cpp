// One status command round trip through the server object over the simulated device, against
// the same protocol-0 exchange written by hand on the pseudo-terminal. The difference is what
// the server adds per command (target: under 0.2 ms).
#include "server/oleMain.h"
#include "tests/fixtures/DeviceSimulator.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kCom = 61;
const QByteArray kStatus("\x11\x1E\x00\x00\x00", 5);

void BM_HubrikSendData(benchmark::State& state)
{
    fixtures::DeviceSimulator device;
    device.MapTo(kCom);
    server::THubrik client;
    client.Connect(1, QStringLiteral("bench"), QStringLiteral("pc"));
    if (client.OpenPort(kCom, 6, 100) != 0) {
        state.SkipWithError("port did not open");
        return;
    }
    const QString command = QString::fromLatin1(kStatus.toHex());
    for (auto _ : state) {
        int code = -1;
        benchmark::DoNotOptimize(client.SendData(1000, command, code));
        if (code != 0) {
            state.SkipWithError("command failed");
            break;
        }
    }
}
BENCHMARK(BM_HubrikSendData)->Unit(benchmark::kMicrosecond);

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

void BM_DirectExchange(benchmark::State& state)
{
    fixtures::DeviceSimulator device;
    int fd = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const QByteArray frame = fixtures::DeviceSimulator::Frame0(kStatus);
    char buffer[300];
    for (auto _ : state) {
        bool ok = ::write(fd, "\x05", 1) == 1 && ReadExactly(fd, buffer, 1) && buffer[0] == 0x15 &&
                  ::write(fd, frame.constData(), size_t(frame.size())) == frame.size() &&
                  ReadExactly(fd, buffer, 3) && buffer[0] == 0x06 &&
                  ReadExactly(fd, buffer + 3, quint8(buffer[2]) + 1) && ::write(fd, "\x06", 1) == 1;
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_DirectExchange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The port map lives in the settings store; keep the user's own out of reach.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
