/*
 * Connects one driver client to a virtual device and runs its commands. Local commands go through
 * OnDevice or QueryDevice. These connect on demand and refuse a port locked by another context.
 * Then, under the device's lock, they check that the device still answers at the connected place
 * and rate, and check the password. While a server client is on and no COM is pinned, device
 * commands are instead forwarded through RunOnServedDevice. Port locks live in the shared device
 * set, keyed by PortKey.
 */
#include "emulator/commands/CommandContext.h"

#include "common/BinUtils.h"
#include "common/FileUtils.h"
#include "common/LangUtils.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/commands/LinkedDevice.h"
#include "emulator/commands/PropertyRecords.h"
#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/DocumentHolder.h"
#include "emulator/model/ModelParams.h"
#include "emulator/model/VirtualDevice.h"

#include <QDir>
#include <QFileDevice>

namespace emulator {

namespace {

// Whether the device answers where the properties point: a serial port at the given rate, or a
// TCP address.
bool AnswersLocked(const TVirtualDevice& device, const TPropertyValues& values, int baudCode)
{
    return values.ByTcp() ? device.AnswersTcp(values.TcpHost(), values.TCPPort)
                          : device.AnswersAt(values.ComNumber, baudCode);
}

} // namespace

// A pinned COM number overrides the properties and is checked without a baud rate.
bool TCommandContext::Reaches(const TVirtualDevice& device, int baudCode) const
{
    return FPinnedCom ? device.AnswersSerial(FPinnedCom) : AnswersLocked(device, Values, baudCode);
}

// Each context gets its own document holder. It is handed to every device run and query and
// released in the destructor.
TCommandContext::TCommandContext() : FHolder(NewDocumentHolder()) {}

TCommandContext::~TCommandContext()
{
    // Drops every port lock this context holds, so other contexts are not left shut out.
    TDeviceSet::Instance().UnlockAll(this);
    ReleaseDocumentHolder(FHolder);
}

// The key names the port for locking. For example, host "Host" on port 7778 gives "TCP:host:7778",
// so hosts differing only in case share one lock, and COM 3 gives "COM3".
QString TCommandContext::PortKey() const
{
    if (FPinnedCom)
        return QStringLiteral("COM%1").arg(FPinnedCom);
    if (Values.ByTcp())
        return QStringLiteral("TCP:%1:%2").arg(Values.TcpHost().toLower()).arg(Values.TCPPort);
    return QStringLiteral("COM%1").arg(Values.ComNumber);
}

int TCommandContext::FileError(const QFileDevice& file)
{
    // With no name there is no file to name, and the platform's reason would be in English.
    FileFailure = file.fileName().isEmpty()
        ? GetRes("не указано имя файла")
        : QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
    return Err::FileError;
}

int TCommandContext::FileTooLarge(const QFileDevice& file, qint64 maxBytes)
{
    FileFailure = FileTooLargeMessage(QDir::toNativeSeparators(file.fileName()), file.size(), maxBytes);
    return Err::FileError;
}

// Names the place a connection was tried. Server members get the server address; while a server
// client is on, the COM port on that server; otherwise the port key.
QString TCommandContext::PlaceTried(bool serverMember) const
{
    const TServerClient& server = State<TServerClient>();
    if (serverMember)
        return QStringLiteral("сервер %1").arg(server.Address());
    if (server.On())
        return QStringLiteral("COM%1 на сервере %2").arg(Values.ComNumber).arg(server.Address());
    return PortKey();
}

int TCommandContext::ConnectNow()
{
    auto& set = TDeviceSet::Instance();
    const std::shared_ptr<TVirtualDevice> device = FPinnedCom ? set.FindSerial(FPinnedCom)
        : Values.ByTcp()                                      ? set.FindTcp(Values.TcpHost(), Values.TCPPort)
                                                              : set.FindSerial(Values.ComNumber);
    const QString port = PortKey();
    // The busy check comes before the missing-device check, so a port locked by another context
    // reports PortBusy even when no device sits there.
    if (set.LockedByOther(port, this))
        return Err::PortBusy;
    if (!device)
        return Err::NoConnection;
    {
        std::lock_guard guard(device->Lock());
        // Unless a COM is pinned, the rate checked here is the one in the properties now. That
        // rate is kept in FConnectedBaud for Admit's later checks.
        if (!Reaches(*device, Values.BaudRate))
            return Err::NoConnection;
    }
    FConnected = true;
    Values.Connected = true;
    {
        std::lock_guard guard(device->Lock());
        FDeviceId = device->Config().Id;
        // A driver learns what it talks to as it connects.
        ShowDeviceMetrics(*device);
    }
    FConnectedPort = port;
    FConnectedBaud = Values.BaudRate;
    return Err::Ok;
}

void TCommandContext::ShowDeviceMetrics(const TVirtualDevice& device)
{
    // These are fixed identity values. Only the model parameter count varies, with the device's
    // table layout.
    Values.UMajorType = 0;
    Values.UMinorType = 1;
    Values.UMajorProtocolVersion = 1;
    Values.UMinorProtocolVersion = 2;
    Values.UModel = Model::ModelId;
    Values.UCodePage = 0;
    Values.UCodePageText = QStringLiteral("Русский");
    Values.UDescription = TVirtualDevice::Description();
    Values.ModelParamCount = int(ModelParams(device.Config().AltTableLayout).size());
}

// Leaves FConnectedBaud and any port lock as they are; the next ConnectNow resets the rate.
void TCommandContext::DropConnection()
{
    FConnected = false;
    Values.Connected = false;
    FDeviceId = 0;
    FConnectedPort.clear();
}

void TCommandContext::ShowServer()
{
    const TServerClient& server = State<TServerClient>();
    Values.ServerConnected = server.Connected();
    Values.ServerVersion = server.Version();
    if (!server.Connected())
        Values.PortLocked = false; // the server dropped this client's locks with its connection
}

// Commands go to the server only while its client is on and no COM is pinned.
bool TCommandContext::Served() const
{
    return State<TServerClient>().On() && !FPinnedCom;
}

int TCommandContext::LockPort()
{
    const QString port = PortKey();
    // The new port is locked before the old one is released, so a failed lock keeps the old one
    // held.
    if (!TDeviceSet::Instance().LockPort(port, this))
        return Err::PortBusy;
    if (!FLockedPort.isEmpty() && FLockedPort != port)
        TDeviceSet::Instance().UnlockPort(FLockedPort, this);
    FLockedPort = port;
    return Err::Ok;
}

int TCommandContext::UnlockPort()
{
    // With no lock recorded, the current port key is unlocked anyway.
    TDeviceSet::Instance().UnlockPort(FLockedPort.isEmpty() ? PortKey() : FLockedPort, this);
    FLockedPort.clear();
    return Err::Ok;
}

int TCommandContext::RunOnServedDevice(const QByteArray& code, QByteArray& sent, QByteArray& answer)
{
    const int result = RunOnLinkedDevice(*this, code, ServerLink(*this), sent, answer);
    // A lost connection is dropped, and a busy port leaves the connection state untouched. Any
    // other result, failures included, counts as connected.
    if (result == Err::NoConnection)
        DropConnection();
    else if (result != Err::PortBusy)
        Values.Connected = true;
    ShowServer();
    return result;
}

int TCommandContext::RunDeviceCommand(int method)
{
    const TCommand& command = CommandOf(method);
    if (!command.Device)
        return Err::NotSupported;
    if (!Served()) {
        // Locally, the exchange is recorded around the handler so ShowExchange can later rebuild
        // its bytes.
        BeginExchange(command.Code);
        const int code = command.Device(*this);
        EndExchange(code);
        return code;
    }
    QByteArray sent, answer;
    const int code = RunOnServedDevice(command.Code, sent, answer);
    ShowServedExchange(sent, answer);
    return code;
}

void TCommandContext::BeginExchange(const QByteArray& code) { FExchange.emplace(code, WrittenLast(), Values); }

void TCommandContext::EndExchange(int result)
{
    if (!FExchange)
        return;
    FExchange->Result = result;
    // When the device was never reached there is no answer state, so ShowExchange will leave the
    // output empty.
    if (result != Err::NoConnection && result != Err::PortBusy)
        FExchange->After = Values;
}

void TCommandContext::ShowServedExchange(const QByteArray& sent, const QByteArray& answer)
{
    FExchange.reset();
    Values.ECRInput = StrToHex(sent);
    Values.ECROutput = StrToHex(answer);
}

void TCommandContext::ClearExchange()
{
    FExchange.reset();
    Values.ECRInput.clear();
    Values.ECROutput.clear();
}

void TCommandContext::ShowExchange()
{
    if (!FExchange)
        return;
    const TLocalExchange& exchange = *FExchange;
    // Re-encodes the request from the snapshot taken before the run and the answer from the state
    // after it. The record is used once and then cleared.
    Values.ECRInput = StrToHex(
        EncodeCommand(exchange.Code, exchange.Before.Password, CommandRecords(exchange.Before, exchange.WrittenLast)));
    Values.ECROutput = exchange.After
        ? StrToHex(EncodeAnswer(exchange.Code, exchange.Result, {}, *exchange.After, exchange.Before))
        : QString();
    FExchange.reset();
}

int TCommandContext::OnDevice(TAccess access, const std::function<int(TVirtualDevice&)>& command)
{
    return OnConnected([&](TDeviceSet& set, TVirtualDevice& device, bool& silent) {
        return set.Run(
            device,
            [&](TVirtualDevice& d) {
                if (const int refused = Admit(d, access, silent))
                    return refused;
                const int result = command(d);
                // An overflowing register is named in FullRegister for the caller.
                if (result == Err::RegisterOverflow)
                    FullRegister = d.FullRegister();
                // Mode is noted after every admitted command, whatever its result; refused
                // commands return before this.
                d.NoteMode();
                return result;
            },
            FHolder);
    });
}

int TCommandContext::QueryDevice(TAccess access, const std::function<int(const TVirtualDevice&)>& query)
{
    return OnConnected([&](TDeviceSet& set, TVirtualDevice& device, bool& silent) {
        // Runs the same checks as OnDevice, but the query sees the device read-only and neither
        // notes the mode nor records register overflow.
        return set.Query(
            device,
            [&](const TVirtualDevice& d) {
                if (const int refused = Admit(d, access, silent))
                    return refused;
                return query(d);
            },
            FHolder);
    });
}

int TCommandContext::Admit(const TVirtualDevice& device, TAccess access, bool& silent)
{
    // The open port keeps its rate until the next connection, whatever BaudRate says meanwhile.
    if (!Reaches(device, FConnectedBaud)) {
        silent = true;
        return Err::NoConnection;
    }
    if (access != TAccess::None) {
        // Only system-administrator access uses SysAdminPassword. The flag is true for every
        // access but Operator, and the operator number CheckPassword reports is shown in
        // OperatorNumber.
        const int password = access == TAccess::SystemAdministrator ? Values.SysAdminPassword : Values.Password;
        int operatorNumber = 0;
        if (int refused = device.CheckPassword(password, access != TAccess::Operator, operatorNumber))
            return refused;
        Values.OperatorNumber = operatorNumber;
    }
    return Err::Ok;
}

int TCommandContext::OnConnected(const std::function<int(TDeviceSet&, TVirtualDevice&, bool&)>& run)
{
    // Through a server the device is reached only by device commands (RunDeviceCommand).
    if (Served())
        return Err::NotSupported;
    if (!FConnected)
        if (int code = ConnectNow())
            return code;
    auto& set = TDeviceSet::Instance();
    auto device = set.Device(FDeviceId);
    // The device may have left the set since connecting, so the stale connection is dropped.
    if (!device) {
        DropConnection();
        return Err::NoConnection;
    }
    // Another context may have locked the port since this one connected.
    if (set.LockedByOther(FConnectedPort, this))
        return Err::PortBusy;
    std::lock_guard guard(device->Lock());
    bool silent = false;
    const int code = run(set, *device, silent);
    // Silent means Admit found the device no longer answering at the connected place. Either way
    // the connection is dropped, so the next call reconnects.
    if (silent || code == Err::NoConnection)
        DropConnection();
    return code;
}

} // namespace emulator
