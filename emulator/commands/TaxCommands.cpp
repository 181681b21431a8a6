// The tax inspector's commands. The virtual KKT registers through its fiscal storage: it has no
// fiscal memory to fiscalize and no electronic journal, so those commands answer that the model
// does not have them; the registration parameters and the shift ranges come from the storage.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/ModelParams.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Reports.h"
#include "driver/members/Service.h"

#include <algorithm>

namespace emulator {

namespace {

// The tax inspector's password is model parameter 36 for the device's layout. If the parameter is
// missing it is 0, so only a Password of 0 matches.
int TaxPassword(const TVirtualDevice& d)
{
    const TModelParam* p = FindModelParam(36, d.Config().AltTableLayout);
    return p ? p->Value.toInt() : 0;
}

// Runs a command that needs the tax inspector's password; a right password counts as entered.
int AsTaxInspector(TCommandContext& c, const std::function<int(TVirtualDevice&)>& command)
{
    // No access level is asked of OnDevice; the password test inside takes its place.
    return c.OnDevice(TAccess::None, [&c, &command](TVirtualDevice& d) {
        // A wrong password gives WrongPassword before the command runs, and EnteredTaxPassword
        // keeps its previous value.
        if (c.Values.Password != TaxPassword(d))
            return Err::WrongPassword;
        c.Values.EnteredTaxPassword = c.Values.Password;
        return command(d);
    });
}

// Session-closing documents in the storage's document order. The pointers refer into the device's
// document list.
QVector<const TFNDocument*> ClosedSessions(const TVirtualDevice& d)
{
    QVector<const TFNDocument*> sessions;
    for (const TFNDocument& document : d.FN().Documents())
        if (document.Type == FNDoc::CloseSession)
            sessions.append(&document);
    return sessions;
}

void PutRange(TPropertyValues& v, const TFNDocument& first, const TFNDocument& last)
{
    v.FirstSessionNumber = first.SessionNumber;
    v.LastSessionNumber = last.SessionNumber;
    v.FirstSessionDate = DatePart(first.When);
    v.LastSessionDate = DatePart(last.When);
}

// The closed shifts the predicate takes, as a range; FNNoData when it takes none.
template <class TPredicate> int PutRangeOf(TPropertyValues& v, const TVirtualDevice& d, TPredicate taken)
{
    QVector<const TFNDocument*> sessions = ClosedSessions(d);
    // Removes the shifts the predicate rejects while keeping the order, so first and last are the
    // earliest and latest kept in document order.
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [&](const TFNDocument* s) { return !taken(*s); }),
        sessions.end());
    if (sessions.isEmpty())
        return Err::FNNoData;
    // FirstSessionNumber and the other range properties are overwritten with what was found, not
    // with what was asked.
    PutRange(v, *sessions.first(), *sessions.last());
    return Err::Ok;
}

int DoFiscalization(TCommandContext& c)
{
    // The password is still checked, so a wrong one gives WrongPassword rather than
    // NotSupportedByModel.
    return AsTaxInspector(c, [](TVirtualDevice&) { return Err::NotSupportedByModel; });
}

int DoGetFiscalizationParameters(TCommandContext& c)
{
    return AsTaxInspector(c, [&c](TVirtualDevice& d) {
        const auto registrations = d.FN().Registrations();
        const int number = c.Values.RegistrationNumber;
        // Registrations are numbered from 1. With two registrations, 1 and 2 are valid and 0 or 3
        // gives BadParameters.
        if (number < 1 || number > registrations.size())
            return Err::BadParameters;
        const TFNDocument& r = *registrations[number - 1];
        // NewPasswordTI reports the password currently in force.
        c.Values.NewPasswordTI = TaxPassword(d);
        c.Values.RNM = r.RNM;
        c.Values.INN = r.INN;
        c.Values.SessionNumber = r.SessionNumber;
        c.Values.Date = DatePart(r.When);
        return Err::Ok;
    });
}

int DoGetRangeDatesAndSessions(TCommandContext& c)
{
    // Every closed shift is taken, so the range runs from the first to the last closed shift, or
    // FNNoData if none is closed.
    return AsTaxInspector(
        c, [&c](TVirtualDevice& d) { return PutRangeOf(c.Values, d, [](const TFNDocument&) { return true; }); });
}

int DoFiscalReportForDatesRange(TCommandContext& c)
{
    return AsTaxInspector(c, [&c](TVirtualDevice& d) {
        const QDate first = c.Values.FirstSessionDate.date();
        const QDate last = c.Values.LastSessionDate.date();
        // Equal dates are allowed and select a single day.
        if (first > last)
            return Err::BadParameters;
        // Shifts are compared by calendar day. With no shift in range, FNNoData is returned and
        // nothing is printed.
        if (int code = PutRangeOf(
                c.Values, d, [&](const TFNDocument& s) { return s.When.date() >= first && s.When.date() <= last; }))
            return code;
        // The report is printed after the range properties are already filled.
        return d.PrintReport(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ"));
    });
}

int DoFiscalReportForSessionRange(TCommandContext& c)
{
    return AsTaxInspector(c, [&c](TVirtualDevice& d) {
        const int first = c.Values.FirstSessionNumber;
        const int last = c.Values.LastSessionNumber;
        // Equal numbers select one shift; a reversed range gives BadParameters.
        if (first > last)
            return Err::BadParameters;
        // Shift numbers are inclusive at both ends. With no closed shift in range, FNNoData is
        // returned and nothing is printed.
        if (int code = PutRangeOf(
                c.Values, d, [&](const TFNDocument& s) { return s.SessionNumber >= first && s.SessionNumber <= last; }))
            return code;
        return d.PrintReport(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ"));
    });
}

int DoInterruptFullReport(TCommandContext& c)
{
    // Only the password is checked; there is nothing to interrupt.
    return AsTaxInspector(c, [](TVirtualDevice&) { return Err::Ok; });
}

int DoNoJournal(TCommandContext& c)
{
    // Shared by the three journal commands; each answers NotSupportedByModel after a correct
    // password.
    return AsTaxInspector(c, [](TVirtualDevice&) { return Err::NotSupportedByModel; });
}

} // namespace

std::span<const TCommandEntry> TaxCommands()
{
    // None of these carries a device command code.
    static const TCommandEntry entries[] = {
        {M_Fiscalization, DoFiscalization, ""},
        {M_GetFiscalizationParameters, DoGetFiscalizationParameters, ""},
        {M_GetRangeDatesAndSessions, DoGetRangeDatesAndSessions, ""},
        {M_FiscalReportForDatesRange, DoFiscalReportForDatesRange, ""},
        {M_FiscalReportForSessionRange, DoFiscalReportForSessionRange, ""},
        {M_InterruptFullReport, DoInterruptFullReport, ""},
        {M_GetShortReportInSessionRange, DoNoJournal, ""},
        {M_GetShortReportInDatesRange, DoNoJournal, ""},
        {M_ReadEKLZActivizationParams, DoNoJournal, ""},
    };
    return entries;
}

} // namespace emulator
