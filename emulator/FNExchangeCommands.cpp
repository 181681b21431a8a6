// The fiscal storage's exchange with the outside: the operator's tickets, the notification
// exchange state.
// exchange state, and the raw commands a page sends (the OKP key update, the SD card's format).
#include "emulator/CommandTable.h"

#include "emulator/CommandValues.h"
#include "emulator/DeviceErrors.h"
#include "emulator/VirtualDevice.h"

#include <QCryptographicHash>

namespace emulator {

namespace {

// The bytes after this two-byte prefix go to UpdateOKPKeys as the key data.
const QByteArray OKPKeyUpdateCommand = QByteArray::fromHex("FEE1");
// The card format command is recognised only as exactly these six bytes.
const QByteArray FormatCardCommand = QByteArray::fromHex("FE0400000000");
constexpr int OperatorSignSize = 18;

// The operator's sign of a ticket only has to be stable and to depend on the document.
QByteArray OperatorSign(const TFNDocument& document)
{
    // SHA-256 over the decimal text of the document number, then of its fiscal sign, cut to the
    // first 18 bytes. The same document always gives the same sign.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(document.Number));
    hash.addData(QByteArray::number(document.FiscalSign));
    return hash.result().left(OperatorSignSize);
}

int DoFNGetOFDTicketByDocNumber(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The exchange runs first, so the lookup sees the ticket state it leaves behind.
        d.ExchangeWithOFD();
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        // An unknown document number, or a document with no ticket yet, gives FNNoData.
        if (!document || !document->TicketReceived)
            return Err::FNNoData;
        c.Values.Date = DatePart(document->TicketTime);
        c.Values.Time = TimePart(document->TicketTime);
        // The raw sign bytes are passed on as Latin-1 text, one character per byte.
        c.Values.FiscalSignOFD = QString::fromLatin1(OperatorSign(*document));
        c.Values.DocumentNumber = document->Number;
        return Err::Ok;
    });
}

int DoFNPrintOperatorConfirm(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        d.ExchangeWithOFD();
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document || !document->TicketReceived)
            return Err::FNNoData;
        d.PrintLine(QStringLiteral("ПОДТВЕРЖДЕНИЕ ОПЕРАТОРА"), 1);
        d.PrintLine(QStringLiteral("ФД: %1").arg(document->Number), 1);
        // The sign is printed as 36 upper-case hex digits, two per byte of the 18-byte sign.
        d.PrintLine(QStringLiteral("ФПО: %1").arg(QString::fromLatin1(OperatorSign(*document).toHex().toUpper())), 1);
        d.PrintLine(document->TicketTime.toString(QStringLiteral("dd.MM.yyyy hh:mm")), 1);
        d.Cut(false);
        return Err::Ok;
    });
}

int DoExchangeBytes(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        const QByteArray command = HexToStr(c.Values.TransferBytes);
        if (command == FormatCardCommand) {
            c.Values.TransferBytes = StrToHex(QByteArray(1, '\0'));
            return d.FormatCard();
        }
        if (!command.startsWith(OKPKeyUpdateCommand))
            return Err::NotSupportedByModel;
        quint8 answer = 0;
        if (int code = d.UpdateOKPKeys(command.mid(OKPKeyUpdateCommand.size()), answer))
            return code;
        c.Values.TransferBytes = StrToHex(QByteArray(1, char(answer)));
        return Err::Ok;
    });
}

} // namespace

// Each entry binds a method id to its handler and device command code.
std::span<const TCommandEntry> FNExchangeCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNGetOFDTicketByDocNumber, DoFNGetOFDTicketByDocNumber, "FF3C"},
        {M_FNPrintOperatorConfirm, DoFNPrintOperatorConfirm, "FD13"},
    };
    return entries;
}

} // namespace emulator
