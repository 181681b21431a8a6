// Status commands: identity, status and modes, model parameters, clock and serial number.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/ModelParams.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

namespace emulator {

namespace {

// Fills ErrorDescription for the code in ErrorCode; nothing on the device changes.
int DoReadErrorDescription(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice&) {
        // A code the device does not know gives BadParameters and leaves ErrorDescription as it
        // was.
        if (!IsDeviceErrorCode(c.Values.ErrorCode))
            return Err::BadParameters;
        c.Values.ErrorDescription = ErrorText(c.Values.ErrorCode);
        return Err::Ok;
    });
}

// Shared by the full and the short status command: copies the mode, the flag word and each flag
// bit into its own property.
void PutStatus(TPropertyValues& v, const TVirtualDevice& device)
{
    const TDeviceStatus s = device.Status();
    v.ECRMode = s.Mode;
    v.ECRModeDescription = TVirtualDevice::ModeDescription(s.Mode);
    v.ECRAdvancedMode = s.AdvancedMode;
    v.ECRAdvancedModeDescription = TVirtualDevice::AdvancedModeDescription(s.AdvancedMode);
    v.ECRModeStatus = s.ModeStatus;
    v.QuantityOfOperations = s.OperationsInReceipt;
    v.ECRFlags = s.Flags;
    // bit(n) tests bit n of the flag word. For example, Flags 0x0803 sets bits 0, 1 and 11: both
    // ribbons present and the drawer open.
    const auto bit = [&](int n) { return (s.Flags >> n & 1) != 0; };
    v.JournalRibbonIsPresent = bit(0);
    v.ReceiptRibbonIsPresent = bit(1);
    v.SlipDocumentIsMoving = bit(2);
    v.SlipDocumentIsPresent = bit(3);
    v.PointPosition = bit(4);
    v.EKLZIsPresent = bit(5);
    v.JournalRibbonOpticalSensor = bit(6);
    v.ReceiptRibbonOpticalSensor = bit(7);
    v.JournalRibbonLever = bit(8);
    v.ReceiptRibbonLever = bit(9);
    v.LidPositionSensor = bit(10);
    v.IsDrawerOpen = bit(11);
    v.PresenterIn = bit(12);
    v.PresenterOut = bit(13);
    v.IsEKLZOverflow = bit(14);
    v.QuantityPointPosition = bit(15);
    // Mode 8 counts as an open receipt. Both properties come from the same test, so they are
    // always opposites.
    v.IsCheckClosed = s.Mode != 8;
    v.IsCheckMadeOut = s.Mode == 8;
    // Fixed voltages; they do not come from the device status.
    v.BatteryVoltage = 3.1;
    v.PowerSourceVoltage = 24.0;
}

int DoGetECRStatus(TCommandContext& c)
{
    // QueryDevice hands over a const device, so this command only reads.
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        PutStatus(c.Values, d);
        // Status is read again for the fields that PutStatus does not copy.
        const TDeviceStatus s = d.Status();
        c.Values.ECRSoftVersion = d.SoftVersion();
        c.Values.ECRBuild = TVirtualDevice::SoftBuild();
        c.Values.ECRSoftDate = QDateTime(TVirtualDevice::SoftDate(), QTime(0, 0));
        c.Values.LogicalNumber = s.LogicalNumber;
        c.Values.OpenDocumentNumber = s.DocumentNumber;
        // The port number is 2 when the caller is connected by TCP and 0 otherwise.
        c.Values.PortNumber = c.Values.ByTcp() ? 2 : 0;
        c.Values.SessionNumber = s.LastClosedSession;
        // Date and Time are both split from the same s.Now, so they always describe the same
        // moment.
        c.Values.Date = DatePart(s.Now);
        c.Values.Time = TimePart(s.Now);
        c.Values.SerialNumber = s.SerialNumber;
        c.Values.INN = s.INN;
        return Err::Ok;
    });
}

int DoGetShortECRStatus(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        PutStatus(c.Values, d);
        c.Values.PreviousECRMode = d.Status().PreviousMode;
        // Fixed values for a virtual printer head and the last print.
        c.Values.PrinterHeadTemperature = 25;
        c.Values.LastPrintResult = 0;
        int keysResult = 0;
        int keysStatus = 0;
        // KeyUpdateState fills both values through its reference parameters; they start at 0.
        d.KeyUpdateState(keysResult, keysStatus);
        c.Values.UpdateKeysResultCode = keysResult;
        c.Values.UpdateKeysStatus = keysStatus;
        return Err::Ok;
    });
}

int DoGetDeviceMetrics(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        // ShowDeviceMetrics fills the properties itself; the command then always answers Ok.
        c.ShowDeviceMetrics(d);
        return Err::Ok;
    });
}

int DoReadSerialNumber(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        c.Values.SerialNumber = d.SerialNumber();
        return Err::Ok;
    });
}

int DoReadLoaderVersion(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice&) {
        // The loader version is the fixed text "1.0".
        c.Values.LoaderVersion = QStringLiteral("1.0");
        return Err::Ok;
    });
}

int DoReadModelParam(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        // The list is chosen by the device's table layout, so the same index can name another
        // parameter on the alternative layout.
        const QVector<TModelParam>& params = ModelParams(d.Config().AltTableLayout);
        const int index = c.Values.ModelParamIndex;
        // The index is 0-based. With 10 parameters, indexes 0 to 9 are valid and 10 gives
        // BadParameters.
        if (index < 0 || index >= params.size())
            return Err::BadParameters;
        const TModelParam& p = params[index];
        c.Values.ModelParamNumber = p.Number;
        c.Values.ModelParamDescription = p.Description;
        c.Values.ModelParamValue = p.Value;
        return Err::Ok;
    });
}

int DoReadModelParamValue(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        // Lookup is by parameter number, not index, in the list for the device's layout.
        const TModelParam* p = FindModelParam(c.Values.ModelParamNumber, d.Config().AltTableLayout);
        if (!p)
            return Err::BadParameters;
        c.Values.ModelParamValue = p->Value;
        return Err::Ok;
    });
}

int DoReadModelParamDescription(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice&) {
        // Lookup by number; an unknown number gives BadParameters and leaves ModelParamDescription
        // unchanged.
        const TModelParam* p = FindModelParam(c.Values.ModelParamNumber);
        if (!p)
            return Err::BadParameters;
        c.Values.ModelParamDescription = p->Description;
        return Err::Ok;
    });
}

int DoBeep(TCommandContext& c)
{
    // A beep changes nothing; only the operator access asked of OnDevice applies.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::Ok; });
}

int DoResetECR(TCommandContext& c)
{
    // An open receipt is cancelled and its result returned. Without an open receipt the reset just
    // answers Ok.
    return c.OnDevice(
        TAccess::Operator, [](TVirtualDevice& d) { return d.ReceiptOpen() ? d.CancelReceipt() : Err::Ok; });
}

int DoSetDate(TCommandContext& c)
{
    // Only the date part of the Date property is passed on.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.SetDate(c.Values.Date.date()); });
}

int DoConfirmDate(TCommandContext& c)
{
    // The date is confirmed with the date part of Date, as in DoSetDate.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.ConfirmDate(c.Values.Date.date()); });
}

int DoSetTime(TCommandContext& c)
{
    // Only the time part of the Time property is passed on.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.SetTime(c.Values.Time.time()); });
}

int DoSetSerialNumber(TCommandContext& c)
{
    // Surrounding spaces are trimmed off the serial number before the device checks it.
    return c.OnDevice(
        TAccess::None, [&c](TVirtualDevice& d) { return d.SetSerialNumber(c.Values.SerialNumber.trimmed()); });
}

int DoRebootKKT(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.Reboot(); });
}

} // namespace

std::span<const TCommandEntry> StatusCommands()
{
    // The third field is the device's command code in hex, one byte such as "11" or two such as
    // "FE02".
    static const TCommandEntry entries[] = {
        {M_ReadErrorDescription, DoReadErrorDescription, "FE02"},
        {M_GetECRStatus, DoGetECRStatus, "11"},
        {M_GetShortECRStatus, DoGetShortECRStatus, "10"},
        {M_GetDeviceMetrics, DoGetDeviceMetrics, "FC"},
        {M_ReadSerialNumber, DoReadSerialNumber, "0F"},
        {M_ReadLoaderVersion, DoReadLoaderVersion, "FE03"},
        {M_ReadModelParam, DoReadModelParam, "F700"},
        {M_ReadModelParamValue, DoReadModelParamValue, "F701"},
        {M_ReadModelParamDescription, DoReadModelParamDescription, "F702"},
        {M_Beep, DoBeep, "13"},
        {M_ResetECR, DoResetECR, "FEF0"},
        {M_RebootKKT, DoRebootKKT, "FEF3"},
        {M_SetDate, DoSetDate, "22"},
        {M_ConfirmDate, DoConfirmDate, "23"},
        {M_SetTime, DoSetTime, "21"},
        {M_SetSerialNumber, DoSetSerialNumber, "0E"},
    };
    return entries;
}

} // namespace emulator
