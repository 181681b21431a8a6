// The virtual KKT as a serial device: a pseudo-terminal named in the port map under a COM number,
// speaking frame protocol 0 until SIGINT, SIGTERM or SIGHUP.
#include "common/LangUtils.h"
#include "emulator/frontends/DeviceFrontEnd.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/frontends/PseudoTerminal.h"
#include "emulator/frontends/SerialDevice.h"
#include "emulator/device/PortClaim.h"
#include "platform/PortMap.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

constexpr int UsageExitCode = 2;

std::atomic<bool> Stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) { Stop = true; }

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// The COM number of the arguments; -1 when they are not a number a device can have.
int ComNumberOf(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return 1;
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,5}$"));
    if (arguments.size() > 1 || !number.match(arguments.first()).hasMatch())
        return -1;
    const int comNumber = arguments.first().toInt();
    return comNumber <= platform::MaxComNumber ? comNumber : -1;
}

bool AsksForHelp(const QStringList& arguments)
{
    return arguments.size() == 1
        && (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h"));
}

QString Usage()
{
    return QStringLiteral("usage: lumeqdev [COM number, 1 to %1; 1 by default]\n"
                          "Serves the virtual KKT's device of that COM port as a serial device on a "
                          "pseudo-terminal until Ctrl+C.")
        .arg(platform::MaxComNumber);
}

void Print(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Whether the device reads whole from the store.
bool SoundDevice(emulator::TDeviceSet& devices, emulator::TVirtualDevice& device)
{
    std::lock_guard guard(device.Lock());
    return devices.Synced(device) == 0;
}

// The test bench's button that opens the properties dialog, in the language of its interface.
QString BenchPropertiesCaption()
{
    InitTranslation(QStringLiteral("LumeqTst"));
    return GetRes("Настройка свойств");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lumeqdev"));
    const QStringList arguments = app.arguments().mid(1);
    if (AsksForHelp(arguments)) {
        Print(stdout, Usage());
        return 0;
    }
    const int comNumber = ComNumberOf(arguments);
    if (comNumber < 0) {
        Print(stderr, Usage());
        return UsageExitCode;
    }
    // Without a device at that port every command would answer no connection: say why at once.
    auto& devices = emulator::TDeviceSet::Instance();
    const QString error = devices.StoreError();
    if (!devices.OpenFailure().isEmpty()) {
        Print(stderr, error);
        return 1;
    }
    // Another device of the store damaged leaves this one to serve: the damage is named.
    if (!error.isEmpty()) {
        const auto device = devices.FindSerial(comNumber);
        if (device && SoundDevice(devices, *device)) {
            Print(stderr, error);
        } else {
            Print(stderr, device ? devices.LastFailure() : error);
            return 1;
        }
    }
    if (!devices.SerialPorts().contains(comNumber)) {
        Print(stderr,
            QStringLiteral("The virtual KKT has no device at COM%1: add one in its properties dialog, the button "
                           "\"%2\" of the test bench (lumeqtst), give it COM port %1 and start again")
                .arg(comNumber)
                .arg(BenchPropertiesCaption()));
        return 1;
    }
    CatchStopSignals();
    try {
        emulator::TPseudoTerminal pty;
        lumeqdev::TPortClaim claim(comNumber, pty.SlavePath());
        Print(stdout, QStringLiteral("Serving COM%1 on %2").arg(comNumber).arg(pty.SlavePath()));
        emulator::TDeviceFrontEnd frontEnd(comNumber);
        emulator::TSerialLine line(pty.Master(), Stop);
        emulator::TSerialDevice device(line, [&](const QByteArray& command) {
            try {
                return frontEnd.Answer(command);
            } catch (const std::exception& e) {
                Print(stderr, QString::fromUtf8(e.what()));
                return QByteArray();
            }
        });
        device.Serve();
        return 0;
    } catch (const std::exception& e) {
        Print(stderr, QString::fromUtf8(e.what()));
        return 1;
    }
}
