// Fiscal-storage receipt commands: items, closing, correction receipts and the tags sent to a document.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

#include <algorithm>
#include <iterator>

namespace emulator {

namespace {

// Builds one item from the properties and hands it to the device's RegisterItem under operator
// access; whatever RegisterItem returns is the command's result.
int DoFNOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TItem item;
        // The check comes before anything reaches the device: a CheckType that KindOfFNCheckType
        // cannot map to a kind, or a Tax1 outside 0..10, gives BadParameters. For example, Tax1 of
        // 11 or -1 is refused, while 0 and 10 pass.
        if (!KindOfFNCheckType(c.Values.CheckType, item.Kind) || c.Values.Tax1 < 0 || c.Values.Tax1 > 10)
            return Err::BadParameters;
        item.Price = c.Values.Price;
        item.QuantityMilli = Milli(c.Values.Quantity);
        // Summ1Enabled goes over with Summ1, so the device sees both the sum and whether the host
        // set it. TaxValueEnabled and TaxValue below work the same way.
        item.SumGiven = c.Values.Summ1Enabled;
        item.Sum = c.Values.Summ1;
        // Department 0 becomes 1 and any other value is kept, so 0 gives 1 and 5 stays 5.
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

// Gathers the payments, rounding, tax type, ten tax sums and text into TCloseParams and closes the
// receipt. The change, document number and fiscal sign reach the properties only on Ok.
int DoFNCloseCheckEx(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TCloseParams params;
        TakePayments(c.Values, params.Payments);
        params.RoundingKopecks = c.Values.RoundingSumm;
        params.TaxType = c.Values.TaxType;
        const TPropertyValues& v = c.Values;
        // The sums of 5 % and 7 % only when the host sends them.
        const qint64 taxSums[] = {v.TaxValue1, v.TaxValue2, v.TaxValue3, v.TaxValue4, v.TaxValue5, v.TaxValue6,
            v.AddTaxesEnabled ? v.TaxValue7 : 0, v.AddTaxesEnabled ? v.TaxValue8 : 0,
            v.AddTaxesEnabled ? v.TaxValue9 : 0, v.AddTaxesEnabled ? v.TaxValue10 : 0};
        // Exactly ten sums are copied into params.TaxSums. The last four are 0 unless
        // AddTaxesEnabled is set.
        std::copy(std::begin(taxSums), std::end(taxSums), params.TaxSums);
        params.Text = c.Values.StringForPrinting;
        TClosedReceipt closed;
        const int code = d.CloseReceipt(params, closed);
        // On any other code the properties keep their earlier change, number and sign.
        if (code == Err::Ok) {
            c.Values.Change = closed.Change;
            c.Values.DocumentNumber = closed.FNDocumentNumber;
            // The numeric property gets the sign cast to qint32. The string property is built from
            // the value before the cast.
            c.Values.FiscalSign = qint32(closed.FiscalSign);
            c.Values.FiscalSignAsString = QString::number(closed.FiscalSign);
        }
        return code;
    });
}

// Only CheckType 0..3 is accepted, so 4 or -1 gives BadParameters before KindOfCheckType maps it
// and OpenReceipt is called with its second argument true.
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
    // No property is read; the result is the device's FNBeginCorrection code.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.FNBeginCorrection(); });
}

// A correction built from its input; the receipt number and the fiscal sign given back.
int BuildCorrection(TCommandContext& c, const TCorrectionInput& input)
{
    // document is dereferenced only on Ok. On failure ReceiptNumber and the sign properties are
    // left as they were.
    return c.OnDevice(TAccess::Operator, [&c, &input](TVirtualDevice& d) {
        const TFNDocument* document = nullptr;
        const int code = d.FNBuildCorrection(input, document);
        if (code == Err::Ok) {
            PutSign(c.Values, *document);
            c.Values.ReceiptNumber = document->ReceiptNumber;
        }
        return code;
    });
}

// The older one-sum form takes its calculation sign from CheckType and is paid in cash.
int DoFNBuildCorrectionReceipt(TCommandContext& c)
{
    TCorrectionInput input;
    input.CalculationSign = c.Values.CheckType;
    input.Sum = c.Values.Summ1;
    input.Payments[0] = c.Values.Summ1;
    // OlderForm marks for FNBuildCorrection that the input came from the one-sum form. Only Sum
    // and the first payment slot are filled from Summ1.
    input.OlderForm = true;
    return BuildCorrection(c, input);
}

// The current form with its payment and tax sums, those of 5 % and 7 % when the host sends them.
int DoFNBuildCorrectionReceipt2(TCommandContext& c)
{
    const TPropertyValues& v = c.Values;
    TCorrectionInput input;
    input.CalculationSign = v.CalculationSign;
    input.Sum = v.Summ1;
    input.CorrectionType = v.CorrectionType;
    input.TaxType = v.TaxType;
    // Summ2..Summ6 fill the five payment slots in order. The tax sums take Summ7..Summ12 and then
    // Summ17..Summ20, so Summ13..Summ16 are not read here.
    const qint64 payments[] = {v.Summ2, v.Summ3, v.Summ4, v.Summ5, v.Summ6};
    std::copy(std::begin(payments), std::end(payments), input.Payments);
    const qint64 taxSums[] = {v.Summ7, v.Summ8, v.Summ9, v.Summ10, v.Summ11, v.Summ12,
        v.AddTaxesEnabled ? v.Summ17 : 0, v.AddTaxesEnabled ? v.Summ18 : 0, v.AddTaxesEnabled ? v.Summ19 : 0,
        v.AddTaxesEnabled ? v.Summ20 : 0};
    std::copy(std::begin(taxSums), std::end(taxSums), input.TaxSums);
    return BuildCorrection(c, input);
}

// When TagOfValues cannot build a tag from the properties, the result is FNBadParameters rather
// than BadParameters.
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
    // The TLV text becomes bytes by toLatin1, one byte per character. This command differs from
    // DoFNSendTLVOperation only in passing false where that one passes true.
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
    // Each entry ties a method to its handler and a command code string. The array is static, so
    // the span returned below stays valid after the call.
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
