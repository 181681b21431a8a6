// Receipts: items, storno, discounts and charges, closing into the registers, cancelling,
// cash in and out, copies and correction receipts.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/ItemLimits.h"

namespace emulator {

namespace {

// The fiscal document's operation code of a receipt kind.
int OperationOf(TReceiptKind kind)
{
    static const int codes[] = {1, 3, 2, 4};
    return codes[int(kind)];
}

bool IsSingleBit(int v) { return v > 0 && (v & (v - 1)) == 0; }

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
    int row = item.TaxRate;
    if (row == 0)
        for (int g : item.TaxGroups)
            if (g > 0) {
                row = g;
                break;
            }
    if (row < 1 || row > 10)
        return 0;
    const qint64 rate = FTables.Int(6, row, 1); // hundredths of a percent, included in the price
    return RoundToKopecks(sum * rate / (10000 + rate));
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
    if (!FReceipt.Open) {
        if (int code = OpenReceipt(item.Kind, false))
            return code;
    } else if (item.Kind != FReceipt.Kind) {
        return Err::WrongOperation;
    }
    if (FReceipt.Lines.size() >= MaxReceiptLines)
        return Err::FNTooManyItems;
    FReceipt.Lines.append(TReceiptLine{item, sum, TaxOf(item, sum), false, {}});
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
    qint64 total = FReceipt.Charges - FReceipt.Discounts;
    for (const auto& line : FReceipt.Lines)
        total += line.Storno ? -line.Sum : line.Sum;
    return total;
}

int TVirtualDevice::StornoItem(const TItem& item)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    qint64 sum = 0;
    if (ItemOutOfRange(item) || !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    if (ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    TItem stornoed = item;
    stornoed.Kind = FReceipt.Kind;
    FReceipt.Lines.append(TReceiptLine{stornoed, sum, TaxOf(stornoed, sum), true, {}});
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

int TVirtualDevice::CloseReceipt(const TCloseParams& params, bool fnReceipt, TClosedReceipt& closed)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (params.DiscountBasisPoints < 0 || params.DiscountBasisPoints > 9999 || params.RoundingKopecks < 0
        || params.RoundingKopecks > 99)
        return Err::BadParameters;
    const TReceiptKind kind = FReceipt.Kind;
    const qint64 subtotal = ReceiptTotal();
    const qint64 receiptDiscount = RoundToKopecks(subtotal * params.DiscountBasisPoints / 10000);
    const qint64 total = subtotal - receiptDiscount - params.RoundingKopecks * 100;
    if (total < 0)
        return Err::NegativeTotal;
    qint64 paid = 0;
    qint64 nonCash = 0;
    for (int p = 0; p < 16; ++p) {
        if (!AmountInRange(params.Payments[p]))
            return Err::BadParameters;
        paid += params.Payments[p];
        if (p > 0)
            nonCash += params.Payments[p];
    }
    if (paid < total)
        return Err::PaymentsBelowTotal;
    if (nonCash > total)
        return Err::NonCashAboveTotal;
    const qint64 change = paid - total;
    const qint64 cashMoved = params.Payments[0] - change;
    if (!IsIncoming(kind) && cashMoved > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    for (qint64 taxSum : params.TaxSums)
        if (!AmountInRange(taxSum))
            return Err::BadParameters;
    const auto registrations = FFN.Registrations();
    const int registeredTax = registrations.isEmpty() ? 0 : registrations.last()->TaxType;
    if (fnReceipt && params.TaxType != 0 && (!IsSingleBit(params.TaxType) || !(params.TaxType & registeredTax)))
        return Err::FNNotAsRegistered;
    // The receipt's tax system: the one named, else the registration's when it has only one.
    const int taxSystem = fnReceipt && params.TaxType != 0 ? params.TaxType
        : IsSingleBit(registeredTax)                          ? registeredTax
                                                              : 0;
    const QVector<TFNTag> receiptTags = ReceiptTags(params, cashMoved, taxSystem);
    if (!DocumentTakes(receiptTags))
        return Err::FNTLVTooLong;

    // Every register adds on a copy first: a receipt that would take one past the limit is refused
    // whole.
    TDeviceRegisters next = FRegisters;
    bool ok = true;
    for (const auto& line : FReceipt.Lines) {
        if (line.Storno) {
            ok = ok && next.AddCash(CashReg::Storno(kind), line.Sum);
            next.Count(OpReg::Storno(kind));
            continue;
        }
        ok = ok && next.AddCash(CashReg::Department(kind, line.Item.Department), line.Sum);
        next.Count(OpReg::Department(kind, line.Item.Department));
        if (line.Item.TaxRate > 0) {
            ok = ok && next.AddExtended(ExtReg::TaxTurnover(kind, line.Item.TaxRate), line.Sum);
            ok = ok && next.AddExtended(ExtReg::TaxSum(kind, line.Item.TaxRate), line.Tax);
        }
        for (int g : line.Item.TaxGroups)
            if (g > 0) {
                ok = ok && next.AddCash(CashReg::TaxTurnover(kind, g), line.Sum);
                ok = ok && next.AddCash(CashReg::TaxSum(kind, g), line.Tax);
                break;
            }
    }
    ok = ok && next.AddCash(CashReg::Discount(kind), FReceipt.Discounts + receiptDiscount);
    ok = ok && next.AddCash(CashReg::Charge(kind), FReceipt.Charges);
    for (int p = 0; p < 16; ++p) {
        const qint64 payment = p == 0 ? cashMoved : params.Payments[p];
        ok = ok && next.AddCash(CashReg::Payment(kind, p + 1), payment);
        if (!FReceipt.Correction)
            ok = ok && next.AddNonClearable(kind, p + 1, payment);
    }
    if (FReceipt.Correction)
        ok = ok && next.AddNonClearableCorrection(kind, total);
    ok = ok && next.AddCash(CashReg::CashInDrawer, IsIncoming(kind) ? cashMoved : -cashMoved);
    // A correction is counted apart from the receipts, on every road.
    if (!FReceipt.Correction) {
        ok = ok && next.AddCash(CashReg::ShiftTotal(kind), total);
        ok = ok && next.AddCash(CashReg::GrandTotal(kind), total);
        next.Count(OpReg::ShiftReceipts(kind));
        ok = ok && next.AddExtended(ExtReg::ShiftReceipts(kind), 1);
    }
    next.Count(OpReg::ReceiptNumber(kind));
    const int receiptsSoFar = (next.Operation(OpReg::Receipts32 + 1) << 16) | next.Operation(OpReg::Receipts32);
    next.SetCounter32(OpReg::Receipts32, quint32(receiptsSoFar + 1));

    if (!ok)
        return Err::BadParameters;
    FRegisters = next;

    if (receiptDiscount > 0)
        Print(QStringLiteral("СКИДКА НА ЧЕК"), QStringLiteral("=-") + AmountText(receiptDiscount));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(total));
    for (int p = 0; p < 16; ++p)
        if (params.Payments[p] > 0)
            Print(FTables.Str(5, p + 1, 1), QStringLiteral("=") + AmountText(params.Payments[p]));
    if (change > 0)
        Print(QStringLiteral("СДАЧА"), QStringLiteral("=") + AmountText(change));
    if (!params.Text.isEmpty())
        Print(params.Text);
    FFN.PendingTags += receiptTags;
    TFNDocument document;
    document.Type = FReceipt.Correction ? FNDoc::Correction : FNDoc::Receipt;
    document.SessionNumber = FFN.SessionNumber;
    document.ReceiptNumber = ++FFN.ReceiptNumber;
    document.OperationType = OperationOf(kind);
    document.Sum = total;
    const TFNDocument& stored = IssueFNDocument(document);
    FReceipt = {};
    closed = TClosedReceipt{change, total, stored.Number, stored.FiscalSign};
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

int TVirtualDevice::FNBuildCorrection(int calculationSign, qint64 sum, const TFNDocument*& document)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = FNBuilding({FNOpen::Correction}))
        return code;
    if (calculationSign < 1 || calculationSign > 4 || sum < 0)
        return Err::FNBadParameters;
    if (!AmountInRange(sum))
        return Err::BadParameters;
    TDeviceRegisters next = FRegisters;
    for (int k = 0; k < 4; ++k)
        if (OperationOf(TReceiptKind(k)) == calculationSign
            && !next.AddNonClearableCorrection(TReceiptKind(k), RoundToKopecks(sum)))
            return Err::BadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    FRegisters = next;
    TFNDocument doc;
    doc.Type = FNDoc::Correction;
    doc.SessionNumber = FFN.SessionNumber;
    doc.ReceiptNumber = ++FFN.ReceiptNumber;
    doc.OperationType = calculationSign;
    doc.Sum = RoundToKopecks(sum);
    PrintHeader(QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(doc.Sum));
    document = &IssueFNDocument(doc);
    return Err::Ok;
}

} // namespace emulator
