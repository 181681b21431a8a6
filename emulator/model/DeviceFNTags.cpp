// Tags of the receipt's items and STLV containers, and the items and payments a closing FN
// receipt adds to its document.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"

namespace emulator {

namespace {

bool ValidTagNumber(int number) { return number >= 1 && number <= 65535; }

QVector<TFNTag> ItemTags(const TItem& item, qint64 sum)
{
    QVector<TFNTag> tags{
        StringTag(1030, item.Text),
        VLNTag(1079, item.Price / 100),
        FVLNTag(1023, item.QuantityMilli * 10),
        IntTag(2108, FNTagType::Byte, item.MeasureUnit),
        IntTag(1199, FNTagType::Byte, item.TaxRate),
        VLNTag(1043, sum / 100),
    };
    if (item.TaxGiven)
        tags << VLNTag(1200, item.TaxValue / 100);
    tags << IntTag(1214, FNTagType::Byte, item.PaymentTypeSign) << IntTag(1212, FNTagType::Byte, item.PaymentItemSign);
    if (item.ProductAssignedStatus != 0)
        tags << IntTag(2110, FNTagType::Byte, item.ProductAssignedStatus);
    if (item.Divisional)
        tags << STLVTag(1291, {VLNTag(1293, item.Numerator.toLongLong()), VLNTag(1294, item.Denominator.toLongLong())});
    return tags;
}

// The item's container: what the device says of it, then the tags sent to it.
TFNTag ItemTag(const TItem& item, qint64 sum, const QVector<TFNTag>& sent)
{
    return STLVTag(1059, ItemTags(item, sum) + sent);
}

} // namespace

int TVirtualDevice::FNSendTagOperation(const TFNTag& tag)
{
    if (!FReceipt.Open || FReceipt.Lines.isEmpty())
        return Err::FNWrongState;
    if (!ValidTagNumber(tag.Number))
        return Err::FNBadParameters;
    TReceiptLine& line = FReceipt.Lines.last();
    if (int code = TagLengthError(tag))
        return code;
    if (int code = TagLengthError(ItemTag(line.Item, line.Sum, line.Tags + QVector<TFNTag>{tag})))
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
    if (int code = TagLengthError(tag))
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

void TVirtualDevice::FNDropSTLV()
{
    FFN.STLVOpen = false;
    FFN.OpenSTLV = {};
    Touch();
}

int TVirtualDevice::FNBuildCorrectionWithTags(
    int calculationSign, qint64 sum, const QVector<TFNTag>& tags, const TFNDocument*& document)
{
    const qsizetype pending = FFN.PendingTags.size();
    FFN.PendingTags += tags;
    const int code = FNBuildCorrection(calculationSign, sum, document);
    if (code != Err::Ok)
        FFN.PendingTags.resize(pending);
    return code;
}

QVector<TFNTag> TVirtualDevice::ReceiptTags(const TCloseParams& params, qint64 cashKept) const
{
    QVector<TFNTag> tags;
    for (const TReceiptLine& line : FReceipt.Lines) {
        if (line.Storno)
            continue;
        tags.append(ItemTag(line.Item, line.Sum, line.Tags));
    }
    // Cash is what the drawer keeps, the change given back taken off: the payment tags add up
    // to the total.
    tags.append(VLNTag(1031, cashKept / 100));
    // cashless, prepayment, credit, counter-provision
    const int payments[][2] = {{1081, 1}, {1215, 13}, {1216, 14}, {1217, 15}};
    for (const auto& payment : payments)
        tags.append(VLNTag(payment[0], params.Payments[payment[1]] / 100));
    return tags;
}

bool TVirtualDevice::DocumentTakes(const QVector<TFNTag>& more) const
{
    return DocumentRequisitesRoom + TLVSize(FFN.PendingTags) + TLVSize(more) <= MaxTLVValue;
}

} // namespace emulator
