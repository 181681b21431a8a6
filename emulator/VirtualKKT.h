/*
 * Declares the virtual KKT: method and property accessors are generated from the driver's
 * definition lists, plain methods all funnel into Run, and each property write goes through
 * Written. Handlers share the connection state kept in the fields below, and the generated
 * accessors and Run take FLock first.
 */
#pragma once
// The virtual KKT: the built-in driver control. Every property lives in a typed store; every
// method answers, the modelled ones through the virtual device it is connected to, the rest
// with the "not supported" code. ResultCode and ResultCodeDescription mirror every result,
// ECRInput and ECROutput hold the exchange, OperatorNumber the operator the device saw.
// One instance may be called from several threads: each call and property access runs alone.
#include "emulator/FiscalStorage.h"
#include "emulator/PropertyValues.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace emulator {

class TVirtualDevice;

// One enumerator per method in the definition list's order; the same index selects a row of
// Commands() and of the driver's method table, and M_Count is the number of methods.
enum TMethodIndex : int {
#define ZELVIK_METHOD(Name, DispId) M_##Name,
#define ZELVIK_METHOD_IN(Name, DispId, Type) M_##Name,
#define ZELVIK_METHOD_OUT(Name, DispId, Type) M_##Name,
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT
    M_Count
};

class TVirtualKKT : public driver::IZelvik50 {
public:
    TVirtualKKT();
    ~TVirtualKKT() override;

// Plain methods all go through Run with their index; methods taking or returning a value have
// their own bodies.
#define ZELVIK_METHOD(Name, DispId) driver::types::Integer Name() override { return Run(M_##Name); }
#define ZELVIK_METHOD_IN(Name, DispId, Type) void Name(driver::types::In<driver::types::Type> Value) override;
#define ZELVIK_METHOD_OUT(Name, DispId, Type) driver::types::Type Name() override;
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

// Written learns whether the value changed, computed before assignment with only operator==, e.g.
// writing the same ComNumber while connected keeps the link. It runs with FLock still held.
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                                                   \
    driver::types::Type Get_##Name() override                                                    \
    {                                                                                            \
        std::lock_guard guard(FLock);                                                            \
        return FValues.Name;                                                                     \
    }                                                                                            \
    void Set_##Name(driver::types::In<driver::types::Type> Value) override                      \
    {                                                                                            \
        std::lock_guard guard(FLock);                                                            \
        const bool changed = !(FValues.Name == Value);                                           \
        FValues.Name = Value;                                                                    \
        Written(P_##Name, changed);                                                              \
    }
// Read-only properties get only a locked getter, so no write reaches Written.
#define ZELVIK_PROPERTY_RO(Name, DispId, Type)                                                   \
    driver::types::Type Get_##Name() override                                                    \
    {                                                                                            \
        std::lock_guard guard(FLock);                                                            \
        return FValues.Name;                                                                     \
    }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    // Whether the virtual KKT models the method (the others answer "not supported").
    static bool Models(const QString& method);

private:
    using THandler = int (TVirtualKKT::*)();
    // A null Handler makes Run answer NotSupported.
    struct TCommand {
        THandler Handler = nullptr;
        QByteArray Code; // the device command's bytes, empty for the driver's own methods
    };
    // Indexed by TMethodIndex.
    static const std::vector<TCommand>& Commands();

    // None skips the password check; Administrator sets the administrator flag of the device's
    // password check.
    enum class TAccess { None, Operator, Administrator };

    // Dispatches one method by index, records its result and exchange bytes, and returns the code.
    int Run(int method);
    // Sets ResultCode and its description together.
    void SetResult(int code);
    // Reacts to a property write: logs its name, connects or disconnects, or drops a link whose
    // settings changed.
    void Written(int property, bool changed);
    // Runs a device command on the connected device (connecting first when needed): checks the
    // port lock and the password, holds the device's lock, and writes the state afterwards.
    int OnDevice(TAccess access, const std::function<int(TVirtualDevice&)>& command);
    // Connects by the current properties; returns PortBusy, NoConnection or Ok.
    int ConnectNow();
    // Forgets the device and port, setting Connected false.
    void DropConnection();
    // The key port locks are recorded under: TCP host and port, or COM and number.
    QString PortKey() const;

    // Device commands, one per modelled method.
    int DoConnect();
    int DoDisconnect();
    int DoCheckConnection();
    int DoWaitConnection();
    int DoFindDevice();
    int DoGetExchangeParam();
    int DoSetExchangeParam();
    int DoLockPort();
    int DoUnlockPort();
    int DoShowProperties();
    int DoClearResult();
    int DoReadErrorDescription();
    int DoGetECRStatus();
    int DoGetShortECRStatus();
    int DoGetDeviceMetrics();
    int DoReadSerialNumber();
    int DoReadLoaderVersion();
    int DoReadModelParam();
    int DoReadModelParamValue();
    int DoReadModelParamDescription();
    int DoBeep();
    int DoWaitForPrinting();
    int DoGetFontMetrics();
    int DoResetECR();
    int DoOpenSession();
    int DoOpenCheck();
    int DoSale();
    int DoBuy();
    int DoReturnSale();
    int DoReturnBuy();
    int DoStorno();
    int DoCharge();
    int DoStornoCharge();
    int DoDiscount();
    int DoStornoDiscount();
    int DoCheckSubTotal();
    int DoCloseCheck();
    int DoCloseCheckEx();
    int DoCancelCheck();
    int DoSysAdminCancelCheck();
    int DoCashIncome();
    int DoCashOutcome();
    int DoRepeatDocument();
    int DoWaitForCheckClose();
    int DoContinuePrint();
    int DoPrintString();
    int DoPrintWideString();
    int DoPrintStringWithFont();
    int DoPrintStringWithWrap();
    int DoPrintDocumentTitle();
    int DoFeedDocument();
    int DoCutCheck();
    int DoOpenNonfiscalDocument();
    int DoCloseNonFiscalDocument();
    int DoPrintReportWithCleaning();
    int DoPrintReportWithoutCleaning();
    int DoPrintDepartmentReport();
    int DoPrintTaxReport();
    int DoPrintOperationalTaxReport();
    int DoPrintCashierReport();
    int DoPrintHourlyReport();
    int DoPrintWareReport();
    int DoPrintOperationReg();
    int DoPrintZReportInBuffer();
    int DoPrintZReportFromBuffer();
    int DoGetCashReg();
    int DoGetCashRegEx();
    int DoGetOperationReg();
    int DoReadTable();
    int DoWriteTable();
    int DoGetTableStruct();
    int DoGetFieldStruct();
    int DoInitTable();
    int DoSetDate();
    int DoConfirmDate();
    int DoSetTime();
    int DoSetSerialNumber();
    int DoFNGetStatus();
    int DoFNGetSerial();
    int DoFNGetExpirationTime();
    int DoFNGetVersion();
    int DoFNGetImplementation();
    int DoFNGetOSUSupportStatus();
    int DoFNGetFreeMemoryResource();
    int DoFNGetCurrentSessionParams();
    int DoFNGetInfoExchangeStatus();
    int DoFNGetUnconfirmedDocCount();
    int DoFNResetState();
    int DoFNCancelDocument();
    int DoFNGetFiscalizationResult();
    int DoFNGetFiscalizationResultByNumber();
    int DoFNBeginRegistrationReport();
    int DoFNBuildRegistrationReport();
    int DoFNBuildReregistrationReport();
    int DoFNBeginCloseFiscalMode();
    int DoFNCloseFiscalMode();
    int DoFNBeginOpenSession();
    int DoFNBeginCloseSession();
    int DoFNBeginCalculationStateReport();
    int DoFNBuildCalculationStateReport();
    int DoFNCountersSync();
    int DoFNGetNonClearableSumm();
    int DoFNOperation();
    int DoFNCloseCheckEx();
    int DoFNOpenCheckCorrection();
    int DoFNBeginCorrectionReceipt();
    int DoFNBuildCorrectionReceipt();
    int DoFNSendTag();
    int DoFNFindDocument();

    // Shared steps of the handlers.
    int ClassicItem(int kind, bool storno);
    int Adjustment(bool charge, bool storno);
    int CloseClassic(int paymentCount);
    int Report(const QString& title);
    int ReadRegistration(int number);
    void PutDocument(const TFNDocument& document);
    void PutStatus(const TVirtualDevice& device);

    // Recursive because a Connected write holds it while Written calls Run, which locks it again.
    std::recursive_mutex FLock;
    TPropertyValues FValues;
    // Names of properties written since the last logged call, filled only while logging is on.
    QStringList FWritten;
    // The real link state; the Connected property can be written apart from it, but ConnectNow and
    // DropConnection set both.
    bool FConnected = false;
    // 0 when not connected; resolved through the device set on each command.
    int FDeviceId = 0;
    QString FConnectedPort;
    // Rate at connect time; OnDevice checks the device against it rather than BaudRate.
    int FConnectedBaud = 0;
    QString FLockedPort;
    bool FIntegerWrittenLast = true; // which of the table value properties the caller set last
    // -1 outside any call; Run sets it for the method running and restores the previous value
    // afterwards.
    int FCalledMethod = -1;
};

} // namespace emulator
