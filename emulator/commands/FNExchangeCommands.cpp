// The fiscal storage's exchange with the outside: the operator's tickets, the notification
// exchange state.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

#include <QCryptographicHash>

namespace emulator {

namespace {

// Length in bytes of the operator's sign cut from the hash.
constexpr int OperatorSignSize = 18;

// The operator's sign of a ticket only has to be stable and to depend on the document.
QByteArray OperatorSign(const TFNDocument& document)
{
    // SHA-256 over the document number and fiscal sign, each as decimal text, cut to the first 18
    // bytes. The same document always gets the same sign, and documents differing in either value
    // get different signs.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(document.Number));
    hash.addData(QByteArray::number(document.FiscalSign));
    return hash.result().left(OperatorSignSize);
}

int DoFNGetOFDTicketByDocNumber(TCommandContext& c)
{
    // A const query: the ticket is computed as of the device's due tickets, and the stored
    // document is not changed.
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        const TFNDocument* stored = d.FN().Find(c.Values.DocumentNumber);
        if (!stored)
            return Err::FNNoData;
        // A query: the ticket as of now, none taken.
        const TFNDocument document = d.AsTicketsLeave(*stored, d.TicketsDue());
        // A document whose ticket has not come yet answers FNNoData, as an unknown number does.
        if (!document.TicketReceived)
            return Err::FNNoData;
        c.Values.Date = DatePart(document.TicketTime);
        c.Values.Time = TimePart(document.TicketTime);
        // The sign is returned as raw bytes, one Latin-1 character each. The printed form below is
        // upper-case hex.
        c.Values.FiscalSignOFD = QString::fromLatin1(OperatorSign(document));
        c.Values.DocumentNumber = document.Number;
        return Err::Ok;
    });
}

int DoFNPrintOperatorConfirm(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The exchange runs before the lookup, so the TicketReceived check sees the document as
        // the exchange left it.
        d.ExchangeWithOFD();
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document || !document->TicketReceived)
            return Err::FNNoData;
        d.PrintLine(QStringLiteral("ПОДТВЕРЖДЕНИЕ ОПЕРАТОРА"), 1);
        d.PrintLine(QStringLiteral("ФД: %1").arg(document->Number), 1);
        d.PrintLine(QStringLiteral("ФПО: %1").arg(QString::fromLatin1(OperatorSign(*document).toHex().toUpper())), 1);
        d.PrintLine(document->TicketTime.toString(QStringLiteral("dd.MM.yyyy hh:mm")), 1);
        d.Cut(false);
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> FNExchangeCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNGetOFDTicketByDocNumber, DoFNGetOFDTicketByDocNumber, "FF3C"},
        {M_FNPrintOperatorConfirm, DoFNPrintOperatorConfirm, "FD13"},
    };
    return entries;
}

} // namespace emulator
