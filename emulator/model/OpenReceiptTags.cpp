// The tags of the open receipt's items, and the items and payments a closing FN receipt adds to
// its document.
#include "emulator/model/OpenReceipt.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagDictionary.h"
#include "emulator/model/FNTagValues.h"

#include <iterator>

namespace emulator {

namespace {

bool IsItemCode(int number) { return TagUse(number) & FNTagUse::ItemCode; }

constexpr int PaymentTypeCount = 16;
// The document's payment tags: cash, cashless, prepayment, credit, counter-provision.
constexpr int PaymentTags[] = {1031, 1081, 1215, 1216, 1217};

// The index in PaymentTags of a payment type (1 is cash): the types 2 to 13 are cashless, the
// last three the prepayment, the credit and the counter-provision.
int PaymentTagIndex(int type)
{
    if (type == 1)
        return 0;
    return type <= PaymentTypeCount - 3 ? 1 : type - (PaymentTypeCount - 3) + 1;
}

// The price the item's sum comes to by its quantity, in kopecks: its share of the discounts,
// charges and rounding is in it, so that price by quantity is its sum as near as kopecks allow.
qint64 PriceOfSum(const TItem& item, qint64 sum)
{
    if (item.QuantityMilli <= 0)
        return item.Price / 100;
    const __int128 exact = __int128(sum) * 1000 / item.QuantityMilli;
    return RoundToKopecks(qint64(exact)) / 100;
}

QVector<TFNTag> ItemTags(const TItem& item, qint64 sum, qint64 tax)
{
    const int rate = DocumentRateOf(item);
    // Room for every tag an item may have, and for a few the host sends: no copy as they come.
    QVector<TFNTag> tags;
    tags.reserve(16);
    tags << StringTag(1030, item.Text) << VLNTag(1079, PriceOfSum(item, sum)) << FVLNTag(1023, item.QuantityMilli * 10)
         << IntTag(2108, FNTagType::Byte, item.MeasureUnit) << IntTag(1199, FNTagType::Byte, RateTags[rate - 1].ItemCode)
         << VLNTag(1043, sum / 100);
    if (item.TaxGiven)
        tags << VLNTag(1200, tax / 100);
    tags << IntTag(1214, FNTagType::Byte, item.PaymentTypeSign) << IntTag(1212, FNTagType::Byte, item.PaymentItemSign);
    if (item.ProductAssignedStatus != 0)
        tags << IntTag(2110, FNTagType::Byte, item.ProductAssignedStatus);
    if (item.Divisional)
        tags << STLVTag(1291, {VLNTag(1293, item.Numerator.toLongLong()), VLNTag(1294, item.Denominator.toLongLong())});
    return tags;
}

// The item's container: what the device says of it, then the tags sent to it.
TFNTag ItemTag(const TItem& item, qint64 sum, qint64 tax, const QVector<TFNTag>& sent)
{
    QVector<TFNTag> tags = ItemTags(item, sum, tax);
    tags += sent;
    return STLVTag(1059, tags);
}

} // namespace

int TOpenReceipt::ItemTagsError(const TItem& item, qint64 sum)
{
    for (const TFNTag& tag : ItemTags(item, sum, item.TaxValue))
        if (int code = TagValueError(tag))
            return code;
    return Err::Ok;
}

int TOpenReceipt::AddItemTag(const TFNTag& tag)
{
    if (!FOpen || FLines.isEmpty())
        return Err::FNWrongState;
    if (!ValidTagNumber(tag.Number))
        return Err::FNBadParameters;
    TReceiptLine& line = FLines.last();
    // A storno line is no item of the document: nothing it would carry reaches it.
    if (line.Storno)
        return Err::FNTagNotAllowed;
    const int document = FCorrection ? FNTagDocs::Correction : FNTagDocs::Receipt;
    if (int code = HostTagError(tag, FNTagUse::Item, document, line.Tags))
        return code;
    if (int code = TagValueError(tag))
        return code;
    // An item has one marking code, whichever tag carries it.
    if (IsItemCode(tag.Number))
        for (const TFNTag& sent : line.Tags)
            if (IsItemCode(sent.Number))
                return Err::FNDuplicateData;
    if (int code = TagLengthError(ItemTag(line.Item, line.Sum, line.Item.TaxValue, line.Tags + QVector<TFNTag>{tag})))
        return code;
    line.Tags.append(tag);
    return Err::Ok;
}

QVector<TFNTag> TOpenReceipt::LastItemTags() const { return FLines.isEmpty() ? QVector<TFNTag>() : FLines.last().Tags; }

void TOpenReceipt::SetLastItemTags(const QVector<TFNTag>& tags)
{
    if (!FLines.isEmpty())
        FLines.last().Tags = tags;
}

QVector<TFNTag> TOpenReceipt::SettlementTags(const TSettlement& s) const
{
    QVector<TFNTag> tags;
    for (qsizetype i = 0; i < s.Items.size(); ++i) {
        if (!s.Items[i])
            continue;
        const TReceiptLine& line = FLines.at(i);
        TItem item = line.Item;
        item.QuantityMilli = s.ItemQuantities[i];
        tags.append(ItemTag(item, s.ItemSums[i], s.ItemTaxes[i], line.Tags));
    }
    qint64 byTag[std::size(PaymentTags)] = {};
    for (int type = 1; type <= PaymentTypeCount; ++type)
        byTag[PaymentTagIndex(type)] += s.Payments[type - 1];
    for (int i = 0; i < int(std::size(PaymentTags)); ++i)
        tags.append(VLNTag(PaymentTags[i], byTag[i] / 100));
    if (s.TaxSystem != 0)
        tags.append(IntTag(1055, FNTagType::Byte, s.TaxSystem));
    for (int r = 0; r < 10; ++r)
        if (s.Rated[r])
            tags.append(VLNTag(RateTags[r].ReceiptTag, s.TaxSums[r] / 100));
    return tags;
}

} // namespace emulator
