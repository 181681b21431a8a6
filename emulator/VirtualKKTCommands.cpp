// The device commands of the virtual KKT: each takes its inputs from the property store, runs
// on the connected virtual device and puts its outputs back.
#include "emulator/VirtualKKT.h"

#include "emulator/DeviceErrors.h"
#include "emulator/DeviceSet.h"
#include "emulator/ModelParams.h"
#include "emulator/VirtualDevice.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace emulator {

namespace {

// Converts a fractional quantity to thousandths, rounding to the nearest whole number rather than
// truncating, so 1.5 becomes 1500 and a value such as 2.345, which may be stored as 2344.999…,
// still becomes 2345.
qint64 Milli(double value) { return std::llround(value * 1000.0); }

// Keeps only the calendar date and sets the time to midnight. It is paired with TimePart so one
// timestamp can fill separate Date and Time properties.
QDateTime DatePart(const QDateTime& t) { return QDateTime(t.date(), QTime(0, 0)); }
// Keeps only the clock time and attaches it to a fixed base date. Only the time half of the result
// carries meaning.
QDateTime TimePart(const QDateTime& t) { return QDateTime(QDate(1899, 12, 30), t.time()); }

// Casts the numeric check type straight to TReceiptKind. The clamp pulls out-of-range values to
// the nearest end, so 5 becomes 3 and -1 becomes 0. Both callers reject values outside 0..3 before
// calling it.
TReceiptKind KindOfCheckType(int checkType) { return TReceiptKind(std::clamp(checkType, 0, 3)); }

// FN item operations number their kinds 1 приход, 2 возврат прихода, 3 расход, 4 возврат расхода.
bool KindOfFNCheckType(int checkType, TReceiptKind& kind)
{
    // Indexed by checkType - 1: type 1 gives Sale, 2 ReturnSale, 3 Buy and 4 ReturnBuy.
    static const TReceiptKind kinds[] = {TReceiptKind::Sale, TReceiptKind::ReturnSale, TReceiptKind::Buy,
                                         TReceiptKind::ReturnBuy};
    // Values such as 0 or 5 are rejected and kind is left unchanged, so the caller must check the
    // return value before using kind.
    if (checkType < 1 || checkType > 4)
        return false;
    kind = kinds[checkType - 1];
    return true;
}

} // namespace

// Builds the dispatch table once, on first use, and returns the same vector on every later call. A
// function-local static is initialized in a thread-safe way.
const std::vector<TVirtualKKT::TCommand>& TVirtualKKT::Commands()
{
    // The immediately invoked lambda lets the table be built with a loop and still be bound to a
    // const static.
    static const std::vector<TCommand> commands = [] {
        // Local record pairing a method id with its handler and a hex code string. It is used only
        // to write the list below compactly.
        struct TEntry {
            int Method;
            THandler Handler;
            const char* Code;
        };
        // Several method ids share one handler: the Ex variants of Sale/Buy/Return/Storno,
        // OpenSession and FNOpenSession, the two LockPort ids, InitTable and ResetSettings, and
        // the two correction-build ids. Each id in such a group behaves identically. An empty code
        // string gives an empty byte array.
        const TEntry entries[] = {
            {M_Connect, &TVirtualKKT::DoConnect, "11"},
            {M_Disconnect, &TVirtualKKT::DoDisconnect, ""},
            {M_CheckConnection, &TVirtualKKT::DoCheckConnection, "10"},
            {M_WaitConnection, &TVirtualKKT::DoWaitConnection, "10"},
            {M_FindDevice, &TVirtualKKT::DoFindDevice, "FC"},
            {M_GetExchangeParam, &TVirtualKKT::DoGetExchangeParam, "15"},
            {M_SetExchangeParam, &TVirtualKKT::DoSetExchangeParam, "14"},
            {M_LockPort, &TVirtualKKT::DoLockPort, ""},
            {M_LockPortTimeout, &TVirtualKKT::DoLockPort, ""},
            {M_UnlockPort, &TVirtualKKT::DoUnlockPort, ""},
            {M_ShowProperties, &TVirtualKKT::DoShowProperties, ""},
            {M_ClearResult, &TVirtualKKT::DoClearResult, ""},
            {M_ReadErrorDescription, &TVirtualKKT::DoReadErrorDescription, "FC"},
            {M_GetECRStatus, &TVirtualKKT::DoGetECRStatus, "11"},
            {M_GetShortECRStatus, &TVirtualKKT::DoGetShortECRStatus, "10"},
            {M_GetDeviceMetrics, &TVirtualKKT::DoGetDeviceMetrics, "FC"},
            {M_ReadSerialNumber, &TVirtualKKT::DoReadSerialNumber, "0F"},
            {M_ReadLoaderVersion, &TVirtualKKT::DoReadLoaderVersion, "FC"},
            {M_ReadModelParam, &TVirtualKKT::DoReadModelParam, "F7"},
            {M_ReadModelParamValue, &TVirtualKKT::DoReadModelParamValue, "F7"},
            {M_ReadModelParamDescription, &TVirtualKKT::DoReadModelParamDescription, "F7"},
            {M_Beep, &TVirtualKKT::DoBeep, "13"},
            {M_WaitForPrinting, &TVirtualKKT::DoWaitForPrinting, "10"},
            {M_GetFontMetrics, &TVirtualKKT::DoGetFontMetrics, "26"},
            {M_ResetECR, &TVirtualKKT::DoResetECR, "FE"},
            {M_OpenSession, &TVirtualKKT::DoOpenSession, "E0"},
            {M_FNOpenSession, &TVirtualKKT::DoOpenSession, "E0"},
            {M_OpenCheck, &TVirtualKKT::DoOpenCheck, "8D"},
            {M_Sale, &TVirtualKKT::DoSale, "80"},
            {M_SaleEx, &TVirtualKKT::DoSale, "80"},
            {M_Buy, &TVirtualKKT::DoBuy, "81"},
            {M_BuyEx, &TVirtualKKT::DoBuy, "81"},
            {M_ReturnSale, &TVirtualKKT::DoReturnSale, "82"},
            {M_ReturnSaleEx, &TVirtualKKT::DoReturnSale, "82"},
            {M_ReturnBuy, &TVirtualKKT::DoReturnBuy, "83"},
            {M_ReturnBuyEx, &TVirtualKKT::DoReturnBuy, "83"},
            {M_Storno, &TVirtualKKT::DoStorno, "84"},
            {M_StornoEx, &TVirtualKKT::DoStorno, "84"},
            {M_Discount, &TVirtualKKT::DoDiscount, "86"},
            {M_Charge, &TVirtualKKT::DoCharge, "87"},
            {M_StornoDiscount, &TVirtualKKT::DoStornoDiscount, "88"},
            {M_StornoCharge, &TVirtualKKT::DoStornoCharge, "89"},
            {M_CheckSubTotal, &TVirtualKKT::DoCheckSubTotal, "89"},
            {M_CloseCheck, &TVirtualKKT::DoCloseCheck, "85"},
            {M_CloseCheckEx, &TVirtualKKT::DoCloseCheckEx, "8E"},
            {M_CancelCheck, &TVirtualKKT::DoCancelCheck, "88"},
            {M_SysAdminCancelCheck, &TVirtualKKT::DoSysAdminCancelCheck, "88"},
            {M_CashIncome, &TVirtualKKT::DoCashIncome, "50"},
            {M_CashOutcome, &TVirtualKKT::DoCashOutcome, "51"},
            {M_RepeatDocument, &TVirtualKKT::DoRepeatDocument, "8C"},
            {M_WaitForCheckClose, &TVirtualKKT::DoWaitForCheckClose, "10"},
            {M_ContinuePrint, &TVirtualKKT::DoContinuePrint, "B0"},
            {M_PrintString, &TVirtualKKT::DoPrintString, "17"},
            {M_PrintWideString, &TVirtualKKT::DoPrintWideString, "12"},
            {M_PrintStringWithFont, &TVirtualKKT::DoPrintStringWithFont, "2F"},
            {M_PrintStringWithWrap, &TVirtualKKT::DoPrintStringWithWrap, "2F"},
            {M_PrintDocumentTitle, &TVirtualKKT::DoPrintDocumentTitle, "18"},
            {M_FeedDocument, &TVirtualKKT::DoFeedDocument, "29"},
            {M_CutCheck, &TVirtualKKT::DoCutCheck, "25"},
            {M_OpenNonfiscalDocument, &TVirtualKKT::DoOpenNonfiscalDocument, "E2"},
            {M_CloseNonFiscalDocument, &TVirtualKKT::DoCloseNonFiscalDocument, "E3"},
            {M_PrintReportWithCleaning, &TVirtualKKT::DoPrintReportWithCleaning, "41"},
            {M_FNCloseSession, &TVirtualKKT::DoPrintReportWithCleaning, "41"},
            {M_PrintReportWithoutCleaning, &TVirtualKKT::DoPrintReportWithoutCleaning, "40"},
            {M_PrintDepartmentReport, &TVirtualKKT::DoPrintDepartmentReport, "42"},
            {M_PrintTaxReport, &TVirtualKKT::DoPrintTaxReport, "43"},
            {M_PrintOperationalTaxReport, &TVirtualKKT::DoPrintOperationalTaxReport, "43"},
            {M_PrintCashierReport, &TVirtualKKT::DoPrintCashierReport, "44"},
            {M_PrintHourlyReport, &TVirtualKKT::DoPrintHourlyReport, "45"},
            {M_PrintWareReport, &TVirtualKKT::DoPrintWareReport, "46"},
            {M_PrintOperationReg, &TVirtualKKT::DoPrintOperationReg, "47"},
            {M_PrintZReportInBuffer, &TVirtualKKT::DoPrintZReportInBuffer, "C6"},
            {M_PrintZReportFromBuffer, &TVirtualKKT::DoPrintZReportFromBuffer, "C7"},
            {M_GetCashReg, &TVirtualKKT::DoGetCashReg, "1A"},
            {M_GetCashRegEx, &TVirtualKKT::DoGetCashRegEx, "FF1A"},
            {M_GetOperationReg, &TVirtualKKT::DoGetOperationReg, "1B"},
            {M_ReadTable, &TVirtualKKT::DoReadTable, "1F"},
            {M_WriteTable, &TVirtualKKT::DoWriteTable, "1E"},
            {M_GetTableStruct, &TVirtualKKT::DoGetTableStruct, "2D"},
            {M_GetFieldStruct, &TVirtualKKT::DoGetFieldStruct, "2E"},
            {M_InitTable, &TVirtualKKT::DoInitTable, "24"},
            {M_ResetSettings, &TVirtualKKT::DoInitTable, "24"},
            {M_SetDate, &TVirtualKKT::DoSetDate, "22"},
            {M_ConfirmDate, &TVirtualKKT::DoConfirmDate, "23"},
            {M_SetTime, &TVirtualKKT::DoSetTime, "21"},
            {M_SetSerialNumber, &TVirtualKKT::DoSetSerialNumber, "0E"},
            {M_FNGetStatus, &TVirtualKKT::DoFNGetStatus, "FF01"},
            {M_FNGetSerial, &TVirtualKKT::DoFNGetSerial, "FF02"},
            {M_FNGetExpirationTime, &TVirtualKKT::DoFNGetExpirationTime, "FF03"},
            {M_FNGetVersion, &TVirtualKKT::DoFNGetVersion, "FF04"},
            {M_FNGetImplementation, &TVirtualKKT::DoFNGetImplementation, "FF05"},
            {M_FNGetOSUSupportStatus, &TVirtualKKT::DoFNGetOSUSupportStatus, "FF06"},
            {M_FNGetFreeMemoryResource, &TVirtualKKT::DoFNGetFreeMemoryResource, "FF07"},
            {M_FNGetCurrentSessionParams, &TVirtualKKT::DoFNGetCurrentSessionParams, "FF40"},
            {M_FNGetInfoExchangeStatus, &TVirtualKKT::DoFNGetInfoExchangeStatus, "FF39"},
            {M_FNGetUnconfirmedDocCount, &TVirtualKKT::DoFNGetUnconfirmedDocCount, "FF42"},
            {M_FNResetState, &TVirtualKKT::DoFNResetState, "FF07"},
            {M_FNCancelDocument, &TVirtualKKT::DoFNCancelDocument, "FF08"},
            {M_FNGetFiscalizationResult, &TVirtualKKT::DoFNGetFiscalizationResult, "FF09"},
            {M_FNGetFiscalizationResultByNumber, &TVirtualKKT::DoFNGetFiscalizationResultByNumber, "FF44"},
            {M_FNBeginRegistrationReport, &TVirtualKKT::DoFNBeginRegistrationReport, "FF41"},
            {M_FNBuildRegistrationReport, &TVirtualKKT::DoFNBuildRegistrationReport, "FF0C"},
            {M_FNBuildReregistrationReport, &TVirtualKKT::DoFNBuildReregistrationReport, "FF34"},
            {M_FNBeginCloseFiscalMode, &TVirtualKKT::DoFNBeginCloseFiscalMode, "FF3D"},
            {M_FNCloseFiscalMode, &TVirtualKKT::DoFNCloseFiscalMode, "FF3E"},
            {M_FNBeginOpenSession, &TVirtualKKT::DoFNBeginOpenSession, "FF41"},
            {M_FNBeginCloseSession, &TVirtualKKT::DoFNBeginCloseSession, "FF42"},
            {M_FNBeginCalculationStateReport, &TVirtualKKT::DoFNBeginCalculationStateReport, "FF37"},
            {M_FNBuildCalculationStateReport, &TVirtualKKT::DoFNBuildCalculationStateReport, "FF38"},
            {M_FNCountersSync, &TVirtualKKT::DoFNCountersSync, "FF61"},
            {M_FNGetNonClearableSumm, &TVirtualKKT::DoFNGetNonClearableSumm, "FE48"},
            {M_FNOperation, &TVirtualKKT::DoFNOperation, "FF46"},
            {M_FNCloseCheckEx, &TVirtualKKT::DoFNCloseCheckEx, "FF45"},
            {M_FNOpenCheckCorrection, &TVirtualKKT::DoFNOpenCheckCorrection, "FF35"},
            {M_FNBeginCorrectionReceipt, &TVirtualKKT::DoFNBeginCorrectionReceipt, "FF35"},
            {M_FNBuildCorrectionReceipt, &TVirtualKKT::DoFNBuildCorrectionReceipt, "FF36"},
            {M_FNBuildCorrectionReceipt2, &TVirtualKKT::DoFNBuildCorrectionReceipt, "FF4A"},
            {M_FNSendTag, &TVirtualKKT::DoFNSendTag, "FF0C"},
            {M_FNFindDocument, &TVirtualKKT::DoFNFindDocument, "FF0A"},
        };
        // Sized by M_Count so every method id can be used as an index. Ids missing from the list
        // keep a value-initialized TCommand.
        std::vector<TCommand> table(M_Count);
        // If a method id appeared twice in the list, the later entry would overwrite the earlier
        // one.
        for (const auto& e : entries)
            table[e.Method] = TCommand{e.Handler, QByteArray::fromHex(e.Code)};
        return table;
    }();
    return commands;
}

// --- connection -------------------------------------------------------------------------

int TVirtualKKT::DoConnect()
{
    // Any existing link is dropped first, so a repeated Connect always starts a new connection
    // rather than reusing the old one.
    DropConnection();
    return ConnectNow();
}

// Always reports success, whether or not a connection existed.
int TVirtualKKT::DoDisconnect()
{
    DropConnection();
    return Err::Ok;
}

// The lambda does nothing, so the result comes entirely from OnDevice's own checks with no access
// level required.
int TVirtualKKT::DoCheckConnection() { return OnDevice(TAccess::None, [](TVirtualDevice&) { return Err::Ok; }); }

// Does not wait or retry; it reports the same result as an immediate connection check.
int TVirtualKKT::DoWaitConnection() { return DoCheckConnection(); }

int TVirtualKKT::DoFindDevice()
{
    // The current link is dropped before searching. A failed search therefore leaves the driver
    // disconnected.
    DropConnection();
    auto configs = TDeviceSet::Instance().Configs();
    // Sorts by port number so the lowest-numbered configured port is tried first.
    std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.ComNumber < b.ComNumber; });
    for (const auto& config : configs) {
        // Configs with a port number of zero or less are not serial candidates and are skipped.
        if (config.ComNumber <= 0)
            continue;
        // The serial settings are written into FValues before each attempt. On success they
        // describe the found device; after a total failure they hold the last config tried.
        FValues.ConnectionType = 0;
        FValues.ComNumber = config.ComNumber;
        FValues.BaudRate = config.BaudCode;
        // Stops at the first config that connects; later ones are not tried.
        if (ConnectNow() == Err::Ok)
            return Err::Ok;
    }
    // Reached when the list is empty or every candidate failed to connect.
    return Err::NoConnection;
}

int TVirtualKKT::DoGetExchangeParam()
{
    // Reads the parameters for the port chosen by PortNumber. The BaudRate, Timeout and TCPPort
    // properties are overwritten only if the device read succeeds.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        TExchangeParams params;
        // Any non-zero device code is returned as-is and leaves the properties untouched.
        if (int code = d.GetExchangeParams(FValues.PortNumber, params))
            return code;
        FValues.BaudRate = params.BaudCode;
        FValues.Timeout = params.Timeout;
        FValues.TCPPort = params.TcpPort;
        return Err::Ok;
    });
}

int TVirtualKKT::DoSetExchangeParam()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // The three values are taken from the caller's properties as one TExchangeParams, so all
        // three are written together.
        const int code =
            d.SetExchangeParams(FValues.PortNumber, TExchangeParams{FValues.BaudRate, FValues.Timeout, FValues.TCPPort});
        // The cached connected rate changes only for a successful write to port 0 over a serial
        // link. A TCP link or another port number leaves FConnectedBaud as it was.
        if (code == Err::Ok && FValues.PortNumber == 0 && !FValues.ByTcp())
            FConnectedBaud = FValues.BaudRate; // both ends of the line switch to the new rate
        return code;
    });
}

// Locks the port the current settings point at, owned by this instance.
int TVirtualKKT::DoLockPort()
{
    // PortKey is taken from the current settings, so changing the connection properties between
    // Lock and Unlock makes the two refer to different ports.
    const QString port = PortKey();
    // The new lock is taken before the old one is released. On PortBusy the previously held port
    // stays locked and FLockedPort is unchanged.
    if (!TDeviceSet::Instance().LockPort(port, this))
        return Err::PortBusy;
    // When the same port is locked again, the old lock is not released, because it is the lock
    // just taken.
    if (!FLockedPort.isEmpty() && FLockedPort != port)
        TDeviceSet::Instance().UnlockPort(FLockedPort, this);
    FLockedPort = port;
    return Err::Ok;
}

// When nothing was recorded as locked, unlocking falls back to the port the current settings point
// at. FLockedPort is always empty afterwards.
int TVirtualKKT::DoUnlockPort()
{
    TDeviceSet::Instance().UnlockPort(FLockedPort.isEmpty() ? PortKey() : FLockedPort, this);
    FLockedPort.clear();
    return Err::Ok;
}

// Returns success without touching the device or any property.
int TVirtualKKT::DoClearResult() { return Err::Ok; }

// --- identity and status ----------------------------------------------------------------

int TVirtualKKT::DoReadErrorDescription()
{
    // Needs no access level. It translates the caller-supplied ErrorCode into text rather than
    // reading anything from the device.
    return OnDevice(TAccess::None, [this](TVirtualDevice&) {
        // Codes that IsDeviceErrorCode does not accept give BadParameters, and ErrorDescription
        // keeps its old value.
        if (!IsDeviceErrorCode(FValues.ErrorCode))
            return Err::BadParameters;
        FValues.ErrorDescription = ErrorText(FValues.ErrorCode);
        return Err::Ok;
    });
}

// Copies the device status snapshot into the status properties. Both status commands call it, and
// each then adds its own extra fields.
void TVirtualKKT::PutStatus(const TVirtualDevice& device)
{
    const TDeviceStatus s = device.Status();
    FValues.ECRMode = s.Mode;
    FValues.ECRModeDescription = TVirtualDevice::ModeDescription(s.Mode);
    FValues.ECRAdvancedMode = s.AdvancedMode;
    FValues.ECRAdvancedModeDescription = TVirtualDevice::AdvancedModeDescription(s.AdvancedMode);
    FValues.ECRModeStatus = s.ModeStatus;
    FValues.QuantityOfOperations = s.OperationsInReceipt;
    FValues.ECRFlags = s.Flags;
    // Extracts bit n of the flag word. For Flags = 0x0803, bits 0, 1 and 11 are set, so both
    // ribbon-present properties and IsDrawerOpen become true and all the others false.
    const auto bit = [&](int n) { return (s.Flags >> n & 1) != 0; };
    FValues.JournalRibbonIsPresent = bit(0);
    FValues.ReceiptRibbonIsPresent = bit(1);
    FValues.SlipDocumentIsMoving = bit(2);
    FValues.SlipDocumentIsPresent = bit(3);
    FValues.PointPosition = bit(4);
    FValues.EKLZIsPresent = bit(5);
    FValues.JournalRibbonOpticalSensor = bit(6);
    FValues.ReceiptRibbonOpticalSensor = bit(7);
    FValues.JournalRibbonLever = bit(8);
    FValues.ReceiptRibbonLever = bit(9);
    FValues.LidPositionSensor = bit(10);
    FValues.IsDrawerOpen = bit(11);
    FValues.PresenterIn = bit(12);
    FValues.PresenterOut = bit(13);
    FValues.IsEKLZOverflow = bit(14);
    FValues.QuantityPointPosition = bit(15);
    // The two check-state properties come from the mode alone: mode 8 gives IsCheckMadeOut true
    // and IsCheckClosed false, and every other mode gives the reverse.
    FValues.IsCheckClosed = s.Mode != 8;
    FValues.IsCheckMadeOut = s.Mode == 8;
    // The voltages are fixed values and do not come from the status snapshot.
    FValues.BatteryVoltage = 3.1;
    FValues.PowerSourceVoltage = 24.0;
}

// Fills the common status fields, then the identity, document, session and clock fields that only
// the full status returns.
int TVirtualKKT::DoGetECRStatus()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        PutStatus(d);
        // A second snapshot is taken for the fields PutStatus does not copy.
        const TDeviceStatus s = d.Status();
        FValues.ECRSoftVersion = TVirtualDevice::SoftVersion();
        FValues.ECRBuild = TVirtualDevice::SoftBuild();
        FValues.ECRSoftDate = QDateTime(TVirtualDevice::SoftDate(), QTime(0, 0));
        FValues.LogicalNumber = s.LogicalNumber;
        FValues.OpenDocumentNumber = s.DocumentNumber;
        // PortNumber is an output here: 2 when connected by TCP, otherwise 0. Later commands that
        // read PortNumber as an input, such as the exchange-parameter calls, see this value.
        FValues.PortNumber = FValues.ByTcp() ? 2 : 0;
        // SessionNumber reports the last closed session, not the current one.
        FValues.SessionNumber = s.LastClosedSession;
        // The single device clock reading is split into the separate Date and Time properties.
        FValues.Date = DatePart(s.Now);
        FValues.Time = TimePart(s.Now);
        FValues.SerialNumber = s.SerialNumber;
        FValues.INN = s.INN;
        return Err::Ok;
    });
}

// Fills the common status fields plus the previous mode. The remaining short-status fields are
// fixed values.
int TVirtualKKT::DoGetShortECRStatus()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        PutStatus(d);
        FValues.PreviousECRMode = d.Status().PreviousMode;
        FValues.PrinterHeadTemperature = 25;
        FValues.LastPrintResult = 0;
        FValues.UpdateKeysResultCode = 254;
        FValues.UpdateKeysStatus = 0;
        return Err::Ok;
    });
}

int TVirtualKKT::DoGetDeviceMetrics()
{
    // Reports fixed device-type and protocol numbers together with the model id and description.
    // None of them depend on the device state except the parameter count.
    return OnDevice(TAccess::None, [this](TVirtualDevice& d) {
        FValues.UMajorType = 0;
        FValues.UMinorType = 1;
        FValues.UMajorProtocolVersion = 1;
        FValues.UMinorProtocolVersion = 2;
        FValues.UModel = Model::ModelId;
        FValues.UCodePage = 0;
        FValues.UCodePageText = QStringLiteral("Русский");
        FValues.UDescription = TVirtualDevice::Description();
        // The count matches the list that ReadModelParam indexes for the same table layout, so
        // indices 0..ModelParamCount-1 are valid there.
        FValues.ModelParamCount = int(ModelParams(d.Config().AltTableLayout).size());
        return Err::Ok;
    });
}

// Reads the serial number without requiring any access level.
int TVirtualKKT::DoReadSerialNumber()
{
    return OnDevice(TAccess::None, [this](TVirtualDevice& d) {
        FValues.SerialNumber = d.SerialNumber();
        return Err::Ok;
    });
}

int TVirtualKKT::DoReadLoaderVersion()
{
    // Reports a fixed loader version without reading the device.
    return OnDevice(TAccess::None, [this](TVirtualDevice&) {
        FValues.LoaderVersion = QStringLiteral("1.0");
        return Err::Ok;
    });
}

// Looks up a model parameter by its position in the list rather than by its number.
int TVirtualKKT::DoReadModelParam()
{
    return OnDevice(TAccess::None, [this](TVirtualDevice& d) {
        // The list depends on the connected device's table layout, so the same index can give a
        // different parameter on another config.
        const QVector<TModelParam>& params = ModelParams(d.Config().AltTableLayout);
        const int index = FValues.ModelParamIndex;
        // ModelParamIndex is zero-based. A negative index or one at or past the count gives
        // BadParameters and leaves the outputs unchanged.
        if (index < 0 || index >= params.size())
            return Err::BadParameters;
        const TModelParam& p = params[index];
        FValues.ModelParamNumber = p.Number;
        FValues.ModelParamDescription = p.Description;
        FValues.ModelParamValue = p.Value;
        return Err::Ok;
    });
}

// Looks up a parameter by its number, not its position, and returns only its value.
int TVirtualKKT::DoReadModelParamValue()
{
    return OnDevice(TAccess::None, [this](TVirtualDevice& d) {
        const TModelParam* p = FindModelParam(FValues.ModelParamNumber, d.Config().AltTableLayout);
        if (!p)
            return Err::BadParameters;
        FValues.ModelParamValue = p->Value;
        return Err::Ok;
    });
}

int TVirtualKKT::DoReadModelParamDescription()
{
    return OnDevice(TAccess::None, [this](TVirtualDevice&) {
        // Looked up by number alone, without the device's table layout argument that
        // ReadModelParamValue passes.
        const TModelParam* p = FindModelParam(FValues.ModelParamNumber);
        if (!p)
            return Err::BadParameters;
        FValues.ModelParamDescription = p->Description;
        return Err::Ok;
    });
}

// Sends nothing to the device. The result reflects only OnDevice's connection and operator-access
// check.
int TVirtualKKT::DoBeep() { return OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::Ok; }); }

// Returns immediately. The result reflects only OnDevice's connection check.
int TVirtualKKT::DoWaitForPrinting() { return OnDevice(TAccess::None, [](TVirtualDevice&) { return Err::Ok; }); }

// Reads the font number from FontType and fills the print width and character size for it, plus
// the total font count.
int TVirtualKKT::DoGetFontMetrics()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice&) {
        const int font = FValues.FontType;
        // A character width of zero is treated as an unknown font number and rejected before any
        // output is written.
        if (TVirtualDevice::CharWidth(font) == 0)
            return Err::BadParameters;
        FValues.PrintWidth = TVirtualDevice::PrintWidthDots();
        FValues.CharWidth = TVirtualDevice::CharWidth(font);
        FValues.CharHeight = TVirtualDevice::CharHeight(font);
        FValues.FontCount = TVirtualDevice::FontCount();
        return Err::Ok;
    });
}

// Cancels an open receipt. With no receipt open it succeeds without doing anything.
int TVirtualKKT::DoResetECR()
{
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.ReceiptOpen() ? d.CancelReceipt() : Err::Ok; });
}

// --- receipts ----------------------------------------------------------------------------

int TVirtualKKT::DoOpenSession() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.OpenSession(); }); }

// Opens a classic, non-correction receipt whose kind is FValues.CheckType.
int TVirtualKKT::DoOpenCheck()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Only 0..3 are accepted. This check makes the clamp in KindOfCheckType a no-op on this
        // path.
        if (FValues.CheckType < 0 || FValues.CheckType > 3)
            return Err::BadParameters;
        return d.OpenReceipt(KindOfCheckType(FValues.CheckType), false);
    });
}

// Shared body of the classic item commands. kind is passed as an int and cast back to
// TReceiptKind; storno chooses between StornoItem and RegisterItem.
int TVirtualKKT::ClassicItem(int kind, bool storno)
{
    return OnDevice(TAccess::Operator, [this, kind, storno](TVirtualDevice& d) {
        TItem item;
        item.Kind = TReceiptKind(kind);
        item.Price = FValues.Price;
        // Quantity is converted to thousandths, so 2.5 pieces becomes 2500.
        item.QuantityMilli = Milli(FValues.Quantity);
        item.Department = FValues.Department;
        // The four tax-group properties fill slots 0..3 in order.
        item.TaxGroups[0] = FValues.Tax1;
        item.TaxGroups[1] = FValues.Tax2;
        item.TaxGroups[2] = FValues.Tax3;
        item.TaxGroups[3] = FValues.Tax4;
        item.Text = FValues.StringForPrinting;
        return storno ? d.StornoItem(item) : d.RegisterItem(item);
    });
}

int TVirtualKKT::DoSale() { return ClassicItem(int(TReceiptKind::Sale), false); }
int TVirtualKKT::DoBuy() { return ClassicItem(int(TReceiptKind::Buy), false); }
int TVirtualKKT::DoReturnSale() { return ClassicItem(int(TReceiptKind::ReturnSale), false); }
int TVirtualKKT::DoReturnBuy() { return ClassicItem(int(TReceiptKind::ReturnBuy), false); }
// A storno always carries the Sale kind, whatever kind the receipt was opened with.
int TVirtualKKT::DoStorno() { return ClassicItem(int(TReceiptKind::Sale), true); }

// Shared body of the discount and charge commands. The amount is always Summ1 and the text
// StringForPrinting.
int TVirtualKKT::Adjustment(bool charge, bool storno)
{
    return OnDevice(TAccess::Operator, [this, charge, storno](TVirtualDevice& d) {
        return d.Adjust(charge, storno, FValues.Summ1, FValues.StringForPrinting);
    });
}

int TVirtualKKT::DoCharge() { return Adjustment(true, false); }
int TVirtualKKT::DoStornoCharge() { return Adjustment(true, true); }
int TVirtualKKT::DoDiscount() { return Adjustment(false, false); }
int TVirtualKKT::DoStornoDiscount() { return Adjustment(false, true); }

int TVirtualKKT::DoCheckSubTotal()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Summ1 receives the subtotal only on success. Because Summ1 is also an input to other
        // commands, a later command may pick up this subtotal unless the caller overwrites it.
        qint64 total = 0;
        const int code = d.SubTotal(total);
        if (code == Err::Ok)
            FValues.Summ1 = total;
        return code;
    });
}

// Shared body of the classic close commands. Only the first paymentCount payment sums are copied,
// so CloseCheck passes Summ1..Summ4 and CloseCheckEx passes Summ1..Summ16.
int TVirtualKKT::CloseClassic(int paymentCount)
{
    return OnDevice(TAccess::Operator, [this, paymentCount](TVirtualDevice& d) {
        // All sixteen sums are gathered even when only the first four are used.
        const qint64 summs[16] = {FValues.Summ1,  FValues.Summ2,  FValues.Summ3,  FValues.Summ4,
                                  FValues.Summ5,  FValues.Summ6,  FValues.Summ7,  FValues.Summ8,
                                  FValues.Summ9,  FValues.Summ10, FValues.Summ11, FValues.Summ12,
                                  FValues.Summ13, FValues.Summ14, FValues.Summ15, FValues.Summ16};
        TCloseParams params;
        // Payment slots at or past paymentCount keep whatever TCloseParams sets by default.
        for (int p = 0; p < paymentCount; ++p)
            params.Payments[p] = summs[p];
        // The percent discount becomes hundredths of a percent: 2.5 gives 250 and 10 gives 1000.
        params.DiscountBasisPoints = std::llround(FValues.DiscountOnCheck * 100.0);
        params.Text = FValues.StringForPrinting;
        TClosedReceipt closed;
        // The false flag marks this as a classic close, as opposed to the fiscal-storage close in
        // DoFNCloseCheckEx.
        const int code = d.CloseReceipt(params, false, closed);
        // Change is written only on success. After a failure it keeps the value from the previous
        // close.
        if (code == Err::Ok)
            FValues.Change = closed.Change;
        return code;
    });
}

int TVirtualKKT::DoCloseCheck() { return CloseClassic(4); }
int TVirtualKKT::DoCloseCheckEx() { return CloseClassic(16); }

// Cancels the open receipt at operator access.
int TVirtualKKT::DoCancelCheck() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CancelReceipt(); }); }

int TVirtualKKT::DoSysAdminCancelCheck()
{
    // Same cancellation as DoCancelCheck, but OnDevice is asked for administrator access.
    return OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.CancelReceipt(); });
}

int TVirtualKKT::DoCashIncome()
{
    // Summ1 is the amount; the true flag marks a deposit, and DoCashOutcome passes false for a
    // withdrawal.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.CashInOut(true, FValues.Summ1); });
}

int TVirtualKKT::DoCashOutcome()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.CashInOut(false, FValues.Summ1); });
}

// Asks the device to repeat its last document.
int TVirtualKKT::DoRepeatDocument() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.RepeatDocument(); }); }

int TVirtualKKT::DoWaitForCheckClose()
{
    // Does not block: it reports WaitTimeout straight away while a receipt is still open, and Ok
    // otherwise.
    return OnDevice(TAccess::None, [](TVirtualDevice& d) { return d.ReceiptOpen() ? Err::WaitTimeout : Err::Ok; });
}

// Resumes printing on the device.
int TVirtualKKT::DoContinuePrint() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.ContinuePrint(); }); }

// --- printing ----------------------------------------------------------------------------

int TVirtualKKT::DoPrintString()
{
    // Prints StringForPrinting in font 1. PrintWideString uses font 2, and PrintStringWithFont
    // uses the caller's FontType.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.PrintLine(FValues.StringForPrinting, 1); });
}

int TVirtualKKT::DoPrintWideString()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.PrintLine(FValues.StringForPrinting, 2); });
}

int TVirtualKKT::DoPrintStringWithFont()
{
    // FontType is passed to the device unchecked here, unlike in GetFontMetrics.
    return OnDevice(TAccess::Operator,
                    [this](TVirtualDevice& d) { return d.PrintLine(FValues.StringForPrinting, FValues.FontType); });
}

int TVirtualKKT::DoPrintStringWithWrap()
{
    // The text is wrapped by the device in font 1 instead of being cut to one line.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.PrintWrapped(FValues.StringForPrinting, 1); });
}

int TVirtualKKT::DoPrintDocumentTitle()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Joins the name and number into one line: DocumentName "ACT" and DocumentNumber 7 give
        // "ACT №7".
        return d.PrintLine(QStringLiteral("%1 №%2").arg(FValues.DocumentName).arg(FValues.DocumentNumber), 1);
    });
}

int TVirtualKKT::DoFeedDocument()
{
    // StringQuantity gives the number of lines to feed.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.Feed(FValues.StringQuantity); });
}

int TVirtualKKT::DoCutCheck()
{
    // CutType is passed through to the device's cut call.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.Cut(FValues.CutType); });
}

// Opens a non-fiscal document on the device.
int TVirtualKKT::DoOpenNonfiscalDocument() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.OpenNonFiscal(); }); }

// Closes the non-fiscal document on the device.
int TVirtualKKT::DoCloseNonFiscalDocument() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseNonFiscal(); }); }

// --- reports -----------------------------------------------------------------------------

int TVirtualKKT::Report(const QString& title)
{
    // Shared body of the reports that print a title without closing the session. The title is
    // captured by reference, so the string must stay alive while OnDevice runs the lambda.
    return OnDevice(TAccess::Operator, [&title](TVirtualDevice& d) { return d.PrintReport(title); });
}

// Closes the session with false. M_FNCloseSession is routed here as well, so both ids close the
// session the same way.
int TVirtualKKT::DoPrintReportWithCleaning()
{
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseSession(false); });
}

int TVirtualKKT::DoPrintReportWithoutCleaning() { return Report(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ БЕЗ ГАШЕНИЯ")); }
int TVirtualKKT::DoPrintDepartmentReport() { return Report(QStringLiteral("ОТЧЕТ ПО ОТДЕЛАМ")); }
int TVirtualKKT::DoPrintTaxReport() { return Report(QStringLiteral("ОТЧЕТ ПО НАЛОГАМ")); }
int TVirtualKKT::DoPrintOperationalTaxReport() { return Report(QStringLiteral("ОПЕРАТИВНЫЙ ОТЧЕТ ПО НАЛОГАМ")); }
int TVirtualKKT::DoPrintCashierReport() { return Report(QStringLiteral("ОТЧЕТ ПО КАССИРАМ")); }
int TVirtualKKT::DoPrintHourlyReport() { return Report(QStringLiteral("ПОЧАСОВОЙ ОТЧЕТ")); }
int TVirtualKKT::DoPrintWareReport() { return Report(QStringLiteral("ОТЧЕТ ПО ТОВАРАМ")); }
int TVirtualKKT::DoPrintOperationReg() { return Report(QStringLiteral("ОПЕРАЦИОННЫЕ РЕГИСТРЫ")); }

// Closes the session with true. PrintZReportFromBuffer later prints what this stored.
int TVirtualKKT::DoPrintZReportInBuffer()
{
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseSession(true); });
}

int TVirtualKKT::DoPrintZReportFromBuffer()
{
    // Prints the session-close report stored by PrintZReportInBuffer.
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.PrintBufferedCloseSession(); });
}

// --- registers ---------------------------------------------------------------------------

int TVirtualKKT::DoGetCashReg()
{
    // RegisterNumber selects the register. Its value and name are written only if the read
    // succeeds.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        qint64 value = 0;
        QString name;
        const int code = d.Registers().ReadCash(FValues.RegisterNumber, value, name);
        if (code == Err::Ok) {
            FValues.ContentsOfCashRegister = value;
            FValues.NameCashReg = name;
        }
        return code;
    });
}

// Same as GetCashReg, but reads the extended register set and puts the name into NameCashRegEx.
int TVirtualKKT::DoGetCashRegEx()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        qint64 value = 0;
        QString name;
        const int code = d.Registers().ReadExtended(FValues.RegisterNumber, value, name);
        if (code == Err::Ok) {
            // A count register holds a number of things, carried as a whole amount.
            FValues.ContentsOfCashRegister = ExtReg::IsCount(FValues.RegisterNumber) ? value * 10000 : value;
            FValues.NameCashRegEx = name;
        }
        return code;
    });
}

// Operation registers hold int values, not qint64. Value and name are written only on success.
int TVirtualKKT::DoGetOperationReg()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        int value = 0;
        QString name;
        const int code = d.Registers().ReadOperation(FValues.RegisterNumber, value, name);
        if (code == Err::Ok) {
            FValues.ContentsOfOperationRegister = value;
            FValues.NameOperationReg = name;
        }
        return code;
    });
}

// --- tables ------------------------------------------------------------------------------

namespace {

// Copies a field definition into the field properties. FieldType is set from the IsString flag, so
// a string field gives 1 and a numeric field gives 0.
void PutField(TPropertyValues& v, const TFieldDef& field)
{
    v.FieldName = field.Name;
    v.FieldType = field.IsString;
    v.FieldSize = field.Size;
    // Strings have no numeric range, so both limits are reported as 0.
    v.MINValueOfField = field.IsString ? 0 : qint32(field.Min);
    // Max is reinterpreted as 32 bits, so an unsigned maximum of 4294967295 is reported as -1.
    v.MAXValueOfField = field.IsString ? 0 : qint32(quint32(field.Max));
}

// Returns the definition of a field, or nullptr when the table is unknown or the field number is
// out of range.
const TFieldDef* FieldOf(const TDeviceTables& tables, int table, int field)
{
    const TTableDef* def = tables.Def(table);
    // Field numbers are 1-based: 0 and any number past the field count are rejected, and field 1
    // is stored at index 0.
    if (!def || field < 1 || field > def->Fields.size())
        return nullptr;
    return &def->Fields[field - 1];
}

} // namespace

int TVirtualKKT::DoReadTable()
{
    // Reads one cell addressed by table, row and field, then fills the field description, the
    // table name and the value.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        QVariant value;
        // std::as_const selects the const overload of Tables(). A failing read returns its code
        // before any property is touched.
        if (int code = std::as_const(d).Tables().Read(FValues.TableNumber, FValues.RowNumber, FValues.FieldNumber, value))
            return code;
        // The definition decides whether the value is reported as a string or a number.
        const TFieldDef& field = *FieldOf(std::as_const(d).Tables(), FValues.TableNumber, FValues.FieldNumber);
        PutField(FValues, field);
        FValues.TableName = std::as_const(d).Tables().Def(FValues.TableNumber)->Name;
        if (field.IsString) {
            FValues.ValueOfFieldString = value.toString();
        } else {
            // A numeric value fills both properties. The integer form is cut to 32 bits, so
            // 4294967295 reads as -1 there, while the string form keeps the full number.
            FValues.ValueOfFieldInteger = qint32(quint32(value.toLongLong()));
            FValues.ValueOfFieldString = QString::number(value.toLongLong());
        }
        return Err::Ok;
    });
}

int TVirtualKKT::DoWriteTable()
{
    // Writing needs administrator access, unlike reading. A bad table or field number gives
    // NoSuchTable before any value is built.
    return OnDevice(TAccess::Administrator, [this](TVirtualDevice& d) {
        const TFieldDef* field = FieldOf(std::as_const(d).Tables(), FValues.TableNumber, FValues.FieldNumber);
        if (!field)
            return Err::NoSuchTable;
        QVariant value;
        if (field->IsString) {
            value = FValues.ValueOfFieldString;
        } else if (FIntegerWrittenLast) {
            qint64 number = FValues.ValueOfFieldInteger;
            if (number < 0 && field->Size == 4)
                number += 0x100000000LL; // the caller's Integer carries an unsigned 32-bit field
            value = number;
        } else {
            bool ok = false;
            // Surrounding spaces are ignored, so " 42 " is written as 42. Text that is not a whole
            // number, such as "4.2" or "", gives BadValue and nothing is written.
            const qint64 number = FValues.ValueOfFieldString.trimmed().toLongLong(&ok);
            if (!ok)
                return Err::BadValue;
            value = number;
        }
        // The range check against the field's limits, and the result code, come from
        // Tables().Write.
        return d.Tables().Write(FValues.TableNumber, FValues.RowNumber, FValues.FieldNumber, value);
    });
}

// Reports a table's name, row count and field count.
int TVirtualKKT::DoGetTableStruct()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TTableDef* def = std::as_const(d).Tables().Def(FValues.TableNumber);
        if (!def)
            return Err::NoSuchTable;
        FValues.TableName = def->Name;
        // RowNumber and FieldNumber are overwritten with counts. Since ReadTable and WriteTable
        // use the same properties as addresses, the caller must set them again before the next
        // cell access.
        FValues.RowNumber = def->Rows;
        FValues.FieldNumber = int(def->Fields.size());
        return Err::Ok;
    });
}

int TVirtualKKT::DoGetFieldStruct()
{
    // Describes one field through PutField. An unknown table or field number gives NoSuchTable.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TFieldDef* field = FieldOf(std::as_const(d).Tables(), FValues.TableNumber, FValues.FieldNumber);
        if (!field)
            return Err::NoSuchTable;
        PutField(FValues, *field);
        return Err::Ok;
    });
}

int TVirtualKKT::DoInitTable()
{
    // Resets every table to its defaults, except fields 1..6 of row 1 in table 18, whose values
    // are carried across the reset. Both M_InitTable and M_ResetSettings run this.
    return OnDevice(TAccess::Administrator, [](TVirtualDevice& d) {
        // The registration data in the fiscal storage's table comes from the storage, not the defaults.
        TDeviceTables& tables = d.Tables();
        // The saved values are read before InitAll would overwrite them.
        QVariant kept[6];
        for (int f = 1; f <= 6; ++f)
            tables.Read(18, 1, f, kept[f - 1]);
        tables.InitAll();
        // Puts the saved values back into the same row and fields after the reset.
        for (int f = 1; f <= 6; ++f)
            tables.Set(18, 1, f, kept[f - 1]);
        return Err::Ok;
    });
}

// --- clock and serial number ---------------------------------------------------------------

int TVirtualKKT::DoSetDate()
{
    // Only the date half of the Date property is used; its time of day is ignored.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.SetDate(FValues.Date.date()); });
}

int TVirtualKKT::DoConfirmDate()
{
    // Confirms the date from the Date property; the device compares it with the date set before.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.ConfirmDate(FValues.Date.date()); });
}

int TVirtualKKT::DoSetTime()
{
    // Only the time half of the Time property is used; its date part is ignored.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) { return d.SetTime(FValues.Time.time()); });
}

int TVirtualKKT::DoSetSerialNumber()
{
    // Needs no access level. Spaces around the serial number are removed before it reaches the
    // device.
    return OnDevice(TAccess::None, [this](TVirtualDevice& d) { return d.SetSerialNumber(FValues.SerialNumber.trimmed()); });
}

// --- fiscal storage ------------------------------------------------------------------------

int TVirtualKKT::DoFNGetStatus()
{
    // Reports the storage's life state, open document, session state, serial number and last
    // document number. The document-data and warning-flag fields are fixed at 0.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TFiscalStorage& fn = d.FN();
        FValues.FNLifeState = fn.LifeState;
        FValues.FNCurrentDocument = fn.OpenDocument;
        FValues.FNDocumentData = 0;
        FValues.FNSessionState = fn.SessionOpen ? 1 : 0;
        FValues.FNWarningFlags = 0;
        // With no valid last-document time, the device clock is reported instead.
        const QDateTime when = fn.LastDocumentTime().isValid() ? fn.LastDocumentTime() : d.Now();
        FValues.Date = DatePart(when);
        FValues.Time = TimePart(when);
        FValues.SerialNumber = fn.Serial;
        FValues.DocumentNumber = fn.LastDocumentNumber();
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetSerial()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Reports the fiscal storage's serial number.
        FValues.SerialNumber = d.FN().Serial;
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetExpirationTime()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Reports the expiry date at midnight, the free registrations left, and in
        // RegistrationNumber the number of registrations made so far.
        FValues.Date = QDateTime(d.FN().Expiry(), QTime(0, 0));
        FValues.FreeRegistration = d.FN().FreeRegistrations();
        FValues.RegistrationNumber = int(d.FN().Registrations().size());
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetVersion()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice&) {
        // Reports a fixed version string and software type without reading the storage.
        FValues.FNSoftVersion = QStringLiteral("fn_v_1_2 virtual 1.0");
        FValues.FNSoftType = 0;
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetImplementation()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice&) {
        // Reports a fixed implementation text.
        FValues.FNImplementation = QStringLiteral("ФН-1.2 виртуальный");
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetOSUSupportStatus()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice&) {
        // Always reports a support status of 0.
        FValues.FNOSUSupportStatus = 0;
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetFreeMemoryResource()
{
    // Both resources are derived from the number of stored documents. With 1000 documents, the
    // 5-year resource is 249000 and the 30-day resource is 512 - 125 = 387.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const int documents = int(d.FN().Documents().size());
        // qMax keeps both results from going below zero; the 30-day value reaches 0 at 4096
        // documents.
        FValues.FN5YearResource = qMax(0, 250000 - documents);
        FValues.FN30DayResource = qMax(0, 512 - documents / 8);
        FValues.FNMarkingFillPercentage = 0;
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetCurrentSessionParams()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Reports the session number, whether the session is open, and the receipt number within
        // the session.
        FValues.SessionNumber = d.FN().SessionNumber;
        FValues.FNSessionState = d.FN().SessionOpen ? 1 : 0;
        FValues.ReceiptNumber = d.FN().ReceiptNumber;
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetInfoExchangeStatus()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TFiscalStorage& fn = d.FN();
        const int unsent = fn.UnsentCount();
        // The flag 0x02 is set whenever at least one document is unsent, and 0 is reported
        // otherwise.
        FValues.InfoExchangeStatus = unsent > 0 ? 0x02 : 0;
        FValues.MessageState = 0;
        FValues.MessageCount = unsent;
        const TFNDocument* first = fn.FirstUnsent();
        FValues.DocumentNumber = first ? first->Number : 0;
        // With nothing unsent, the number is 0 and Date/Time are set to the AutomationZero value
        // rather than the current time.
        FValues.Date = first ? DatePart(first->When) : AutomationZero();
        FValues.Time = first ? TimePart(first->When) : AutomationZero();
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetUnconfirmedDocCount()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Reports the number of documents not yet sent.
        FValues.DocumentCount = d.FN().UnsentCount();
        return Err::Ok;
    });
}

// Needs administrator access. Reset of the storage state is left to the device.
int TVirtualKKT::DoFNResetState() { return OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.FNResetState(); }); }

// Cancels the storage document currently being built.
int TVirtualKKT::DoFNCancelDocument() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNCancelDocument(); }); }

// Copies a stored document into the properties. It is used by both the registration readers and
// FindDocument, so it overwrites Date, Time, DocumentNumber, SessionNumber, Summ1 and INN, which
// other commands take as inputs.
void TVirtualKKT::PutDocument(const TFNDocument& document)
{
    FValues.DocumentType = document.Type;
    FValues.OFDTicketReceived = document.TicketReceived;
    FValues.Date = DatePart(document.When);
    FValues.Time = TimePart(document.When);
    FValues.DocumentNumber = document.Number;
    // The integer property is cut to 32 bits, so a sign above 2147483647 shows as a negative
    // number. FiscalSignAsString keeps the full value.
    FValues.FiscalSign = qint32(document.FiscalSign);
    FValues.FiscalSignAsString = QString::number(document.FiscalSign);
    FValues.SessionNumber = document.SessionNumber;
    FValues.OperationType = document.OperationType;
    FValues.Summ1 = document.Sum;
    FValues.INN = document.INN;
    FValues.INNOFD = document.INNOFD;
    FValues.KKTRegistrationNumber = document.RNM;
    FValues.TaxType = document.TaxType;
    FValues.WorkMode = document.WorkMode;
    FValues.WorkModeEx = document.WorkModeEx;
    FValues.RegistrationReasonCode = document.ReasonCode;
    FValues.RegistrationReasonCodeEx = qint32(document.ReasonCodeEx);
    FValues.DocumentCount = document.UnconfirmedCount;
    // Date2/Time2 fall back to AutomationZero when the document records no unconfirmed document.
    FValues.Date2 = document.FirstUnconfirmed.isValid() ? DatePart(document.FirstUnconfirmed) : AutomationZero();
    FValues.Time2 = document.FirstUnconfirmed.isValid() ? TimePart(document.FirstUnconfirmed) : AutomationZero();
}

// Reads a registration record. Number 0 means the latest; otherwise number is 1-based.
int TVirtualKKT::ReadRegistration(int number)
{
    return OnDevice(TAccess::Operator, [this, number](TVirtualDevice& d) {
        const auto registrations = d.FN().Registrations();
        // With three registrations, number 0 gives n = 3, and registrations[2] is read.
        const int n = number == 0 ? int(registrations.size()) : number;
        // No registrations at all, or a number past the count, gives FNNoData.
        if (n < 1 || n > registrations.size())
            return Err::FNNoData;
        PutDocument(*registrations[n - 1]);
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNGetFiscalizationResult() { return ReadRegistration(0); }

int TVirtualKKT::DoFNGetFiscalizationResultByNumber()
{
    // Numbers below 1 are rejected here, so this command cannot reach the "latest" meaning of 0
    // that GetFiscalizationResult uses.
    return FValues.RegistrationNumber < 1 ? Err::FNNoData : ReadRegistration(FValues.RegistrationNumber);
}

int TVirtualKKT::DoFNBeginRegistrationReport()
{
    // Starts a registration report of type ReportTypeInt. The matching Build call completes it.
    return OnDevice(TAccess::Administrator, [this](TVirtualDevice& d) { return d.FNBeginRegistration(FValues.ReportTypeInt); });
}

namespace {
// Copies the document number and fiscal sign of a newly built document. The integer sign is cut to
// 32 bits as in PutDocument.
void PutSign(TPropertyValues& v, const TFNDocument& document)
{
    v.DocumentNumber = document.Number;
    v.FiscalSign = qint32(document.FiscalSign);
    v.FiscalSignAsString = QString::number(document.FiscalSign);
}
} // namespace

int TVirtualKKT::DoFNBuildRegistrationReport()
{
    return OnDevice(TAccess::Administrator, [this](TVirtualDevice& d) {
        // document is filled by the device call and is dereferenced only after it reports Ok.
        const TFNDocument* document = nullptr;
        // A first registration always passes reason code 0; only re-registration takes
        // RegistrationReasonCode from the properties.
        TRegistrationInput input{FValues.INN, FValues.KKTRegistrationNumber, FValues.TaxType, FValues.WorkMode, 0};
        const int code = d.FNBuildRegistration(input, false, document);
        if (code == Err::Ok)
            PutSign(FValues, *document);
        return code;
    });
}

int TVirtualKKT::DoFNBuildReregistrationReport()
{
    return OnDevice(TAccess::Administrator, [this](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        TRegistrationInput input{FValues.INN, FValues.KKTRegistrationNumber, FValues.TaxType, FValues.WorkMode,
                                 FValues.RegistrationReasonCode};
        // The true flag marks this as a re-registration of an already registered storage.
        const int code = d.FNBuildRegistration(input, true, document);
        if (code == Err::Ok)
            PutSign(FValues, *document);
        return code;
    });
}

int TVirtualKKT::DoFNBeginCloseFiscalMode()
{
    // Starts closing the fiscal mode at administrator access. The document is built by
    // DoFNCloseFiscalMode.
    return OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.FNBeginCloseFiscalMode(); });
}

int TVirtualKKT::DoFNCloseFiscalMode()
{
    return OnDevice(TAccess::Administrator, [this](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        // The closing document's number and sign are reported only if the close succeeds.
        const int code = d.FNCloseFiscalMode(document);
        if (code == Err::Ok)
            PutSign(FValues, *document);
        return code;
    });
}

// Begins opening a session (true); DoFNBeginCloseSession passes false to begin closing one.
int TVirtualKKT::DoFNBeginOpenSession() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.BeginSession(true); }); }

int TVirtualKKT::DoFNBeginCloseSession() { return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.BeginSession(false); }); }

int TVirtualKKT::DoFNBeginCalculationStateReport()
{
    // Starts a calculation-state report. FNBuildCalculationStateReport builds it.
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCalculationState(); });
}

int TVirtualKKT::DoFNBuildCalculationStateReport()
{
    // Besides the number and sign, reports how many documents are unconfirmed and when the first
    // of them was made.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCalculationState(document);
        if (code == Err::Ok) {
            PutSign(FValues, *document);
            FValues.DocumentCount = document->UnconfirmedCount;
            const QDateTime first = document->FirstUnconfirmed;
            // With no unconfirmed document, Date/Time become the AutomationZero value.
            FValues.Date = first.isValid() ? DatePart(first) : AutomationZero();
            FValues.Time = first.isValid() ? TimePart(first) : AutomationZero();
        }
        return code;
    });
}

// Changes nothing and reports Ok whenever OnDevice accepts the call.
int TVirtualKKT::DoFNCountersSync() { return OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::Ok; }); }

int TVirtualKKT::DoFNGetNonClearableSumm()
{
    // Summ1..Summ4 receive the grand totals for sale, return of sale, buy and return of buy, in
    // that order.
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TDeviceRegisters& r = d.Registers();
        FValues.Summ1 = r.Cash(CashReg::GrandTotal(TReceiptKind::Sale));
        FValues.Summ2 = r.Cash(CashReg::GrandTotal(TReceiptKind::ReturnSale));
        FValues.Summ3 = r.Cash(CashReg::GrandTotal(TReceiptKind::Buy));
        FValues.Summ4 = r.Cash(CashReg::GrandTotal(TReceiptKind::ReturnBuy));
        return Err::Ok;
    });
}

int TVirtualKKT::DoFNOperation()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        TItem item;
        // Both checks run before any field is filled: CheckType must be 1..4 in the storage
        // numbering, and Tax1 must be 0..10.
        if (!KindOfFNCheckType(FValues.CheckType, item.Kind) || FValues.Tax1 < 0 || FValues.Tax1 > 10)
            return Err::BadParameters;
        item.Price = FValues.Price;
        item.QuantityMilli = Milli(FValues.Quantity);
        // SumGiven tells the device whether to use the caller's Summ1 as the item total instead of
        // deriving it from price and quantity.
        item.SumGiven = FValues.Summ1Enabled;
        item.Sum = FValues.Summ1;
        // Department 0 is sent as department 1.
        item.Department = FValues.Department == 0 ? 1 : FValues.Department;
        // Here Tax1 is a single tax rate code, not the first of four tax groups as in the classic
        // item commands.
        item.TaxRate = FValues.Tax1;
        item.Text = FValues.StringForPrinting;
        return d.RegisterItem(item);
    });
}

int TVirtualKKT::DoFNCloseCheckEx()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Unlike CloseClassic, all sixteen payment sums are always passed, and no discount is
        // applied.
        const qint64 summs[16] = {FValues.Summ1,  FValues.Summ2,  FValues.Summ3,  FValues.Summ4,
                                  FValues.Summ5,  FValues.Summ6,  FValues.Summ7,  FValues.Summ8,
                                  FValues.Summ9,  FValues.Summ10, FValues.Summ11, FValues.Summ12,
                                  FValues.Summ13, FValues.Summ14, FValues.Summ15, FValues.Summ16};
        TCloseParams params;
        std::copy(std::begin(summs), std::end(summs), params.Payments);
        // RoundingSumm and TaxType go to the device only on this fiscal-storage close path.
        params.RoundingKopecks = FValues.RoundingSumm;
        params.TaxType = FValues.TaxType;
        params.Text = FValues.StringForPrinting;
        TClosedReceipt closed;
        // The true flag selects the fiscal-storage close. The storage document number and sign are
        // returned together with the change.
        const int code = d.CloseReceipt(params, true, closed);
        if (code == Err::Ok) {
            FValues.Change = closed.Change;
            FValues.DocumentNumber = closed.FNDocumentNumber;
            // The integer sign is cut to 32 bits, while the string form keeps the full value.
            FValues.FiscalSign = qint32(closed.FiscalSign);
            FValues.FiscalSignAsString = QString::number(closed.FiscalSign);
        }
        return code;
    });
}

int TVirtualKKT::DoFNOpenCheckCorrection()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Takes the same 0..3 check types as OpenCheck, but the receipt is opened as a correction.
        if (FValues.CheckType < 0 || FValues.CheckType > 3)
            return Err::BadParameters;
        return d.OpenReceipt(KindOfCheckType(FValues.CheckType), true);
    });
}

int TVirtualKKT::DoFNBeginCorrectionReceipt()
{
    // Starts a correction receipt in the storage; the build call completes it.
    return OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCorrection(); });
}

int TVirtualKKT::DoFNBuildCorrectionReceipt()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        // CalculationSign and Summ1 describe the correction. M_FNBuildCorrectionReceipt2 uses this
        // same handler.
        const int code = d.FNBuildCorrection(FValues.CalculationSign, FValues.Summ1, document);
        if (code == Err::Ok)
            PutSign(FValues, *document);
        return code;
    });
}

int TVirtualKKT::DoFNSendTag()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        TFNTag tag;
        tag.Number = FValues.TagNumber;
        tag.Type = FValues.TagType;
        // TagType chooses which value property becomes the tag value. Type 5 and any value not
        // listed give FNBadParameters, and nothing is sent.
        switch (FValues.TagType) {
        case 0:
        case 1:
        case 2:
            tag.Value = FValues.TagValueInt;
            break;
        case 3:
            tag.Value = FValues.TagValueVLN;
            break;
        case 4:
            // The FVLN value is passed as its decimal text.
            tag.Value = QString::number(FValues.TagValueFVLN);
            break;
        case 6:
            // The date-time goes as ISO 8601 text.
            tag.Value = FValues.TagValueDateTime.toString(Qt::ISODate);
            break;
        case 7:
            tag.Value = FValues.TagValueStr;
            break;
        case 8:
            tag.Value = FValues.TagValueBin;
            break;
        default:
            return Err::FNBadParameters;
        }
        return d.FNSendTag(tag);
    });
}

int TVirtualKKT::DoFNFindDocument()
{
    return OnDevice(TAccess::Operator, [this](TVirtualDevice& d) {
        // Looks up the stored document whose number is DocumentNumber; an unknown number gives
        // FNNoData.
        const TFNDocument* document = d.FN().Find(FValues.DocumentNumber);
        if (!document)
            return Err::FNNoData;
        PutDocument(*document);
        return Err::Ok;
    });
}

} // namespace emulator
