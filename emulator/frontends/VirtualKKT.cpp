/*
 * Implements the driver interface IZelvik50 in process on the emulator's command table. Each
 * accessor and method shown takes one recursive mutex. Plain methods go through Run. Run lets the
 * test interface delay or script a result. It forwards the command to a served device while the
 * server client is on, and otherwise runs its handler on the shared TCommandContext. SetResult
 * fills ResultCode and a description that names a cause taken from the device set or the context.
 * Property writes go through Written, which keeps paired properties in step and runs Connect or
 * Disconnect when Connected is set.
 */
#include "emulator/frontends/VirtualKKT.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/CommandContext.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/commands/CommandValues.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/FirmwareUpdate.h"

#include <QStringList>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace emulator {

namespace {

QString MethodName(int method) { return QString::fromLatin1(driver::FindZelvikMethod(method)->Name); }

// The members that talk to the KKT server itself, not to a port behind it.
bool IsServerMember(int method)
{
    return method == M_ServerConnect || method == M_AdminUnlockPort || method == M_AdminUnlockPorts;
}

class TVirtualKKT : public driver::IZelvik50 {
public:
    TVirtualKKT();
    ~TVirtualKKT() override;

// Each plain method of methods.def becomes a call of Run with its M_ constant; methods with a
// value in or out are only declared here.
#define ZELVIK_METHOD(Name, DispId) \
    driver::types::Integer Name() override { return Run(M_##Name); }
#define ZELVIK_METHOD_IN(Name, DispId, Type) void Name(driver::types::In<driver::types::Type> Value) override;
#define ZELVIK_METHOD_OUT(Name, DispId, Type) driver::types::Type Name() override;
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

// A write notes whether the value differed before it stores the value, so Written drops a
// connection only on a real change.
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                             \
    driver::types::Type Get_##Name() override                              \
    {                                                                      \
        std::lock_guard guard(FLock);                                      \
        return FContext.Values.Name;                                       \
    }                                                                      \
    void Set_##Name(driver::types::In<driver::types::Type> Value) override \
    {                                                                      \
        std::lock_guard guard(FLock);                                      \
        const bool changed = !(FContext.Values.Name == Value);             \
        FContext.Values.Name = Value;                                      \
        Written(P_##Name, changed);                                        \
    }
// Reading ECRInput or ECROutput, or the two firmware status properties, refreshes them from the
// context first, so they show the state at the moment of reading.
#define ZELVIK_PROPERTY_RO(Name, DispId, Type)                                                         \
    driver::types::Type Get_##Name() override                                                          \
    {                                                                                                  \
        std::lock_guard guard(FLock);                                                                  \
        if constexpr (P_##Name == P_ECRInput || P_##Name == P_ECROutput)                               \
            FContext.ShowExchange();                                                                   \
        if constexpr (P_##Name == P_UpdateFirmwareStatus || P_##Name == P_UpdateFirmwareStatusMessage) \
            ShowFirmwareUpdate();                                                                      \
        return FContext.Values.Name;                                                                   \
    }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

private:
    int Run(int method);
    // method: the member that ran, -1 for none (what a failed exchange names depends on it).
    void SetResult(int code, int method = -1);
    void Written(int property, bool changed);
    // The firmware update's progress in its status properties, as it stands when they are read.
    void ShowFirmwareUpdate();

    // Recursive because a write of Connected reaches Run through Written while the lock is already
    // held.
    std::recursive_mutex FLock;
    TCommandContext FContext;
    QStringList FWritten;
};

} // namespace

TVirtualKKT::TVirtualKKT() = default;

TVirtualKKT::~TVirtualKKT() = default;

std::shared_ptr<platform::IDispatchObject> NewVirtualKKT() { return std::make_shared<TVirtualKKT>(); }

bool VirtualKKTModels(const QString& method)
{
    // A method counts as modelled only when the driver knows its name and the command table gives
    // it a handler.
    const int dispId = driver::ZelvikDispIdOfName(method);
    return driver::FindZelvikMethod(dispId) && CommandOf(dispId).Handler != nullptr;
}

void TVirtualKKT::SetResult(int code, int method)
{
    FContext.Values.ResultCode = code;
    // A store that cannot be used answers no connection: the text names why, as it does for a
    // command the store did not take; with the store in order it names the place tried.
    auto& set = TDeviceSet::Instance();
    QString cause;
    // For a store failure, the last failed command's cause is preferred, then the store's own
    // error.
    if (code == Err::StoreFailed) {
        cause = set.LastFailure();
        if (cause.isEmpty())
            cause = set.StoreError();
    } else if (code == Err::NoConnection) {
        cause = set.OpenFailure();
        if (cause.isEmpty())
            cause = FContext.PlaceTried(IsServerMember(method));
    } else if (code == Err::FileError) {
        cause = FContext.FileFailure;
    } else if (code == Err::RegisterOverflow) {
        cause = FContext.FullRegister;
    }
    // For example, a cause "X" gives ErrorText(code) + ": X"; with no cause the text stands alone.
    FContext.Values.ResultCodeDescription = cause.isEmpty() ? ErrorText(code) : ErrorText(code) + ": " + cause;
}

int TVirtualKKT::Run(int method)
{
    std::lock_guard guard(FLock);
    auto& test = TEmulatorTestInterface::Instance();
    TPropertyValues& values = FContext.Values;
    const TCommand& command = CommandOf(method);
    std::optional<int> scripted;
    std::optional<int> lostAnswer;
    std::shared_ptr<const TPropertyValues> seen;
    // When active, the test interface can delay the call, script its code, and replace the code
    // afterwards with a lost-answer code. It can also log the call with a snapshot of the values
    // taken before the call ran.
    if (test.Active()) {
        const auto plan = test.PlanCall(MethodName(method));
        if (plan.LatencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.LatencyMs));
        scripted = plan.Code;
        lostAnswer = plan.LostAnswer;
        if (test.LogEnabled()) {
            FContext.ShowExchange();
            seen = std::make_shared<const TPropertyValues>(values);
        }
    }
    int code = Err::NotSupported;
    // A device command with a handler and a code is forwarded while the server client is on,
    // unless a nonzero code is scripted; a scripted 0 still forwards.
    if (command.Handler && !command.OnDriverSide() && !command.Code.isEmpty() && FContext.State<TServerClient>().On()
        && !(scripted && *scripted != 0)) {
        QByteArray sent, answer;
        code = FContext.RunOnServedDevice(command.Code, sent, answer);
        SetResult(code, method);
        FContext.ShowServedExchange(sent, answer);
    } else {
        // A device command is shown as the device would get it and answer it; the driver's own
        // work shows the last device command it ran, if any.
        const bool deviceCommand = !command.OnDriverSide() && !command.Code.isEmpty();
        if (deviceCommand)
            FContext.BeginExchange(command.Code);
        else
            FContext.ClearExchange();
        // A nonzero scripted code stands in place of the handler, which then does not run. Without
        // a handler, the code stays NotSupported.
        if (scripted && *scripted != 0)
            code = *scripted;
        else if (command.Handler)
            code = command.Handler(FContext);
        SetResult(code, method);
        if (deviceCommand)
            FContext.EndExchange(code);
    }
    // The command has already run and its effects stand, but the caller sees the lost-answer code.
    if (lostAnswer) {
        code = *lostAnswer;
        SetResult(code, method);
    }
    // FWritten collects the properties written since the last logged call and is emptied once it
    // goes into the log.
    if (seen) {
        test.LogCall(TCallRecord{MethodName(method), code, FWritten, seen});
        FWritten.clear();
    }
    return code;
}

void TVirtualKKT::ShowFirmwareUpdate() { PutFirmwareUpdate(FContext.Values, FContext.State<TFirmwareUpdate>()); }

void TVirtualKKT::Written(int property, bool changed)
{
    // Names are collected only while logging is on, so FWritten stays empty otherwise.
    if (TEmulatorTestInterface::Instance().LogEnabled())
        FWritten.append(TPropertyValues::NameOf(property));
    switch (property) {
    case P_Connected:
        // Setting Connected runs Connect or Disconnect at once, under the lock already held.
        Run(FContext.Values.Connected ? M_Connect : M_Disconnect);
        break;
    case P_ComNumber:
    case P_ConnectionType:
    case P_TCPPort:
    case P_IPAddress:
    case P_ComputerName:
    case P_UseIPAddress:
        // A connection setting drops an open connection only when its value actually changed.
        if (changed && FContext.Connected())
            FContext.DropConnection();
        break;
    case P_ValueOfFieldInteger:
        FContext.SetIntegerWrittenLast(true);
        break;
    case P_ValueOfFieldString:
        FContext.SetIntegerWrittenLast(false);
        break;
    // A raster line is one value seen two ways: bytes through the ANSI code page, or hex text.
    case P_LineData:
        // Each write of one form recomputes the other, so LineData and LineDataHex never disagree.
        FContext.Values.LineDataHex = StrToHex(EncodeCP1251(FContext.Values.LineData), true);
        break;
    case P_LineDataHex:
        FContext.Values.LineData = DecodeCP1251(HexToStr(FContext.Values.LineDataHex));
        break;
    // A barcode is one value seen two ways too, so the last one written is the one sent.
    case P_BarCode:
        FContext.Values.BarcodeHex = StrToHex(EncodeCP1251(FContext.Values.BarCode), true);
        // Writing BarCode clears the block-data flag, while writing BarcodeHex leaves the flag as
        // it was; BlockDataHex sets it.
        FContext.SetBlockDataWrittenLast(false);
        break;
    case P_BarcodeHex:
        FContext.Values.BarCode = DecodeCP1251(HexToStr(FContext.Values.BarcodeHex));
        break;
    case P_BlockDataHex:
        FContext.SetBlockDataWrittenLast(true);
        break;
    default:
        break;
    }
}

driver::types::WideString TVirtualKKT::GetPortNames()
{
    std::lock_guard guard(FLock);
    QStringList names;
    // For example, serial ports 3 and 5 give "COM3,COM5".
    for (int port : TDeviceSet::Instance().SerialPorts())
        names.append(QStringLiteral("COM%1").arg(port));
    SetResult(Err::Ok);
    return names.join(QLatin1Char(','));
}

driver::types::WordBool TVirtualKKT::MethodSupported()
{
    std::lock_guard guard(FLock);
    SetResult(Err::Ok);
    // Answers for the name held in MethodName, and the result is Ok even when the method is not
    // modelled.
    return VirtualKKTModels(FContext.Values.MethodName);
}

driver::types::WordBool TVirtualKKT::PropertySupported()
{
    std::lock_guard guard(FLock);
    SetResult(Err::Ok);
    // Answers for the name held in PropertyName, looked up by its dispatch id.
    return driver::FindZelvikProperty(driver::ZelvikDispIdOfName(FContext.Values.PropertyName)) != nullptr;
}

void TVirtualKKT::SetIsString(driver::types::WordBool Value)
{
    std::lock_guard guard(FLock);
    // These setters store straight into the values, without Written and without a result code.
    FContext.Values.FieldType = Value;
}

void TVirtualKKT::SetFieldSize(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FContext.Values.FieldSize = Value;
}

void TVirtualKKT::SetFieldMinValue(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FContext.Values.MINValueOfField = Value;
}

void TVirtualKKT::SetFieldMaxValue(driver::types::Integer Value)
{
    std::lock_guard guard(FLock);
    FContext.Values.MAXValueOfField = Value;
}

} // namespace emulator
