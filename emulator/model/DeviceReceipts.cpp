// Receipts: items, storno, discounts and charges, closing into the registers, cancelling,
// cash in and out, copies and correction receipts.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/ItemLimits.h"

#include <algorithm>

namespace emulator {

namespace {

constexpr int CorrectionTypeTag = 1173;

// The fiscal document's operation code of a receipt kind.
int OperationOf(TReceiptKind kind)
{
    static const int codes[] = {1, 3, 2, 4};
    return codes[int(kind)];
}

// The sum of a price by a quantity, rounded to kopecks; false when it passes the limit.
bool ItemSum(qint64 price, qint64 quantityMilli, qint64& sum)
{
    const __int128 exact = __int128(price) * quantityMilli / 1000;
    if (exact < 0 || exact > 2 * __int128(MaxAmount))
        return false;
    sum = RoundToKopecks(qint64(exact));
    return AmountInRange(sum);
}

QString QuantityText(qint64 milli)
{
    return QStringLiteral("%1.%2").arg(milli / 1000).arg(milli % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int TVirtualDevice::OpenReceipt(TReceiptKind kind, bool correction)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = EnsureShiftForReceipt())
        return code;
    FReceipt = {};
    FReceipt.Open = true;
    FReceipt.Kind = kind;
    FReceipt.Correction = correction;
    FFN.OpenDocument = correction ? FNOpen::Correction : FNOpen::Receipt;
    PrintHeader(correction ? QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ") : QStringLiteral("КАССОВЫЙ ЧЕК"));
    Print(KindTitle(kind));
    Touch();
    return Err::Ok;
}

qint64 TVirtualDevice::TaxOf(const TItem& item, qint64 sum) const
{
    const int row = RateOf(item);
    if (row < 1 || row > 10)
        return 0;
    const qint64 rate = FTables.Int(6, row, 1); // hundredths of a percent, included in the price
    return RoundToKopecks(sum * rate / (10000 + rate));
}

int TVirtualDevice::OpenReceiptShiftState() const
{
    return FReceipt.Open && ShiftOverDay() ? Err::FNShiftOver24Hours : Err::Ok;
}

int TVirtualDevice::RegisterItem(const TItem& item)
{
    if (FNonFiscalOpen)
        return Err::WrongMode;
    if (ItemOutOfRange(item))
        return Err::BadParameters;
    qint64 sum = item.Sum;
    if (item.SumGiven ? !AmountInRange(sum) : !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    if (FReceipt.Open && ReceiptTotal() + sum > MaxAmount)
        return Err::BadParameters;
    if (int code = ItemTagsError(item, sum))
        return code;
    // The item's VAT the host gives is the one its sum includes, to the kopeck.
    if (item.TaxGiven && qAbs(item.TaxValue - TaxOf(item, sum)) > 100)
        return Err::FNBadRequisite;
    if (int code = OpenReceiptShiftState())
        return code;
    if (!FReceipt.Open) {
        if (int code = OpenReceipt(item.Kind, false))
            return code;
    } else if (item.Kind != FReceipt.Kind) {
        return Err::WrongOperation;
    }
    if (FReceipt.Lines.size() >= MaxReceiptLines)
        return Err::FNTooManyItems;
    FReceipt.Append(TReceiptLine{item, sum, TaxOf(item, sum), false, {}});
    ++FReceipt.Operations;
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QStringLiteral("%1 X %2").arg(QuantityText(item.QuantityMilli), AmountText(item.Price)),
        QStringLiteral("=") + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

qint64 TVirtualDevice::ReceiptTotal() const
{
    return FReceipt.Charges - FReceipt.Discounts + FReceipt.LinesSum;
}

int TVirtualDevice::StornoItem(const TItem& item)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    qint64 sum = 0;
    if (ItemOutOfRange(item) || !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    if (int code = OpenReceiptShiftState())
        return code;
    if (ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    if (StornoTarget(StornoedSales(), FReceipt.Lines.size(), item) < 0)
        return Err::WrongOperation;
    TItem stornoed = item;
    stornoed.Kind = FReceipt.Kind;
    FReceipt.Append(TReceiptLine{stornoed, sum, TaxOf(stornoed, sum), true, {}});
    ++FReceipt.Operations;
    Print(QStringLiteral("СТОРНО"));
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QStringLiteral("%1 X %2").arg(QuantityText(item.QuantityMilli), AmountText(item.Price)),
        QStringLiteral("=-") + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

int TVirtualDevice::Adjust(bool charge, bool storno, qint64 sum, const QString& text)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (!AmountInRange(sum))
        return Err::BadParameters;
    sum = RoundToKopecks(sum);
    if (sum <= 0)
        return Err::BadParameters;
    if (int code = OpenReceiptShiftState())
        return code;
    qint64& target = charge ? FReceipt.Charges : FReceipt.Discounts;
    if (storno && sum > target)
        return Err::WrongOperation;
    const bool lowersTotal = charge == storno;
    if (lowersTotal && ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    if ((!lowersTotal && ReceiptTotal() + sum > MaxAmount) || (!storno && target + sum > MaxAmount))
        return Err::BadParameters;
    target += storno ? -sum : sum;
    ++FReceipt.Operations;
    if (!text.isEmpty())
        Print(text);
    const QString what = charge ? QStringLiteral("НАДБАВКА") : QStringLiteral("СКИДКА");
    Print(storno ? QStringLiteral("СТОРНО ") + what : what,
        (lowersTotal ? QStringLiteral("=-") : QStringLiteral("=")) + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

int TVirtualDevice::SubTotal(qint64& total) const
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    total = ReceiptTotal();
    return Err::Ok;
}

void TVirtualDevice::PrintClose(const TCloseParams& params, const TSettlement& s)
{
    if (s.ReceiptDiscount > 0)
        Print(QStringLiteral("СКИДКА НА ЧЕК"), QStringLiteral("=-") + AmountText(s.ReceiptDiscount));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(s.Total));
    for (int p = 0; p < 16; ++p)
        if (params.Payments[p] > 0)
            Print(FTables.Str(5, p + 1, 1), QStringLiteral("=") + AmountText(params.Payments[p]));
    if (s.Change > 0)
        Print(QStringLiteral("СДАЧА"), QStringLiteral("=") + AmountText(s.Change));
    if (!params.Text.isEmpty())
        Print(params.Text);
}

const TFNDocument& TVirtualDevice::IssueSettlement(const TSettlement& s, int operation)
{
    FFN.PendingTags += SettlementTags(s);
    TFNDocument document;
    document.Type = s.Correction ? FNDoc::Correction : FNDoc::Receipt;
    document.SessionNumber = FFN.SessionNumber;
    document.ReceiptNumber = ++FFN.ReceiptNumber;
    document.OperationType = operation;
    document.Sum = s.Total;
    return IssueFNDocument(document);
}

int TVirtualDevice::CloseReceipt(const TCloseParams& params, TClosedReceipt& closed)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (int code = OpenReceiptShiftState())
        return code;
    TSettlement settlement;
    if (int code = SettleReceipt(params, settlement))
        return code;
    if (!DocumentTakes(SettlementTags(settlement)))
        return Err::FNTLVTooLong;
    // Every register adds on a copy first: a receipt that would take one past the limit is refused
    // whole.
    TDeviceRegisters next = FRegisters;
    if (!BookLines(settlement, next) || !BookSettlement(settlement, next))
        return Err::BadParameters;
    FRegisters = next;
    PrintClose(params, settlement);
    const TFNDocument& stored = IssueSettlement(settlement, OperationOf(settlement.Kind));
    FReceipt = {};
    closed = TClosedReceipt{settlement.Change, settlement.Total, stored.Number, stored.FiscalSign};
    return Err::Ok;
}

int TVirtualDevice::CancelReceipt()
{
    if (!FReceipt.Open && !FNonFiscalOpen)
        return Err::WrongMode;
    Print(FReceipt.Open ? QStringLiteral("ЧЕК АННУЛИРОВАН") : QStringLiteral("ДОКУМЕНТ АННУЛИРОВАН"));
    if (FReceipt.Open) {
        FRegisters.Count(OpReg::ShiftCancelled);
        FRegisters.Count(OpReg::CancelledNumber);
    }
    FReceipt = {};
    FNonFiscalOpen = false;
    FFN.OpenDocument = FNOpen::None;
    FFN.PendingTags.clear();
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::CashInOut(bool income, qint64 sum)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!AmountInRange(sum))
        return Err::BadParameters;
    sum = RoundToKopecks(sum);
    if (sum <= 0)
        return Err::BadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    if (!income && sum > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    TDeviceRegisters next = FRegisters;
    if (!next.AddCash(income ? CashReg::CashIncome : CashReg::CashOutcome, sum)
        || !next.AddCash(CashReg::CashInDrawer, income ? sum : -sum))
        return Err::BadParameters;
    PrintHeader(income ? QStringLiteral("ВНЕСЕНИЕ") : QStringLiteral("ВЫПЛАТА"));
    Print(QStringLiteral("СУММА"), QStringLiteral("=") + AmountText(sum));
    FRegisters = next;
    FRegisters.Count(income ? OpReg::ShiftIncomes : OpReg::ShiftOutcomes);
    FRegisters.Count(income ? OpReg::IncomeNumber : OpReg::OutcomeNumber);
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::RepeatDocument()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (FLastDocument.isEmpty())
        return Err::WrongOperation;
    const QStringList last = FLastDocument;
    Print(QStringLiteral("КОПИЯ"));
    for (const QString& line : last)
        Print(line);
    EndDocument();
    FLastDocument = last;
    return Err::Ok;
}

int TVirtualDevice::ContinuePrint() const { return Err::Ok; }

int TVirtualDevice::FNBeginCorrection()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = EnsureShiftForReceipt())
        return code;
    return FNBegin(FNOpen::Correction);
}

int TVirtualDevice::FNBuildCorrection(const TCorrectionInput& input, const TFNDocument*& document)
{
    // The tags are the correction's: with nothing begun the build begins it, as the driver's does,
    // so that a shift the device opens for it takes none of them.
    const int open = FFN.OpenDocument;
    const qsizetype pending = FFN.PendingTags.size();
    if (open == FNOpen::None)
        FFN.OpenDocument = FNOpen::Correction;
    const int code = SettleCorrection(input, document);
    if (code != Err::Ok) {
        FFN.PendingTags.resize(pending);
        FFN.OpenDocument = open;
    }
    return code;
}

int TVirtualDevice::SettleCorrection(const TCorrectionInput& input, const TFNDocument*& document)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = FNBuilding({FNOpen::Correction}))
        return code;
    if (input.CalculationSign < 1 || input.CalculationSign > 4 || input.Sum < 0
        || (!input.OlderForm && (input.CorrectionType < 0 || input.CorrectionType > 1)))
        return Err::FNBadParameters;
    if (!AmountInRange(input.Sum))
        return Err::BadParameters;
    // The current form writes the type of correction from its parameter: the host's own is refused.
    const auto hostType = [](const TFNTag& tag) { return tag.Number == CorrectionTypeTag; };
    if (!input.OlderForm && std::any_of(FFN.PendingTags.cbegin(), FFN.PendingTags.cend(), hostType))
        return Err::FNTagNotAllowed;
    TSettlement settlement;
    for (int k = 0; k < 4; ++k)
        if (OperationOf(TReceiptKind(k)) == input.CalculationSign)
            settlement.Kind = TReceiptKind(k);
    settlement.Correction = true;
    settlement.Total = RoundToKopecks(input.Sum);
    // A correction gives no change: its payments are its sum, and its taxes a part of it.
    qint64 paid = 0;
    for (int i = 0; i < 5; ++i) {
        if (!AmountInRange(input.Payments[i]))
            return Err::BadParameters;
        paid += RoundToKopecks(input.Payments[i]);
        // The cashless types stand in the first cashless payment, the last three in their own.
        settlement.Payments[i <= 1 ? i : i + 11] = RoundToKopecks(input.Payments[i]);
    }
    if (paid < settlement.Total)
        return Err::PaymentsBelowTotal;
    if (paid > settlement.Total)
        return Err::FNBadRequisite;
    qint64 taxes = 0;
    for (int r = 0; r < 10; ++r) {
        if (!AmountInRange(input.TaxSums[r]))
            return Err::BadParameters;
        settlement.TaxSums[r] = RoundToKopecks(input.TaxSums[r]);
        settlement.Rated[r] = settlement.TaxSums[r] != 0;
        taxes += IsTurnoverRate(r + 1) ? 0 : settlement.TaxSums[r];
        if (settlement.TaxSums[r] > settlement.Total)
            return Err::FNBadRequisite;
    }
    if (taxes > settlement.Total)
        return Err::FNBadRequisite;
    if (int code = TaxSystemOf(input.TaxType, settlement.TaxSystem))
        return code;
    TDeviceRegisters next = FRegisters;
    if (!BookSettlement(settlement, next))
        return Err::BadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    FRegisters = next;
    if (!input.OlderForm)
        FFN.PendingTags.append(IntTag(CorrectionTypeTag, FNTagType::Byte, input.CorrectionType));
    PrintHeader(QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(settlement.Total));
    document = &IssueSettlement(settlement, input.CalculationSign);
    return Err::Ok;
}

} // namespace emulator
