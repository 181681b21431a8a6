/*
 * Turns each driver call into a result: Run picks the handler for a method index from Commands(),
 * or a code the test interface plans, then records the result and the exchange bytes in the
 * properties. Handlers reach the model through OnDevice, which connects on demand, finds the
 * device in the shared TDeviceSet, checks the port lock and the password, and commits the device
 * state. Written reacts to property writes, and a changed connection setting drops the link so the
 * next device command reconnects.
 */
#include "emulator/VirtualKKT.h"

#include "common/BinUtils.h"
#include "emulator/DeviceErrors.h"
#include "emulator/DeviceSet.h"
#include "emulator/EmulatorTestInterface.h"
#include "emulator/VirtualDevice.h"

#include <chrono>
#include <thread>

namespace emulator {

namespace {

QString MethodName(int method) { return QString::fromLatin1(driver::ZelvikMethods()[method].Name); }

} // namespace

TVirtualKKT::TVirtualKKT() = default;

TVirtualKKT::~TVirtualKKT() { TDeviceSet::Instance().UnlockAll(this); }

bool TVirtualKKT::Models(const QString& method)
{
    // The position of the matching dispatch id indexes Commands() as well, so both tables share
    // one order; a null handler there, or no matching entry at all, means the method is not
    // modelled.
    const int dispId = driver::ZelvikDispIdOfName(method);
    const auto methods = driver::ZelvikMethods();
    for (size_t i = 0; i < methods.size(); ++i)
        if (methods[i].DispId == dispId)
            return Commands()[i].Handler != nullptr;
    return false;
}

void TVirtualKKT::SetResult(int code)
{
    FValues.ResultCode = code;
    FValues.ResultCodeDescription = ErrorText(code);
}

int TVirtualKKT::Run(int method)
{
    std::lock_guard guard(FLock);
    auto& test = TEmulatorTestInterface::Instance();
    const TCommand& command = Commands()[method];
    std::optional<int> scripted;
    std::shared_ptr<const TPropertyValues> seen;
    // With the test interface active, the planned latency is slept while FLock is held, so other
    // calls on this instance wait; a nonzero planned code replaces the handler entirely, while a
    // planned 0 lets the handler run.
    if (test.Active()) {
        const auto plan = test.PlanCall(MethodName(method));
        if (plan.LatencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.LatencyMs));
        scripted = plan.Code;
        if (test.LogEnabled())
            seen = std::make_shared<const TPropertyValues>(FValues);
    }
    // Restored afterwards so a nested Run leaves the outer method in place for OnDevice's password
    // choice.
    const int previous = FCalledMethod;
    FCalledMethod = method;
    int code = Err::NotSupported;
    if (scripted && *scripted != 0)
        code = *scripted;
    else if (command.Handler)
        code = (this->*command.Handler)();
    FCalledMethod = previous;
    SetResult(code);
    // ECRInput is the command bytes plus the password in four bytes; ECROutput is the command
    // bytes plus the result's low byte, so 0x1A3 gives 0xA3, and it stays empty when nothing
    // answered.
    if (command.Code.isEmpty()) {
        FValues.ECRInput.clear();
        FValues.ECROutput.clear();
    } else {
        FValues.ECRInput = StrToHex(command.Code + IntToBin(FValues.Password, 4));
        FValues.ECROutput = code == Err::NoConnection || code == Err::PortBusy
                                ? QString()
                                : StrToHex(command.Code + QByteArray(1, char(code & 0xFF)));
    }
    // FWritten empties only here, so it holds the property writes since the last logged call.
    if (seen) {
        test.LogCall(TCallRecord{MethodName(method), code, FWritten, seen});
        FWritten.clear();
    }
    return code;
}

void TVirtualKKT::Written(int property, bool changed)
{
    if (TEmulatorTestInterface::Instance().LogEnabled())
        FWritten.append(TPropertyValues::NameOf(property));
    switch (property) {
    // Runs on every write, even of an unchanged value.
    case P_Connected:
        Run(FValues.Connected ? M_Connect : M_Disconnect);
        break;
    case P_ComNumber:
    case P_ConnectionType:
    case P_TCPPort:
    case P_IPAddress:
    case P_ComputerName:
    case P_UseIPAddress:
        // The next device command reconnects through OnDevice with the new settings.
        if (changed && FConnected)
            DropConnection();
        break;
    case P_ValueOfFieldInteger:
        FIntegerWrittenLast = true;
        break;
    case P_ValueOfFieldString:
        FIntegerWrittenLast = false;
        break;
    default:
        break;
    }
}

QString TVirtualKKT::PortKey() const
{
    // Lowercasing makes one key per host, e.g. Kkt.Local at port 7778 gives TCP:kkt.local:7778;
    // serial port 3 gives COM3.
    if (FValues.ByTcp())
        return QStringLiteral("TCP:%1:%2").arg(FValues.TcpHost().toLower()).arg(FValues.TCPPort);
    return QStringLiteral("COM%1").arg(FValues.ComNumber);
}

namespace {

// Whether the device answers where the properties point: a serial port at the given rate, or a
// TCP address.
bool Answers(TVirtualDevice& device, const TPropertyValues& values, int baudCode)
{
    std::lock_guard guard(device.Lock());
    return values.ByTcp() ? device.AnswersTcp(values.TcpHost(), values.TCPPort)
                          : device.AnswersAt(values.ComNumber, baudCode);
}

} // namespace

int TVirtualKKT::ConnectNow()
{
    auto& set = TDeviceSet::Instance();
    const std::shared_ptr<TVirtualDevice> device = FValues.ByTcp() ? set.FindTcp(FValues.TcpHost(), FValues.TCPPort)
                                                                   : set.FindSerial(FValues.ComNumber);
    const QString port = PortKey();
    // Checked first, so a port locked by another instance reports PortBusy even with no device
    // there.
    if (set.LockedByOther(port, this))
        return Err::PortBusy;
    // A port with no device, or a device at another rate, stays silent.
    if (!device || !Answers(*device, FValues, FValues.BaudRate))
        return Err::NoConnection;
    // Both flags are set directly, not through Written, so no Connect run follows.
    FConnected = true;
    FValues.Connected = true;
    {
        std::lock_guard guard(device->Lock());
        FDeviceId = device->Config().Id;
    }
    FConnectedPort = port;
    FConnectedBaud = FValues.BaudRate;
    return Err::Ok;
}

void TVirtualKKT::DropConnection()
{
    FConnected = false;
    FValues.Connected = false;
    FDeviceId = 0;
    FConnectedPort.clear();
}

int TVirtualKKT::OnDevice(TAccess access, const std::function<int(TVirtualDevice&)>& command)
{
    if (!FConnected)
        if (int code = ConnectNow())
            return code;
    auto& set = TDeviceSet::Instance();
    // Looked up by id on each command, so a device gone from the set drops the link.
    auto device = set.Device(FDeviceId);
    // The open port keeps its rate until the next connection, whatever BaudRate says meanwhile.
    if (!device || !Answers(*device, FValues, FConnectedBaud)) {
        DropConnection();
        return Err::NoConnection;
    }
    // Checked on every command, as another instance may lock the port after this one connected.
    if (set.LockedByOther(FConnectedPort, this))
        return Err::PortBusy;
    std::lock_guard guard(device->Lock());
    if (access != TAccess::None) {
        // SysAdminCancelCheck is checked against SysAdminPassword, every other method against
        // Password.
        const int password = FCalledMethod == M_SysAdminCancelCheck ? FValues.SysAdminPassword : FValues.Password;
        int operatorNumber = 0;
        if (int code = device->CheckPassword(password, access == TAccess::Administrator, operatorNumber))
            return code;
        FValues.OperatorNumber = operatorNumber;
    }
    const int code = command(*device);
    // Runs whatever code the command returned.
    device->NoteMode();
    set.Commit(*device);
    return code;
}

driver::types::WideString TVirtualKKT::GetPortNames()
{
    std::lock_guard guard(FLock);
    // Ports 1 and 3 give COM1,COM3; no ports give an empty string.
    QStringList names;
    for (int port : TDeviceSet::Instance().SerialPorts())
        names.append(QStringLiteral("COM%1").arg(port));
    SetResult(Err::Ok);
    return names.join(QLatin1Char(','));
}

driver::types::WordBool TVirtualKKT::MethodSupported()
{
    std::lock_guard guard(FLock);
    SetResult(Err::Ok);
    return Models(FValues.MethodName);
}

driver::types::WordBool TVirtualKKT::PropertySupported()
{
    std::lock_guard guard(FLock);
    SetResult(Err::Ok);
    return driver::FindZelvikProperty(driver::ZelvikDispIdOfName(FValues.PropertyName)) != nullptr;
}

void TVirtualKKT::SetIsString(driver::types::WordBool Value)
{
    std::lock_guard guard(FLock);
    // These four field setters write the store directly, skipping Written, so the call log never
    // lists them.
    FValues.FieldType = Value;
}

void TVirtualKKT::SetFieldSize(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FValues.FieldSize = Value;
}

void TVirtualKKT::SetFieldMinValue(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FValues.MINValueOfField = Value;
}

void TVirtualKKT::SetFieldMaxValue(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FValues.MAXValueOfField = Value;
}

} // namespace emulator
