/*
 * Looks up the format's tags in the sorted tag table and decides whether the host may send a given
 * tag. FindTagInfo finds an entry by binary search, and TagUse and HoldsForbiddenTag build on it.
 * HostTagError checks three things in order: the tag's own entry, the members of a container at
 * any depth, and repeats among the tags already sent.
 */
#include "emulator/model/FNTagDictionary.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"

#include <algorithm>

namespace emulator {

const TFNTagInfo* FindTagInfo(int number)
{
    const std::span<const TFNTagInfo> table = TagTable();
    // lower_bound depends on TagTable being sorted by number. The equality test that follows
    // rejects the neighbouring entry it lands on when the number is absent.
    const auto found = std::lower_bound(
        table.begin(), table.end(), number, [](const TFNTagInfo& info, int n) { return info.Number < n; });
    return found != table.end() && found->Number == number ? &*found : nullptr;
}

int TagUse(int number)
{
    const TFNTagInfo* info = FindTagInfo(number);
    // A tag the table lacks counts as Device, so it is refused from the host.
    return info ? info->Use : FNTagUse::Device;
}

int TagDocumentOf(int openDocument)
{
    switch (openDocument) {
    case FNOpen::Registration:
    case FNOpen::ReregistrationNewFN:
    case FNOpen::Reregistration:
        return FNTagDocs::Registration;
    case FNOpen::OpenSession:
    case FNOpen::CloseSession:
        return FNTagDocs::Shift;
    case FNOpen::Receipt:
        return FNTagDocs::Receipt;
    case FNOpen::Correction:
        return FNTagDocs::Correction;
    case FNOpen::CalculationState:
        return FNTagDocs::CalculationState;
    case FNOpen::CloseFiscalMode:
        return FNTagDocs::CloseFiscalMode;
    default:
        return 0;
    }
}

namespace {

// A tag is the host's when it may go to the document or to an item. An unknown tag has Use Device
// (0) and so never is.
bool IsHostTag(int number) { return (TagUse(number) & FNTagUse::Anywhere) != FNTagUse::Device; }

// Whether a container's members, and theirs, hold a tag the host may not send: one the device
// forms or one the format does not have.
bool HoldsForbiddenTag(const QByteArray& members)
{
    QVector<TTLVMember> items;
    SplitTLV(members, items);
    for (const TTLVMember& item : items) {
        if (!IsHostTag(item.Tag))
            return true;
        // FindTagInfo cannot be null here, because IsHostTag returned true and an absent tag
        // cannot pass it. Nested containers are searched by recursion.
        if (FindTagInfo(item.Tag)->Type == FNTagType::STLV && HoldsForbiddenTag(item.Value))
            return true;
    }
    return false;
}

} // namespace

int HostTagError(const TFNTag& tag, int where, int document, const QVector<TFNTag>& sent)
{
    const TFNTagInfo* info = FindTagInfo(tag.Number);
    if (!info || !(info->Use & where) || !(info->Documents & document))
        return Err::FNTagNotAllowed;
    // The tag counts as a container when either the type it was sent with or the dictionary says
    // STLV.
    const bool container = tag.Type == FNTagType::STLV || info->Type == FNTagType::STLV;
    if (container && HoldsForbiddenTag(TagValueBytes(tag)))
        return Err::FNTagNotAllowed;
    // Repeats are checked last, so a forbidden tag reports FNTagNotAllowed even when it is also a
    // duplicate.
    if (!(info->Use & FNTagUse::Repeats))
        for (const TFNTag& earlier : sent)
            if (earlier.Number == tag.Number)
                return Err::FNDuplicateData;
    return Err::Ok;
}

} // namespace emulator
