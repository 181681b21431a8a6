// What a receipt or a correction comes to: its items after the stornos, discounts, charges and
// rounding, its payments and its VAT sums, and the registers it adds to.
#include "emulator/model/OpenReceipt.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/DeviceTables.h"

namespace emulator {

namespace {

// The discounts, charges and rounding go over the items in proportion to their sums, in whole
// kopecks rounded down, the rest on the last item: the items add up to the total. Items given
// sums of less than a kopeck in all have no share: the last takes it all.
void SpreadAdjustment(qint64 base, qsizetype last, TSettlement& settlement)
{
    // Amounts carry 100 units per kopeck, so whole is the items' base in kopecks. Adjustment is
    // what the discounts, charges and rounding changed, negative for a net discount.
    const qint64 adjustment = settlement.Total - base;
    const __int128 whole = base / 100;
    if (last < 0 || adjustment == 0)
        return;
    qint64 spread = 0;
    for (qsizetype i = 0; i < last; ++i) {
        if (!settlement.Items[i] || whole == 0)
            continue;
        // Shares are whole kopecks rounded down; the % test turns truncation toward zero into
        // flooring for a negative adjustment. Example: items 30000 and 10000 with total 36000 give
        // adjustment -4000 and whole 400; item 0 gets -40*300/400 = -30 kopecks, which is -3000.
        const __int128 exact = __int128(adjustment / 100) * (settlement.ItemSums[i] / 100);
        const qint64 share = qint64(exact / whole - (exact % whole < 0 ? 1 : 0)) * 100;
        settlement.ItemSums[i] += share;
        spread += share;
    }
    // The last item, left out of the loop, takes the rest, including any part below a kopeck, so
    // the item sums add up to Total exactly; in the example it gets -1000, leaving 27000 and 9000.
    settlement.ItemSums[last] += adjustment - spread;
}

} // namespace

QVector<TOpenReceipt::TTakenBack> TOpenReceipt::StornoedSales() const
{
    QVector<TTakenBack> taken(FLines.size());
    // Stornos are replayed in order, each matched only against sales before it, with earlier
    // stornos' take already counted. This is the same search AddStorno made; a storno without a
    // match adds nothing.
    for (qsizetype s = 0; s < FLines.size(); ++s) {
        const TReceiptLine& storno = FLines.at(s);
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

qsizetype TOpenReceipt::StornoTarget(const QVector<TTakenBack>& taken, qsizetype end, const TItem& storno) const
{
    for (qsizetype i = end - 1; i >= 0; --i) {
        const TReceiptLine& sale = FLines.at(i);
        if (!sale.Storno && sale.Item.Department == storno.Department && sale.Item.Price == storno.Price
            && sale.Item.QuantityMilli - taken[i].QuantityMilli >= storno.QuantityMilli)
            return i;
    }
    return -1;
}

int TOpenReceipt::SettleItems(const qint64 givenTaxSums[10], const TDeviceTables& tables, TSettlement& settlement) const
{
    const qsizetype count = FLines.size();
    const QVector<TTakenBack> taken = StornoedSales();
    settlement.Items.fill(false, count);
    settlement.ItemQuantities.fill(0, count);
    settlement.ItemSums.fill(0, count);
    settlement.ItemTaxes.fill(0, count);
    qint64 base = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const TReceiptLine& line = FLines.at(i);
        // A sale whose whole quantity came back is no item of the document; a partly stornoed one
        // keeps its remaining quantity and sum.
        if (line.Storno || taken[i].QuantityMilli >= line.Item.QuantityMilli)
            continue;
        settlement.Items[i] = true;
        settlement.ItemQuantities[i] = line.Item.QuantityMilli - taken[i].QuantityMilli;
        settlement.ItemSums[i] = line.Sum - taken[i].Sum;
        base += settlement.ItemSums[i];
        last = i;
    }
    SpreadAdjustment(base, last, settlement);
    return SettleTaxes(givenTaxSums, tables, settlement);
}

int TOpenReceipt::SettleTaxes(const qint64 givenTaxSums[10], const TDeviceTables& tables, TSettlement& settlement) const
{
    qint64 ownTaxes[10] = {};
    int rated[10] = {};
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        if (!settlement.Items[i])
            continue;
        const TItem& item = FLines.at(i).Item;
        const qint64 sum = settlement.ItemSums[i];
        // The host's VAT of an item holds for the sum it was given for.
        settlement.ItemTaxes[i]
            = item.TaxGiven && sum == FLines.at(i).Sum ? RoundToKopecks(item.TaxValue) : TaxOf(item, sum, tables);
        const int rate = DocumentRateOf(item);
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

int TOpenReceipt::Settle(
    const TCloseParams& params, qint64 cashInDrawer, const TDeviceTables& tables, TSettlement& settlement) const
{
    if (params.DiscountBasisPoints < 0 || params.DiscountBasisPoints > 9999 || params.RoundingKopecks < 0
        || params.RoundingKopecks > 99)
        return Err::BadParameters;
    settlement.Kind = FKind;
    settlement.Correction = FCorrection;
    const qint64 subtotal = Total();
    // Example: a subtotal of 100000 with 250 basis points gives a discount of 2500; with rounding
    // of 7 kopecks, which is 700, the total is 96800.
    settlement.ReceiptDiscount = RoundToKopecks(subtotal * params.DiscountBasisPoints / 10000);
    settlement.Total = subtotal - settlement.ReceiptDiscount - params.RoundingKopecks * 100;
    if (settlement.Total < 0)
        return Err::NegativeTotal;
    qint64 paid = 0;
    qint64 nonCash = 0;
    // Every amount the device keeps is whole kopecks: a payment's rest below a kopeck rounds off.
    for (int p = 0; p < 16; ++p) {
        if (!AmountInRange(params.Payments[p]))
            return Err::BadParameters;
        settlement.Payments[p] = RoundToKopecks(params.Payments[p]);
        paid += settlement.Payments[p];
        if (p > 0)
            nonCash += settlement.Payments[p];
    }
    if (paid < settlement.Total)
        return Err::PaymentsBelowTotal;
    // Non-cash payments may not pass the total, so any change comes out of cash, payment type 0,
    // only.
    if (nonCash > settlement.Total)
        return Err::NonCashAboveTotal;
    settlement.Change = paid - settlement.Total;
    // Cash keeps only what stays in the drawer: paying 100000 in cash against 96800 gives change
    // 3200 and cash 96800. A kind that is not incoming pays that cash out, so the drawer must hold
    // it.
    settlement.Payments[0] -= settlement.Change;
    if (!IsIncoming(settlement.Kind) && settlement.Payments[0] > cashInDrawer)
        return Err::NotEnoughCash;
    return SettleItems(params.TaxSums, tables, settlement);
}

bool TSettlement::Book(TDeviceRegisters& next) const
{
    bool ok = true;
    // Once any Add call refuses, ok turns false and && skips the remaining Add calls; the Count
    // calls still run.
    for (int p = 0; p < 16; ++p) {
        ok = ok && next.AddCash(CashReg::Payment(Kind, p + 1), Payments[p]);
        if (!Correction)
            ok = ok && next.AddNonClearable(Kind, p + 1, Payments[p]);
    }
    for (int r = 1; r <= 10; ++r)
        if (Rated[r - 1] && !IsTurnoverRate(r))
            ok = ok && next.AddExtended(ExtReg::TaxSum(Kind, r), TaxSums[r - 1]);
    // A correction is counted apart from the receipts, on every road.
    if (Correction) {
        ok = ok && next.AddNonClearableCorrection(Kind, Total);
    } else {
        ok = ok && next.AddCash(CashReg::ShiftTotal(Kind), Total);
        ok = ok && next.AddCash(CashReg::GrandTotal(Kind), Total);
        next.Count(OpReg::ShiftReceipts(Kind));
        ok = ok && next.AddExtended(ExtReg::ShiftReceipts(Kind), 1);
    }
    next.Count(OpReg::ReceiptNumber(Kind));
    // The 32-bit receipt counter spans two operation registers, the low half at Receipts32 and the
    // high half at the next; it is read whole, raised by one and written back.
    const int receiptsSoFar = (next.Operation(OpReg::Receipts32 + 1) << 16) | next.Operation(OpReg::Receipts32);
    next.SetCounter32(OpReg::Receipts32, quint32(receiptsSoFar + 1));
    return ok;
}

bool TOpenReceipt::BookLines(const TSettlement& s, TDeviceRegisters& next) const
{
    const TReceiptKind kind = s.Kind;
    bool ok = true;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const TReceiptLine& line = FLines.at(i);
        // A storno books its own sum here, while its sale still books its full line sum to its
        // department.
        if (line.Storno) {
            ok = ok && next.AddCash(CashReg::Storno(kind), line.Sum);
            next.Count(OpReg::Storno(kind));
            continue;
        }
        ok = ok && next.AddCash(CashReg::Department(kind, line.Item.Department), line.Sum);
        next.Count(OpReg::Department(kind, line.Item.Department));
        const int rate = DocumentRateOf(line.Item);
        // The rate's turnover takes the settled item sum, after stornos and the spread, and only
        // for lines that are still items.
        if (s.Items[i] && rate >= 1 && rate <= 10)
            ok = ok && next.AddExtended(ExtReg::TaxTurnover(kind, rate), s.ItemSums[i]);
        // Only the first positive tax group gets the line's sum and tax; later groups are ignored.
        for (int g : line.Item.TaxGroups)
            if (g > 0) {
                ok = ok && next.AddCash(CashReg::TaxTurnover(kind, g), line.Sum);
                ok = ok && next.AddCash(CashReg::TaxSum(kind, g), line.Tax);
                break;
            }
    }
    ok = ok && next.AddCash(CashReg::Discount(kind), FDiscounts + s.ReceiptDiscount);
    ok = ok && next.AddCash(CashReg::Charge(kind), FCharges);
    // Payments[0] already has the change taken off: incoming kinds add that cash and the others
    // take it out.
    ok = ok && next.AddCash(CashReg::CashInDrawer, IsIncoming(kind) ? s.Payments[0] : -s.Payments[0]);
    return ok;
}

} // namespace emulator
