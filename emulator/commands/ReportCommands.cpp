// Shift commands: opening a shift, the shift reports, the report kept in the buffer.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"

namespace emulator {

namespace {

// Both the classic E0 code and the FF0B code open the shift through this one handler.
int DoOpenSession(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.OpenSession(); });
}

// Every report other than the shift-closing ones goes through here. Each differs only in the title
// passed to PrintReport.
int Report(TCommandContext& c, const QString& title)
{
    return c.OnDevice(TAccess::Operator, [&title](TVirtualDevice& d) { return d.PrintReport(title); });
}

// The report with cleaning is the shift close itself, and FNCloseSession runs the same handler.
// The false flag sets it apart from DoPrintZReportInBuffer, which passes true.
int DoPrintReportWithCleaning(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseSession(false); });
}

int DoPrintReportWithoutCleaning(TCommandContext& c) { return Report(c, QStringLiteral("СУТОЧНЫЙ ОТЧЕТ БЕЗ ГАШЕНИЯ")); }

int DoPrintDepartmentReport(TCommandContext& c) { return Report(c, QStringLiteral("ОТЧЕТ ПО ОТДЕЛАМ")); }

int DoPrintTaxReport(TCommandContext& c) { return Report(c, QStringLiteral("ОТЧЕТ ПО НАЛОГАМ")); }

int DoPrintOperationalTaxReport(TCommandContext& c)
{
    return Report(c, QStringLiteral("ОПЕРАТИВНЫЙ ОТЧЕТ ПО НАЛОГАМ"));
}

int DoPrintCashierReport(TCommandContext& c) { return Report(c, QStringLiteral("ОТЧЕТ ПО КАССИРАМ")); }

int DoPrintHourlyReport(TCommandContext& c) { return Report(c, QStringLiteral("ПОЧАСОВОЙ ОТЧЕТ")); }

int DoPrintWareReport(TCommandContext& c) { return Report(c, QStringLiteral("ОТЧЕТ ПО ТОВАРАМ")); }

int DoPrintOperationReg(TCommandContext& c) { return Report(c, QStringLiteral("ОПЕРАЦИОННЫЕ РЕГИСТРЫ")); }

int DoPrintZReportInBuffer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseSession(true); });
}

// This prints the close that DoPrintZReportInBuffer kept, rather than closing the shift again.
int DoPrintZReportFromBuffer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.PrintBufferedCloseSession(); });
}

} // namespace

// Two pairs of codes share handlers: E0 and FF0B open a shift, and 41 and FF43 close it.
std::span<const TCommandEntry> ReportCommands()
{
    static const TCommandEntry entries[] = {
        {M_OpenSession, DoOpenSession, "E0"},
        {M_FNOpenSession, DoOpenSession, "FF0B"},
        {M_PrintReportWithCleaning, DoPrintReportWithCleaning, "41"},
        {M_FNCloseSession, DoPrintReportWithCleaning, "FF43"},
        {M_PrintReportWithoutCleaning, DoPrintReportWithoutCleaning, "40"},
        {M_PrintDepartmentReport, DoPrintDepartmentReport, "42"},
        {M_PrintTaxReport, DoPrintTaxReport, "43"},
        {M_PrintOperationalTaxReport, DoPrintOperationalTaxReport, "FE43"},
        {M_PrintCashierReport, DoPrintCashierReport, "44"},
        {M_PrintHourlyReport, DoPrintHourlyReport, "45"},
        {M_PrintWareReport, DoPrintWareReport, "46"},
        {M_PrintOperationReg, DoPrintOperationReg, "47"},
        {M_PrintZReportInBuffer, DoPrintZReportInBuffer, "C6"},
        {M_PrintZReportFromBuffer, DoPrintZReportFromBuffer, "C7"},
    };
    return entries;
}

} // namespace emulator
