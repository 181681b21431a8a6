// The open receipt's items, stornos, discounts and charges: the limits each one is checked
// against and what the receipt keeps of it.
#include "emulator/model/OpenReceipt.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/DeviceTables.h"
#include "emulator/model/ItemLimits.h"

namespace emulator {

namespace {

// The sum of a price by a quantity, rounded to kopecks; false when it passes the limit.
bool ItemSum(qint64 price, qint64 quantityMilli, qint64& sum)
{
    const __int128 exact = __int128(price) * quantityMilli / 1000;
    if (exact < 0 || exact > 2 * __int128(MaxAmount))
        return false;
    sum = RoundToKopecks(qint64(exact));
    return AmountInRange(sum);
}

} // namespace

void TOpenReceipt::Begin(TReceiptKind kind, bool correction)
{
    Clear();
    FOpen = true;
    FKind = kind;
    FCorrection = correction;
}

void TOpenReceipt::Append(TReceiptLine line)
{
    FLinesSum += line.Storno ? -line.Sum : line.Sum;
    FSalesSum += line.Storno ? 0 : line.Sum;
    FLines.append(std::move(line));
}

void TOpenReceipt::SetLines(QVector<TReceiptLine> lines)
{
    FLines.clear();
    FLinesSum = 0;
    FSalesSum = 0;
    for (TReceiptLine& line : lines)
        Append(std::move(line));
}

qint64 TOpenReceipt::TaxOf(const TItem& item, qint64 sum, const TDeviceTables& tables)
{
    const int row = RateOf(item);
    if (row < 1 || row > 10)
        return 0;
    const qint64 rate = tables.Int(6, row, 1); // hundredths of a percent, included in the price
    return RoundToKopecks(sum * rate / (10000 + rate));
}

int TOpenReceipt::ItemError(const TItem& item, const TDeviceTables& tables, qint64& sum) const
{
    if (ItemOutOfRange(item))
        return Err::BadParameters;
    if (item.SumGiven ? !AmountInRange(item.Sum) : !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    if (item.SumGiven)
        sum = RoundToKopecks(item.Sum);
    if (FOpen && Total() + sum > MaxAmount)
        return Err::BadParameters;
    if (int code = ItemTagsError(item, sum))
        return code;
    // The item's VAT the host gives is the one its sum includes, to the kopeck.
    if (item.TaxGiven && qAbs(item.TaxValue - TaxOf(item, sum, tables)) > 100)
        return Err::FNBadRequisite;
    return Err::Ok;
}

int TOpenReceipt::AddItem(const TItem& item, qint64 sum, const TDeviceTables& tables)
{
    if (item.Kind != FKind)
        return Err::WrongOperation;
    if (FLines.size() >= MaxReceiptLines)
        return Err::FNTooManyItems;
    Append(TReceiptLine{item, sum, TaxOf(item, sum, tables), false, {}});
    ++FOperations;
    return Err::Ok;
}

int TOpenReceipt::StornoError(const TItem& item, qint64& sum) const
{
    if (!FOpen)
        return Err::WrongMode;
    sum = 0;
    if (ItemOutOfRange(item) || !ItemSum(item.Price, item.QuantityMilli, sum))
        return Err::BadParameters;
    return Err::Ok;
}

int TOpenReceipt::AddStorno(const TItem& item, qint64& sum, const TDeviceTables& tables)
{
    const QVector<TTakenBack> taken = StornoedSales();
    const qsizetype target = StornoTarget(taken, FLines.size(), item);
    if (target < 0)
        return Err::WrongOperation;
    // What the sale booked comes back: the rest of its sum when the storno takes the rest of it,
    // else its share of the sum, which the host may have given apart from price by quantity.
    const TReceiptLine& sale = FLines.at(target);
    const qint64 left = sale.Item.QuantityMilli - taken[target].QuantityMilli;
    sum = item.QuantityMilli == left
        ? sale.Sum - taken[target].Sum
        : RoundToKopecks(qint64(__int128(sale.Sum) * item.QuantityMilli / sale.Item.QuantityMilli));
    if (Total() - sum < 0)
        return Err::NegativeTotal;
    TItem stornoed = item;
    stornoed.Kind = FKind;
    Append(TReceiptLine{stornoed, sum, TaxOf(stornoed, sum, tables), true, {}});
    ++FOperations;
    return Err::Ok;
}

int TOpenReceipt::AdjustmentError(qint64& sum) const
{
    if (!FOpen)
        return Err::WrongMode;
    if (!AmountInRange(sum))
        return Err::BadParameters;
    sum = RoundToKopecks(sum);
    return sum > 0 ? Err::Ok : Err::BadParameters;
}

int TOpenReceipt::AddAdjustment(bool charge, bool storno, qint64 sum)
{
    qint64& target = charge ? FCharges : FDiscounts;
    if (storno && sum > target)
        return Err::WrongOperation;
    const bool lowersTotal = charge == storno;
    if (lowersTotal && Total() - sum < 0)
        return Err::NegativeTotal;
    if ((!lowersTotal && Total() + sum > MaxAmount) || (!storno && target + sum > MaxAmount))
        return Err::BadParameters;
    target += storno ? -sum : sum;
    ++FOperations;
    return Err::Ok;
}

} // namespace emulator
