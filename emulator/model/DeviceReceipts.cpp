// Receipts: items, storno, discounts and charges, closing into the registers, cancelling,
// cash in and out, copies and correction receipts.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagValues.h"

namespace emulator {

namespace {

constexpr int MaxReceiptLines = 1000;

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
    if (item.Department < 1 || item.Department > 16 || item.QuantityMilli <= 0 || !AmountInRange(item.Price)
        || (item.TaxGiven && !AmountInRange(item.TaxValue)) || item.TaxRate < 0 || item.TaxRate > 10)
        return Err::BadParameters;
    for (int g : item.TaxGroups)
        if (g < 0 || g > 6)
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
    if (item.Department < 1 || item.Department > 16 || item.QuantityMilli <= 0 || !AmountInRange(item.Price)
        || !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    if (int code = OpenReceiptShiftState())
        return code;
    if (ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    if (StornoTarget(StornoedSales(), FReceipt.Lines.size(), item) < 0)
        return Err::WrongOperation;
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

QVector<TVirtualDevice::TTakenBack> TVirtualDevice::StornoedSales() const
{
    QVector<TTakenBack> taken(FReceipt.Lines.size());
    for (qsizetype s = 0; s < FReceipt.Lines.size(); ++s) {
        const TReceiptLine& storno = FReceipt.Lines.at(s);
        if (!storno.Storno)
            continue;
        const qsizetype sale = StornoTarget(taken, s, storno.Item);
        if (sale >= 0) {
            taken[sale].QuantityMilli += storno.Item.QuantityMilli;
            taken[sale].Sum += storno.Sum;
        }
    }
    return taken;
}

qsizetype TVirtualDevice::StornoTarget(const QVector<TTakenBack>& taken, qsizetype end, const TItem& storno) const
{
    for (qsizetype i = end - 1; i >= 0; --i) {
        const TReceiptLine& sale = FReceipt.Lines.at(i);
        if (!sale.Storno && sale.Item.Department == storno.Department && sale.Item.Price == storno.Price
            && sale.Item.QuantityMilli - taken[i].QuantityMilli >= storno.QuantityMilli)
            return i;
    }
    return -1;
}

int TVirtualDevice::TaxSystemOf(int taxType, bool named, int& taxSystem) const
{
    const auto registrations = FFN.Registrations();
    const int registered = registrations.isEmpty() ? 0 : registrations.last()->TaxType;
    if (named && taxType != 0) {
        if (!IsSingleBit(taxType) || !(taxType & registered))
            return Err::FNNotAsRegistered;
        taxSystem = taxType;
        return Err::Ok;
    }
    // A document of a device registered for several systems names the one it is made under.
    if (named && registered != 0 && !IsSingleBit(registered))
        return Err::FNNotAsRegistered;
    taxSystem = IsSingleBit(registered) ? registered : 0;
    return Err::Ok;
}

int TVirtualDevice::SettleItems(const qint64 givenTaxSums[10], TSettlement& settlement) const
{
    const qsizetype count = FReceipt.Lines.size();
    const QVector<TTakenBack> taken = StornoedSales();
    settlement.Items.fill(false, count);
    settlement.ItemQuantities.fill(0, count);
    settlement.ItemSums.fill(0, count);
    settlement.ItemTaxes.fill(0, count);
    qint64 base = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const TReceiptLine& line = FReceipt.Lines.at(i);
        if (line.Storno || taken[i].QuantityMilli >= line.Item.QuantityMilli)
            continue;
        settlement.Items[i] = true;
        settlement.ItemQuantities[i] = line.Item.QuantityMilli - taken[i].QuantityMilli;
        settlement.ItemSums[i] = line.Sum - taken[i].Sum;
        base += settlement.ItemSums[i];
        last = i;
    }
    // The discounts, charges and rounding go over the items in proportion to their sums, in
    // whole kopecks rounded down, the rest on the last item: the items add up to the total.
    const qint64 adjustment = settlement.Total - base;
    if (last >= 0 && adjustment != 0) {
        qint64 spread = 0;
        for (qsizetype i = 0; i < last; ++i) {
            if (!settlement.Items[i] || base == 0)
                continue;
            const __int128 exact = __int128(adjustment / 100) * (settlement.ItemSums[i] / 100);
            const __int128 whole = base / 100;
            const qint64 share = qint64(exact / whole - (exact % whole < 0 ? 1 : 0)) * 100;
            settlement.ItemSums[i] += share;
            spread += share;
        }
        settlement.ItemSums[last] += adjustment - spread;
    }
    qint64 ownTaxes[10] = {};
    int rated[10] = {};
    for (qsizetype i = 0; i < count; ++i) {
        if (!settlement.Items[i])
            continue;
        const TItem& item = FReceipt.Lines.at(i).Item;
        const qint64 sum = settlement.ItemSums[i];
        // The host's VAT of an item holds for the sum it was given for.
        settlement.ItemTaxes[i] = item.TaxGiven && sum == FReceipt.Lines.at(i).Sum ? item.TaxValue : TaxOf(item, sum);
        const int rate = RateOf(item);
        if (rate < 1 || rate > 10)
            continue;
        ++rated[rate - 1];
        // The rates without VAT name their turnover.
        ownTaxes[rate - 1] += IsTurnoverRate(rate) ? sum : settlement.ItemTaxes[i];
    }
    for (int r = 0; r < 10; ++r) {
        const qint64 given = givenTaxSums[r];
        if (!AmountInRange(given))
            return Err::BadParameters;
        // The VAT of each item rounds to a kopeck on its own: a kopeck an item either way.
        if (given != 0 && qAbs(given - ownTaxes[r]) > rated[r] * 100)
            return Err::FNBadRequisite;
        settlement.Rated[r] = rated[r] > 0;
        settlement.TaxSums[r] = given != 0 ? RoundToKopecks(given) : ownTaxes[r];
    }
    return Err::Ok;
}

int TVirtualDevice::SettleReceipt(const TCloseParams& params, bool fnReceipt, TSettlement& settlement) const
{
    if (params.DiscountBasisPoints < 0 || params.DiscountBasisPoints > 9999 || params.RoundingKopecks < 0
        || params.RoundingKopecks > 99)
        return Err::BadParameters;
    settlement.Kind = FReceipt.Kind;
    settlement.Correction = FReceipt.Correction;
    const qint64 subtotal = ReceiptTotal();
    settlement.ReceiptDiscount = RoundToKopecks(subtotal * params.DiscountBasisPoints / 10000);
    settlement.Total = subtotal - settlement.ReceiptDiscount - params.RoundingKopecks * 100;
    if (settlement.Total < 0)
        return Err::NegativeTotal;
    qint64 paid = 0;
    qint64 nonCash = 0;
    for (int p = 0; p < 16; ++p) {
        if (!AmountInRange(params.Payments[p]))
            return Err::BadParameters;
        paid += params.Payments[p];
        if (p > 0)
            nonCash += params.Payments[p];
        settlement.Payments[p] = params.Payments[p];
    }
    if (paid < settlement.Total)
        return Err::PaymentsBelowTotal;
    if (nonCash > settlement.Total)
        return Err::NonCashAboveTotal;
    settlement.Change = paid - settlement.Total;
    settlement.Payments[0] -= settlement.Change;
    if (!IsIncoming(settlement.Kind) && settlement.Payments[0] > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    if (int code = SettleItems(params.TaxSums, settlement))
        return code;
    return TaxSystemOf(params.TaxType, fnReceipt, settlement.TaxSystem);
}

bool TVirtualDevice::BookSettlement(const TSettlement& s, TDeviceRegisters& next)
{
    const TReceiptKind kind = s.Kind;
    bool ok = true;
    for (int p = 0; p < 16; ++p) {
        ok = ok && next.AddCash(CashReg::Payment(kind, p + 1), s.Payments[p]);
        if (!s.Correction)
            ok = ok && next.AddNonClearable(kind, p + 1, s.Payments[p]);
    }
    for (int r = 1; r <= 10; ++r)
        if (s.Rated[r - 1] && !IsTurnoverRate(r))
            ok = ok && next.AddExtended(ExtReg::TaxSum(kind, r), s.TaxSums[r - 1]);
    // A correction is counted apart from the receipts, on every road.
    if (s.Correction) {
        ok = ok && next.AddNonClearableCorrection(kind, s.Total);
    } else {
        ok = ok && next.AddCash(CashReg::ShiftTotal(kind), s.Total);
        ok = ok && next.AddCash(CashReg::GrandTotal(kind), s.Total);
        next.Count(OpReg::ShiftReceipts(kind));
        ok = ok && next.AddExtended(ExtReg::ShiftReceipts(kind), 1);
    }
    next.Count(OpReg::ReceiptNumber(kind));
    const int receiptsSoFar = (next.Operation(OpReg::Receipts32 + 1) << 16) | next.Operation(OpReg::Receipts32);
    next.SetCounter32(OpReg::Receipts32, quint32(receiptsSoFar + 1));
    return ok;
}

bool TVirtualDevice::BookLines(const TSettlement& s, TDeviceRegisters& next) const
{
    const TReceiptKind kind = s.Kind;
    bool ok = true;
    for (qsizetype i = 0; i < FReceipt.Lines.size(); ++i) {
        const TReceiptLine& line = FReceipt.Lines.at(i);
        if (line.Storno) {
            ok = ok && next.AddCash(CashReg::Storno(kind), line.Sum);
            next.Count(OpReg::Storno(kind));
            continue;
        }
        ok = ok && next.AddCash(CashReg::Department(kind, line.Item.Department), line.Sum);
        next.Count(OpReg::Department(kind, line.Item.Department));
        const int rate = RateOf(line.Item);
        if (s.Items[i] && rate >= 1 && rate <= 10)
            ok = ok && next.AddExtended(ExtReg::TaxTurnover(kind, rate), s.ItemSums[i]);
        for (int g : line.Item.TaxGroups)
            if (g > 0) {
                ok = ok && next.AddCash(CashReg::TaxTurnover(kind, g), line.Sum);
                ok = ok && next.AddCash(CashReg::TaxSum(kind, g), line.Tax);
                break;
            }
    }
    ok = ok && next.AddCash(CashReg::Discount(kind), FReceipt.Discounts + s.ReceiptDiscount);
    ok = ok && next.AddCash(CashReg::Charge(kind), FReceipt.Charges);
    ok = ok && next.AddCash(CashReg::CashInDrawer, IsIncoming(kind) ? s.Payments[0] : -s.Payments[0]);
    return ok;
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

int TVirtualDevice::CloseReceipt(const TCloseParams& params, bool fnReceipt, TClosedReceipt& closed)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (int code = OpenReceiptShiftState())
        return code;
    TSettlement settlement;
    if (int code = SettleReceipt(params, fnReceipt, settlement))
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
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = FNBuilding({FNOpen::Correction}))
        return code;
    if (input.CalculationSign < 1 || input.CalculationSign > 4 || input.Sum < 0
        || (!input.OlderForm && (input.CorrectionType < 0 || input.CorrectionType > 1)))
        return Err::FNBadParameters;
    if (!AmountInRange(input.Sum))
        return Err::BadParameters;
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
    if (int code = TaxSystemOf(input.TaxType, true, settlement.TaxSystem))
        return code;
    TDeviceRegisters next = FRegisters;
    if (!BookSettlement(settlement, next))
        return Err::BadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    FRegisters = next;
    if (!input.OlderForm)
        FFN.PendingTags.append(IntTag(1173, FNTagType::Byte, input.CorrectionType));
    PrintHeader(QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(settlement.Total));
    document = &IssueSettlement(settlement, input.CalculationSign);
    return Err::Ok;
}

} // namespace emulator
