// Fiscal-storage queries: status, identity, resources, unsent documents, stored documents.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

namespace emulator {

namespace {

int DoFNGetStatus(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        // The life phase counts the tickets that have come meanwhile; a query takes none.
        const TFiscalStorage& fn = d.FN();
        // LifeStateAfter gets the due ticket count, so the phase shown counts them without the
        // query consuming them.
        c.Values.FNLifeState = fn.LifeStateAfter(d.TicketsDue());
        c.Values.FNCurrentDocument = fn.OpenDocument;
        c.Values.FNDocumentData = 0;
        c.Values.FNSessionState = fn.SessionOpen ? 1 : 0;
        c.Values.FNWarningFlags = 0;
        // With no document stored yet, the date and time come from the device clock.
        const QDateTime when = fn.LastDocumentTime().isValid() ? fn.LastDocumentTime() : d.Now();
        c.Values.Date = DatePart(when);
        c.Values.Time = TimePart(when);
        c.Values.SerialNumber = fn.Serial;
        c.Values.DocumentNumber = fn.LastDocumentNumber();
        return Err::Ok;
    });
}

int DoFNGetSerial(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        c.Values.SerialNumber = d.FN().Serial;
        return Err::Ok;
    });
}

int DoFNGetExpirationTime(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        // The expiry is a date only, reported at midnight.
        c.Values.Date = QDateTime(d.FN().Expiry(), QTime(0, 0));
        c.Values.FreeRegistration = d.FN().FreeRegistrations();
        c.Values.RegistrationNumber = d.FN().RegistrationCount();
        return Err::Ok;
    });
}

int DoFNGetVersion(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice&) {
        // Fixed answers: the version and implementation do not depend on the device.
        c.Values.FNSoftVersion = QStringLiteral("fn_v_1_2 virtual 1.0");
        c.Values.FNSoftType = 0;
        return Err::Ok;
    });
}

int DoFNGetImplementation(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice&) {
        c.Values.FNImplementation = QStringLiteral("ФН-1.2 виртуальный");
        return Err::Ok;
    });
}

int DoFNGetOSUSupportStatus(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice&) {
        c.Values.FNOSUSupportStatus = 0;
        return Err::Ok;
    });
}

int DoFNGetFreeMemoryResource(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        const int documents = d.FN().LastDocumentNumber();
        // Both resources are derived from the last document number and never go below 0. With 1000
        // documents, that is 250000 − 1000 = 249000, and 512 − 1000/8 = 387.
        c.Values.FN5YearResource = qMax(0, 250000 - documents);
        c.Values.FN30DayResource = qMax(0, 512 - documents / 8);
        c.Values.FNMarkingFillPercentage = 0;
        return Err::Ok;
    });
}

int DoFNGetCurrentSessionParams(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        c.Values.SessionNumber = d.FN().SessionNumber;
        c.Values.FNSessionState = d.FN().SessionOpen ? 1 : 0;
        c.Values.ReceiptNumber = d.FN().ReceiptNumber;
        return Err::Ok;
    });
}

int DoFNGetInfoExchangeStatus(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        const TFiscalStorage& fn = d.FN();
        const int tickets = d.TicketsDue();
        // Due tickets count as already confirmed. With 5 unsent documents and 2 tickets due, 3
        // remain and the status is 0x02. With none remaining, the status is 0.
        const int unsent = fn.UnsentCount() - tickets;
        c.Values.InfoExchangeStatus = unsent > 0 ? 0x02 : 0;
        c.Values.MessageState = 0;
        c.Values.MessageCount = unsent;
        // The first unsent document is looked up with the due count passed in, so it stays
        // consistent with MessageCount. With none, the number is 0 and the date and time are
        // AutomationZero.
        const std::optional<TFNDocument> first = fn.FirstUnsent(tickets);
        c.Values.DocumentNumber = first ? first->Number : 0;
        c.Values.Date = first ? DatePart(first->When) : AutomationZero();
        c.Values.Time = first ? TimePart(first->When) : AutomationZero();
        return Err::Ok;
    });
}

int DoFNGetUnconfirmedDocCount(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        // The same difference as MessageCount in DoFNGetInfoExchangeStatus, so the two queries
        // agree.
        c.Values.DocumentCount = d.FN().UnsentCount() - d.TicketsDue();
        return Err::Ok;
    });
}

void PutDocument(TPropertyValues& v, const TFNDocument& document)
{
    v.DocumentType = document.Type;
    v.OFDTicketReceived = document.TicketReceived;
    v.Date = DatePart(document.When);
    v.Time = TimePart(document.When);
    v.DocumentNumber = document.Number;
    // The fiscal sign is given twice: cut to a signed 32-bit value, and in full as decimal text.
    v.FiscalSign = qint32(document.FiscalSign);
    v.FiscalSignAsString = QString::number(document.FiscalSign);
    v.SessionNumber = document.SessionNumber;
    v.OperationType = document.OperationType;
    v.Summ1 = document.Sum;
    v.INN = document.INN;
    v.INNOFD = document.INNOFD;
    v.KKTRegistrationNumber = document.RNM;
    v.TaxType = document.TaxType;
    v.WorkMode = document.WorkMode;
    v.WorkModeEx = document.WorkModeEx;
    v.RegistrationReasonCode = document.ReasonCode;
    v.RegistrationReasonCodeEx = qint32(document.ReasonCodeEx);
    v.DocumentCount = document.UnconfirmedCount;
    // An invalid first-unconfirmed time (none unconfirmed) is reported as AutomationZero.
    v.Date2 = document.FirstUnconfirmed.isValid() ? DatePart(document.FirstUnconfirmed) : AutomationZero();
    v.Time2 = document.FirstUnconfirmed.isValid() ? TimePart(document.FirstUnconfirmed) : AutomationZero();
}

int ReadRegistration(TCommandContext& c, int number)
{
    return c.QueryDevice(TAccess::Operator, [&c, number](const TVirtualDevice& d) {
        const auto registrations = d.FN().Registrations();
        // Number 0 means the latest registration. Any number outside 1 to the count answers
        // FNNoData, including 0 when there are no registrations.
        const int n = number == 0 ? int(registrations.size()) : number;
        if (n < 1 || n > registrations.size())
            return Err::FNNoData;
        PutDocument(c.Values, *registrations[n - 1]);
        return Err::Ok;
    });
}

int DoFNGetFiscalizationResult(TCommandContext& c) { return ReadRegistration(c, 0); }

int DoFNGetFiscalizationResultByNumber(TCommandContext& c)
{
    // A number below 1 is refused before the device is queried, so it never reaches the
    // latest-registration case of 0.
    return c.Values.RegistrationNumber < 1 ? Err::FNNoData : ReadRegistration(c, c.Values.RegistrationNumber);
}

int DoFNFindDocument(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document)
            return Err::FNNoData;
        // The document is reported as the due tickets leave it, without taking them.
        PutDocument(c.Values, d.AsTicketsLeave(*document, d.TicketsDue()));
        return Err::Ok;
    });
}

} // namespace

// Method, handler and protocol code of each query.
std::span<const TCommandEntry> FNQueryCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNGetStatus, DoFNGetStatus, "FF01"},
        {M_FNGetSerial, DoFNGetSerial, "FF02"},
        {M_FNGetExpirationTime, DoFNGetExpirationTime, "FF03"},
        {M_FNGetVersion, DoFNGetVersion, "FF04"},
        {M_FNGetImplementation, DoFNGetImplementation, "FF05"},
        {M_FNGetOSUSupportStatus, DoFNGetOSUSupportStatus, "FF06"},
        {M_FNGetFreeMemoryResource, DoFNGetFreeMemoryResource, "FF3B"},
        {M_FNGetCurrentSessionParams, DoFNGetCurrentSessionParams, "FF40"},
        {M_FNGetInfoExchangeStatus, DoFNGetInfoExchangeStatus, "FF39"},
        {M_FNGetUnconfirmedDocCount, DoFNGetUnconfirmedDocCount, "FF3F"},
        {M_FNGetFiscalizationResult, DoFNGetFiscalizationResult, "FF09"},
        {M_FNGetFiscalizationResultByNumber, DoFNGetFiscalizationResultByNumber, "FF44"},
        {M_FNFindDocument, DoFNFindDocument, "FF0A"},
    };
    // The table is static, so the span stays valid after the call returns.
    return entries;
}

} // namespace emulator
