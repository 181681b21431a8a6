// Fiscal-storage receipt commands: items, closing, correction receipts and the tags sent to a document.
#include "emulator/CommandTable.h"

#include "common/BinUtils.h"

#include "emulator/CommandValues.h"
#include "emulator/DeviceErrors.h"
#include "emulator/VirtualDevice.h"

namespace emulator {

namespace {

int DoFNOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TItem item;
        // The check type must map to a receipt kind and the tax rate must be within 0..10;
        // otherwise nothing is registered.
        if (!KindOfFNCheckType(c.Values.CheckType, item.Kind) || c.Values.Tax1 < 0 || c.Values.Tax1 > 10)
            return Err::BadParameters;
        item.Price = c.Values.Price;
        // The quantity is converted by Milli into QuantityMilli; price and sum pass through
        // unchanged.
        item.QuantityMilli = Milli(c.Values.Quantity);
        item.SumGiven = c.Values.Summ1Enabled;
        item.Sum = c.Values.Summ1;
        // Department 0 is taken as department 1.
        item.Department = c.Values.Department == 0 ? 1 : c.Values.Department;
        item.TaxRate = c.Values.Tax1;
        item.Text = c.Values.StringForPrinting;
        item.TaxGiven = c.Values.TaxValueEnabled;
        item.TaxValue = c.Values.TaxValue;
        item.PaymentTypeSign = c.Values.PaymentTypeSign;
        item.PaymentItemSign = c.Values.PaymentItemSign;
        item.ProductAssignedStatus = c.Values.ProductAssignedStatus;
        item.MeasureUnit = c.Values.MeasureUnit;
        item.Divisional = c.Values.DivisionalQuantity;
        item.Numerator = c.Values.Numerator;
        item.Denominator = c.Values.Denominator;
        // The device checks and adds the item, and its result code becomes the command's.
        return d.RegisterItem(item);
    });
}

int DoFNCloseCheckEx(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TCloseParams params;
        TakePayments(c.Values, params.Payments);
        params.RoundingKopecks = c.Values.RoundingSumm;
        params.TaxType = c.Values.TaxType;
        params.Text = c.Values.StringForPrinting;
        TClosedReceipt closed;
        // The outputs are filled only on success; on an error they keep their previous values.
        const int code = d.CloseReceipt(params, true, closed);
        if (code == Err::Ok) {
            c.Values.Change = closed.Change;
            c.Values.DocumentNumber = closed.FNDocumentNumber;
            // FiscalSign keeps only the low 32 bits as a signed number, e.g. 3000000000 becomes
            // -1294967296, while FiscalSignAsString keeps the full number.
            c.Values.FiscalSign = qint32(closed.FiscalSign);
            c.Values.FiscalSignAsString = QString::number(closed.FiscalSign);
        }
        return code;
    });
}

int DoFNOpenCheckCorrection(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // Only types 0..3 are accepted before they are mapped to a receipt kind.
        if (c.Values.CheckType < 0 || c.Values.CheckType > 3)
            return Err::BadParameters;
        return d.OpenReceipt(KindOfCheckType(c.Values.CheckType), true);
    });
}

int DoFNBeginCorrectionReceipt(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCorrection(); });
}

// Serves both correction-building methods. The document's sign is copied into Values only when the
// build succeeds.
int DoFNBuildCorrectionReceipt(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCorrection(c.Values.CalculationSign, c.Values.Summ1, document);
        if (code == Err::Ok)
            PutSign(c.Values, *document);
        return code;
    });
}

int DoFNSendTag(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TFNTag tag;
        // Values that make no tag give FNBadParameters before the device is asked.
        if (!TagOfValues(c.Values, tag))
            return Err::FNBadParameters;
        return d.FNSendTag(tag);
    });
}

// Every TLV item of TLVData goes to the open document as it is.
int DoFNSendTLV(TCommandContext& c)
{
    // Each item is a 4-byte header followed by its value: the tag is in bytes 1-2, the value
    // length in bytes 3-4, and byte 0 is not read. For example, an item at pos 0 with length 5
    // ends at byte 8, and the next starts at 9.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const QByteArray data = c.Values.TLVData.toLatin1();
        if (data.size() < 4)
            return Err::FNBadParameters;
        for (qsizetype pos = 0; pos < data.size();) {
            const int length = int(BinToInt(data, int(pos) + 3, 2));
            // A value that runs past the end rejects the data, but any items before it have
            // already been sent.
            if (pos + 4 + length > data.size())
                return Err::FNBadParameters;
            // Every item is sent with type 8 and its value as Latin-1 text.
            const TFNTag tag{int(BinToInt(data, int(pos) + 1, 2)), 8, QString::fromLatin1(data.mid(pos + 4, length))};
            // The first tag the device refuses stops the loop and returns its code.
            if (int code = d.FNSendTag(tag))
                return code;
            pos += 4 + length;
        }
        return Err::Ok;
    });
}

} // namespace

// The correction build and the TLV send each serve two method ids under different codes.
std::span<const TCommandEntry> FNReceiptCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNOperation, DoFNOperation, "FF46"},
        {M_FNCloseCheckEx, DoFNCloseCheckEx, "FF45"},
        {M_FNOpenCheckCorrection, DoFNOpenCheckCorrection, "FF4B"},
        {M_FNBeginCorrectionReceipt, DoFNBeginCorrectionReceipt, "FF35"},
        {M_FNBuildCorrectionReceipt, DoFNBuildCorrectionReceipt, "FF36"},
        {M_FNBuildCorrectionReceipt2, DoFNBuildCorrectionReceipt, "FF4A"},
        {M_FNSendTLV, DoFNSendTLV, "FD14"},
        {M_FNSendTLVOperation, DoFNSendTLV, "FF4D"},
        {M_FNSendTag, DoFNSendTag, "FF0C"},
    };
    return entries;
}

} // namespace emulator
