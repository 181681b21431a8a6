// Fiscal-storage receipt commands: items, closing, correction receipts and the tags sent to a document.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"

#include <algorithm>
#include <iterator>

namespace emulator {

namespace {

int DoFNOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TItem item;
        if (!KindOfFNCheckType(c.Values.CheckType, item.Kind) || c.Values.Tax1 < 0 || c.Values.Tax1 > 10)
            return Err::BadParameters;
        item.Price = c.Values.Price;
        item.QuantityMilli = Milli(c.Values.Quantity);
        item.SumGiven = c.Values.Summ1Enabled;
        item.Sum = c.Values.Summ1;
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
        const qint64 taxSums[] = {
            c.Values.TaxValue1, c.Values.TaxValue2, c.Values.TaxValue3, c.Values.TaxValue4, c.Values.TaxValue5, c.Values.TaxValue6};
        std::copy(std::begin(taxSums), std::end(taxSums), params.TaxSums);
        params.Text = c.Values.StringForPrinting;
        TClosedReceipt closed;
        const int code = d.CloseReceipt(params, true, closed);
        if (code == Err::Ok) {
            c.Values.Change = closed.Change;
            c.Values.DocumentNumber = closed.FNDocumentNumber;
            c.Values.FiscalSign = qint32(closed.FiscalSign);
            c.Values.FiscalSignAsString = QString::number(closed.FiscalSign);
        }
        return code;
    });
}

int DoFNOpenCheckCorrection(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        if (c.Values.CheckType < 0 || c.Values.CheckType > 3)
            return Err::BadParameters;
        return d.OpenReceipt(KindOfCheckType(c.Values.CheckType), true);
    });
}

int DoFNBeginCorrectionReceipt(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCorrection(); });
}

// The older one-sum form takes its calculation sign from CheckType.
int DoFNBuildCorrectionReceipt(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCorrection(c.Values.CheckType, c.Values.Summ1, document);
        if (code == Err::Ok) {
            PutSign(c.Values, *document);
            c.Values.ReceiptNumber = document->ReceiptNumber;
        }
        return code;
    });
}

// The current form: the payment and tax sums go to the document as its tags.
int DoFNBuildCorrectionReceipt2(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TPropertyValues& v = c.Values;
        if (v.CorrectionType < 0 || v.CorrectionType > 1)
            return Err::FNBadParameters;
        QVector<TFNTag> tags{IntTag(1173, FNTagType::Byte, v.CorrectionType), IntTag(1055, FNTagType::Byte, v.TaxType)};
        const qint64 sums[]
            = {v.Summ2, v.Summ3, v.Summ4, v.Summ5, v.Summ6, v.Summ7, v.Summ8, v.Summ9, v.Summ10, v.Summ11, v.Summ12};
        const int numbers[] = {1031, 1081, 1215, 1216, 1217, 1102, 1103, 1104, 1105, 1106, 1107};
        qint64 paid = 0;
        qint64 taxes = 0;
        for (int i = 0; i < 11; ++i) {
            if (!AmountInRange(sums[i]))
                return Err::BadParameters;
            (i < 5 ? paid : taxes) += sums[i];
            tags << VLNTag(numbers[i], sums[i] / 100);
        }
        // The payments cover the corrected sum, and the taxes are a part of it.
        if (AmountInRange(v.Summ1) && paid < v.Summ1)
            return Err::PaymentsBelowTotal;
        if (AmountInRange(v.Summ1) && taxes > v.Summ1)
            return Err::FNBadRequisite;
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCorrectionWithTags(v.CalculationSign, v.Summ1, tags, document);
        if (code == Err::Ok) {
            PutSign(c.Values, *document);
            c.Values.ReceiptNumber = document->ReceiptNumber;
        }
        return code;
    });
}

int DoFNSendTag(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TFNTag tag;
        if (!TagOfValues(c.Values, tag))
            return Err::FNBadParameters;
        return d.FNSendTag(tag);
    });
}

int DoFNSendTLV(TCommandContext& c)
{
    return c.OnDevice(
        TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendTLV(c.Values.TLVData.toLatin1(), false); });
}

int DoFNSendTLVOperation(TCommandContext& c)
{
    return c.OnDevice(
        TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendTLV(c.Values.TLVData.toLatin1(), true); });
}

} // namespace

std::span<const TCommandEntry> FNReceiptCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNOperation, DoFNOperation, "FF46"},
        {M_FNCloseCheckEx, DoFNCloseCheckEx, "FF45"},
        {M_FNOpenCheckCorrection, DoFNOpenCheckCorrection, "FF4B"},
        {M_FNBeginCorrectionReceipt, DoFNBeginCorrectionReceipt, "FF35"},
        {M_FNBuildCorrectionReceipt, DoFNBuildCorrectionReceipt, "FF36"},
        {M_FNBuildCorrectionReceipt2, DoFNBuildCorrectionReceipt2, "FF4A"},
        {M_FNSendTLV, DoFNSendTLV, "FD14"},
        {M_FNSendTLVOperation, DoFNSendTLVOperation, "FF4D"},
        {M_FNSendTag, DoFNSendTag, "FF0C"},
    };
    return entries;
}

} // namespace emulator
