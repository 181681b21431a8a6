// Tags of the receipt's items and STLV containers, and the items and payments a closing FN
// receipt adds to its document.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagDictionary.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"

#include <iterator>

namespace emulator {

namespace {

bool ValidTagNumber(int number) { return number >= 1 && number <= 65535; }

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

QVector<TFNTag> ItemTags(const TItem& item, qint64 sum, qint64 tax)
{
    const int rate = RateOf(item);
    QVector<TFNTag> tags{
        StringTag(1030, item.Text),
        VLNTag(1079, item.Price / 100),
        FVLNTag(1023, item.QuantityMilli * 10),
        IntTag(2108, FNTagType::Byte, item.MeasureUnit),
        IntTag(1199, FNTagType::Byte, rate >= 1 && rate <= 10 ? RateTags[rate - 1].ItemCode : 0),
        VLNTag(1043, sum / 100),
    };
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
    return STLVTag(1059, ItemTags(item, sum, tax) + sent);
}

} // namespace

int TVirtualDevice::ItemTagsError(const TItem& item, qint64 sum)
{
    for (const TFNTag& tag : ItemTags(item, sum, item.TaxValue))
        if (int code = TagValueError(tag))
            return code;
    return Err::Ok;
}

int TVirtualDevice::FNSendTagOperation(const TFNTag& tag)
{
    if (!FReceipt.Open || FReceipt.Lines.isEmpty())
        return Err::FNWrongState;
    if (!ValidTagNumber(tag.Number))
        return Err::FNBadParameters;
    TReceiptLine& line = FReceipt.Lines.last();
    if (int code = HostTagError(tag, FNTagUse::Item))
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
    TouchReceipt();
    return Err::Ok;
}

int TVirtualDevice::FNBeginSTLV(int number)
{
    if (!ValidTagNumber(number))
        return Err::FNBadParameters;
    FFN.STLVOpen = true;
    FFN.OpenSTLV = STLVTag(number, {});
    Touch();
    return Err::Ok;
}

int TVirtualDevice::FNAddSTLVMember(const TFNTag& tag)
{
    if (!FFN.STLVOpen)
        return Err::FNWrongState;
    if (!ValidTagNumber(tag.Number))
        return Err::FNBadParameters;
    if (int code = TagValueError(tag))
        return code;
    TFNTag grown = FFN.OpenSTLV;
    grown.Value = grown.Value.toString() + QString::fromLatin1(TagTLV(tag));
    if (int code = TagLengthError(grown))
        return code;
    FFN.OpenSTLV = grown;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::FNSendSTLV(int number, bool operation)
{
    if (!FFN.STLVOpen)
        return Err::FNWrongState;
    if (number != FFN.OpenSTLV.Number)
        return Err::FNBadParameters;
    const int code = operation ? FNSendTagOperation(FFN.OpenSTLV) : FNSendTag(FFN.OpenSTLV);
    if (code == Err::Ok) {
        FFN.STLVOpen = false;
        FFN.OpenSTLV = {};
    }
    return code;
}

int TVirtualDevice::FNSendTLV(const QByteArray& items, bool operation)
{
    QVector<TTLVMember> members;
    if (!SplitTLV(items, members) || members.isEmpty())
        return Err::FNBadParameters;
    const QVector<TFNTag> pending = FFN.PendingTags;
    const QVector<TFNTag> itemTags = FReceipt.Lines.isEmpty() ? QVector<TFNTag>() : FReceipt.Lines.last().Tags;
    for (const TTLVMember& member : members) {
        TFNTag tag;
        int code = TagFromTLV(member.Tag, member.Value, tag) ? Err::Ok : Err::FNBadRequisite;
        if (code == Err::Ok)
            code = operation ? FNSendTagOperation(tag) : FNSendTag(tag);
        if (code != Err::Ok) {
            FFN.PendingTags = pending;
            if (!FReceipt.Lines.isEmpty())
                FReceipt.Lines.last().Tags = itemTags;
            return code;
        }
    }
    return Err::Ok;
}

void TVirtualDevice::FNDropSTLV()
{
    FFN.STLVOpen = false;
    FFN.OpenSTLV = {};
    Touch();
}

QVector<TFNTag> TVirtualDevice::SettlementTags(const TSettlement& s) const
{
    QVector<TFNTag> tags;
    for (qsizetype i = 0; i < s.Items.size(); ++i) {
        if (!s.Items[i])
            continue;
        const TReceiptLine& line = FReceipt.Lines.at(i);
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

bool TVirtualDevice::DocumentTakes(const QVector<TFNTag>& more) const
{
    return DocumentRequisitesRoom + TLVSize(FFN.PendingTags) + TLVSize(more) <= MaxTLVValue;
}

} // namespace emulator
