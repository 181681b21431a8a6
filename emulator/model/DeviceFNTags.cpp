// Tags of the receipt's last item and STLV containers, and the room a document keeps for more.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/OpenReceipt.h"
#include "emulator/model/VirtualDevice.h"

namespace emulator {

// Attaches the tag to the receipt's last item through the open receipt, which makes its own
// checks, and marks the receipt changed.
int TVirtualDevice::FNSendTagOperation(const TFNTag& tag)
{
    if (int code = FReceipt->AddItemTag(tag))
        return code;
    TouchReceipt();
    return Err::Ok;
}

// Starts a container with an empty value. Beginning again while one is open replaces it without
// sending it.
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
    // The member's TLV encoding is appended to a copy of the container. The copy is stored only if
    // it passes the length check, so a member that would make the container too long leaves it as
    // it was.
    TFNTag grown = FFN.OpenSTLV;
    grown.Value = grown.Value.toString() + QString::fromLatin1(TagTLV(tag));
    if (int code = TagLengthError(grown))
        return code;
    FFN.OpenSTLV = grown;
    Touch();
    return Err::Ok;
}

// The number must match the begun container. On refusal the container stays open, so the caller
// can retry or drop it.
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

// Sends every member or none. The document's pending tags and the last item's tags are saved first
// and restored on the first refusal, which undoes the members this call already added. Empty or
// malformed input is refused.
int TVirtualDevice::FNSendTLV(const QByteArray& items, bool operation)
{
    QVector<TTLVMember> members;
    if (!SplitTLV(items, members) || members.isEmpty())
        return Err::FNBadParameters;
    const QVector<TFNTag> pending = FFN.PendingTags;
    const QVector<TFNTag> itemTags = FReceipt->LastItemTags();
    for (const TTLVMember& member : members) {
        TFNTag tag;
        int code = TagFromTLV(member.Tag, member.Value, tag) ? Err::Ok : Err::FNBadRequisite;
        if (code == Err::Ok)
            code = operation ? FNSendTagOperation(tag) : FNSendTag(tag);
        if (code != Err::Ok) {
            FFN.PendingTags = pending;
            FReceipt->SetLastItemTags(itemTags);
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

bool TVirtualDevice::DocumentTakes(const QVector<TFNTag>& more) const
{
    // A fixed reserve for the document's own requisites counts against the same limit as the
    // encoded pending and new tags.
    return DocumentRequisitesRoom + TLVSize(FFN.PendingTags) + TLVSize(more) <= MaxTLVValue;
}

} // namespace emulator
