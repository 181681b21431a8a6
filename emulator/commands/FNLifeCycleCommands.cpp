// Fiscal-storage life cycle: registration, re-registration, closing the fiscal mode, shift and calculation reports.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

namespace emulator {

namespace {

int DoFNResetState(TCommandContext& c)
{
    // The only administrator command here that passes a value from the caller (RequestType)
    // straight to the device.
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) { return d.FNResetState(c.Values.RequestType); });
}

int DoFNCancelDocument(TCommandContext& c)
{
    // Cancelling needs only operator access, unlike the registration and closing commands around
    // it.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNCancelDocument(); });
}

int DoFNBeginRegistrationReport(TCommandContext& c)
{
    // The begin step takes the report type; the build step that follows supplies the registration
    // data.
    return c.OnDevice(
        TAccess::Administrator, [&c](TVirtualDevice& d) { return d.FNBeginRegistration(c.Values.ReportTypeInt); });
}

int DoFNBuildRegistrationReport(TCommandContext& c)
{
    // The device fills document only on success, so the sign is copied only for Err::Ok. On
    // failure document may still be null.
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        TRegistrationInput input{c.Values.INN, c.Values.KKTRegistrationNumber, c.Values.TaxType, c.Values.WorkMode,
            c.Values.RegistrationReasonCode};
        const int code = d.FNBuildRegistration(input, false, document);
        if (code == Err::Ok)
            PutSign(c.Values, *document);
        return code;
    });
}

int DoFNBuildReregistrationReport(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        // Same as the registration report, except that true asks the device for a re-registration.
        const TFNDocument* document = nullptr;
        TRegistrationInput input{c.Values.INN, c.Values.KKTRegistrationNumber, c.Values.TaxType, c.Values.WorkMode,
            c.Values.RegistrationReasonCode};
        const int code = d.FNBuildRegistration(input, true, document);
        if (code == Err::Ok)
            PutSign(c.Values, *document);
        return code;
    });
}

int DoFNBeginCloseFiscalMode(TCommandContext& c)
{
    // The first half of closing; DoFNCloseFiscalMode builds the closing document.
    return c.OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.FNBeginCloseFiscalMode(); });
}

int DoFNCloseFiscalMode(TCommandContext& c)
{
    // As with registration, the sign is copied only when the device returned Ok and set document.
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNCloseFiscalMode(document);
        if (code == Err::Ok)
            PutSign(c.Values, *document);
        return code;
    });
}

int DoFNBeginOpenSession(TCommandContext& c)
{
    // Opening and closing a shift both begin through BeginSession, where true opens and false
    // closes.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.BeginSession(true); });
}

int DoFNBeginCloseSession(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.BeginSession(false); });
}

int DoFNBeginCalculationStateReport(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCalculationState(); });
}

int DoFNBuildCalculationStateReport(TCommandContext& c)
{
    // Besides the sign, reports the unconfirmed count and the time of the first unconfirmed
    // document. When that time is invalid (none unconfirmed), the date and time are
    // AutomationZero.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCalculationState(document);
        if (code == Err::Ok) {
            PutSign(c.Values, *document);
            c.Values.DocumentCount = document->UnconfirmedCount;
            const QDateTime first = document->FirstUnconfirmed;
            c.Values.Date = first.isValid() ? DatePart(first) : AutomationZero();
            c.Values.Time = first.isValid() ? TimePart(first) : AutomationZero();
        }
        return code;
    });
}

int DoFNCountersSync(TCommandContext& c)
{
    // Checks operator access and answers Ok; it changes nothing on the device.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::Ok; });
}

} // namespace

// Method, handler and protocol code of each life-cycle command.
std::span<const TCommandEntry> FNLifeCycleCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNResetState, DoFNResetState, "FF07"},
        {M_FNCancelDocument, DoFNCancelDocument, "FF08"},
        {M_FNBeginRegistrationReport, DoFNBeginRegistrationReport, "FF30"},
        {M_FNBuildRegistrationReport, DoFNBuildRegistrationReport, "FF31"},
        {M_FNBuildReregistrationReport, DoFNBuildReregistrationReport, "FF34"},
        {M_FNBeginCloseFiscalMode, DoFNBeginCloseFiscalMode, "FF3D"},
        {M_FNCloseFiscalMode, DoFNCloseFiscalMode, "FF3E"},
        {M_FNBeginOpenSession, DoFNBeginOpenSession, "FF41"},
        {M_FNBeginCloseSession, DoFNBeginCloseSession, "FF42"},
        {M_FNBeginCalculationStateReport, DoFNBeginCalculationStateReport, "FF37"},
        {M_FNBuildCalculationStateReport, DoFNBuildCalculationStateReport, "FF38"},
        {M_FNCountersSync, DoFNCountersSync, "FF61"},
    };
    return entries;
}

} // namespace emulator
