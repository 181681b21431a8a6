// Stored fiscal documents read out: as TLV item by item, as text (also printed again), their
// size, their receipt QR code, and one tag of a registration document.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNDocumentData.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

namespace emulator {

namespace {

// The stored document being read out item by item: its number (0: none) and next item.
struct TDocumentRead {
    // Number 0 means no document is being read; Next is the index of the item the next read
    // returns.
    int Number = 0;
    int Next = 0;
};

TDocumentRead& DocumentRead(TCommandContext& c) { return c.State<TDocumentRead>(); }

QString BytesAsText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// Registration numbers are 1-based positions in Registrations(). With three registrations, number
// 3 gives index 2, and 0 or 4 give null.
const TFNDocument* Registration(const TVirtualDevice& d, int number)
{
    const auto registrations = d.FN().Registrations();
    return number >= 1 && number <= registrations.size() ? registrations[number - 1] : nullptr;
}

// The document a text request names: a registration by its number, or any by its document number.
const TFNDocument* RequestedDocument(const TCommandContext& c, const TVirtualDevice& d)
{
    // RequestDocumentType 1 selects a registration by RegistrationNumber; any other value looks up
    // DocumentNumber.
    return c.Values.RequestDocumentType == 1 ? Registration(d, c.Values.RegistrationNumber)
                                             : d.FN().Find(c.Values.DocumentNumber);
}

int DoFNRequestFiscalDocumentTLV(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document)
            return Err::FNNoData;
        c.Values.DocumentType = DocumentTag(*document);
        // DataLength is the size of the whole TLV less its first four bytes. The request also
        // restarts item reading at item 0.
        c.Values.DataLength = int(DocumentTLV(*document, d.FN().Serial).size()) - 4;
        DocumentRead(c) = {document->Number, 0};
        return Err::Ok;
    });
}

int DoFNReadFiscalDocumentTLV(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document)
            return Err::FNNoData;
        // A read with no request before it, or for another document, starts at that document's
        // first item instead of going on with an old position.
        if (DocumentRead(c).Number != document->Number)
            DocumentRead(c) = {document->Number, 0};
        const QVector<QByteArray> items = DocumentItems(*document, d.FN().Serial);
        // After the last item, the read is cleared and TLVData is emptied. Because Number is then
        // 0, the next call for the same document starts again at item 0.
        if (DocumentRead(c).Next >= items.size()) {
            DocumentRead(c) = {};
            c.Values.TLVData.clear();
            return Err::FNNoData;
        }
        // Returns the current item and moves on to the next one in the same step.
        c.Values.TLVData = BytesAsText(items[DocumentRead(c).Next++]);
        return Err::Ok;
    });
}

int DoFNGetDocumentAsString(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = RequestedDocument(c, d);
        if (!document)
            return Err::FNNoData;
        c.Values.StringForPrinting = DocumentText(*document, d.FN().Serial, c.Values.ShowTagNumber);
        return Err::Ok;
    });
}

int DoFNPrintDocument(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // An open receipt refuses the reprint before anything is printed.
        if (d.ReceiptOpen())
            return Err::ReceiptOpen;
        const TFNDocument* document = RequestedDocument(c, d);
        if (!document)
            return Err::FNNoData;
        const QString text = DocumentText(*document, d.FN().Serial, c.Values.ShowTagNumber);
        // Each CRLF-separated line is printed, then the paper is cut. The same text is also
        // returned in StringForPrinting.
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            d.PrintLine(line, 1);
        d.Cut(false);
        c.Values.StringForPrinting = text;
        return Err::Ok;
    });
}

int DoFNGetDocumentSize(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The size is that of the first unsent document, or 0 when none is unsent.
        // NotificationSize is always reported as 0.
        const std::optional<TFNDocument> first = d.FN().FirstUnsent();
        c.Values.DocumentSize = first ? int(DocumentTLV(*first, d.FN().Serial).size()) : 0;
        c.Values.NotificationSize = 0;
        return Err::Ok;
    });
}

int DoFNReadFiscalBarcode(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        // Only receipts and corrections have a QR code. Any other type answers FNNoData, as a
        // missing document does.
        if (!document || (document->Type != FNDoc::Receipt && document->Type != FNDoc::Correction))
            return Err::FNNoData;
        c.Values.BarCode = DocumentBarcode(*document, d.FN().Serial);
        return Err::Ok;
    });
}

int DoFNRequestRegistrationTLV(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = Registration(d, c.Values.RegistrationNumber);
        if (!document)
            return Err::FNNoData;
        // An empty item means the registration lacks that tag, which answers FNNoData.
        const QByteArray item = DocumentTagTLV(*document, d.FN().Serial, c.Values.TagNumber);
        if (item.isEmpty())
            return Err::FNNoData;
        c.Values.TLVData = BytesAsText(item);
        return Err::Ok;
    });
}

} // namespace

// Method, handler and protocol code per command; all of them run under operator access.
std::span<const TCommandEntry> FNDocumentCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNRequestFiscalDocumentTLV, DoFNRequestFiscalDocumentTLV, "FF3A"},
        {M_FNReadFiscalDocumentTLV, DoFNReadFiscalDocumentTLV, "FD11"},
        {M_FNGetDocumentAsString, DoFNGetDocumentAsString, "FD0E"},
        {M_FNPrintDocument, DoFNPrintDocument, "FD0F"},
        {M_FNGetDocumentSize, DoFNGetDocumentSize, "FF70"},
        {M_FNReadFiscalBarcode, DoFNReadFiscalBarcode, "FD10"},
        {M_FNRequestRegistrationTLV, DoFNRequestRegistrationTLV, "FD12"},
    };
    // The table is static, so the span stays valid after the call returns.
    return entries;
}

} // namespace emulator
