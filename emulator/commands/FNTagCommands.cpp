// Fiscal-storage tag commands: tags of the current item, STLV containers, the customer and
// sender contacts and the user attribute.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagDictionary.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"

namespace emulator {

namespace {

int DoFNSendTagOperation(TCommandContext& c)
{
    // Builds the tag as DoFNSendTag does but hands it to FNSendTagOperation. A tag TagOfValues
    // cannot build gives FNBadParameters.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TFNTag tag;
        if (!TagOfValues(c.Values, tag))
            return Err::FNBadParameters;
        return d.FNSendTagOperation(tag);
    });
}

int DoFNBeginSTLVTag(TCommandContext& c)
{
    // Begins an STLV container numbered by TagNumber. DoFNAddTag adds members to it, and the send
    // commands pass TagNumber again when sending it.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNBeginSTLV(c.Values.TagNumber); });
}

int DoFNAddTag(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TFNTag tag;
        if (!TagOfValues(c.Values, tag))
            return Err::FNBadParameters;
        return d.FNAddSTLVMember(tag);
    });
}

int DoFNSendSTLVTag(TCommandContext& c)
{
    // Differs from DoFNSendSTLVTagOperation only in the false it passes to FNSendSTLV.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendSTLV(c.Values.TagNumber, false); });
}

int DoFNSendSTLVTagOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendSTLV(c.Values.TagNumber, true); });
}

// The contacts and the user attribute go to the document as its tags.
int SendDocumentTag(TCommandContext& c, const TFNTag& tag)
{
    return c.OnDevice(TAccess::Operator, [&tag](TVirtualDevice& d) { return d.FNSendTag(tag); });
}

// Both email commands build a string tag from one property and send it through SendDocumentTag, so
// they run under operator access like the other tag commands.
int DoFNSendCustomerEmail(TCommandContext& c) { return SendDocumentTag(c, StringTag(1008, c.Values.CustomerEmail)); }

int DoFNSendSenderEmail(TCommandContext& c) { return SendDocumentTag(c, StringTag(1117, c.Values.EmailAddress)); }

int DoFNSendUserAttribute(TCommandContext& c)
{
    // The name and value become two string members of one STLV tag, and that tag is sent as a
    // single document tag.
    return SendDocumentTag(
        c, STLVTag(1084, {StringTag(1085, c.Values.UserAttributeName), StringTag(1086, c.Values.UserAttributeValue)}));
}

int DoFNGetTagDescription(TCommandContext& c)
{
    // The lookup uses only the tag dictionary, yet it still goes through OnDevice with operator
    // access.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice&) {
        const TFNTagInfo* info = FindTagInfo(c.Values.TagNumber);
        // For an unknown tag number the result is FNBadParameters, and TagType, TagValueLength and
        // TagDescription keep their earlier values.
        if (!info)
            return Err::FNBadParameters;
        c.Values.TagType = info->Type;
        c.Values.TagValueLength = info->MaxLength;
        c.Values.TagDescription = QString::fromUtf8(info->Name);
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> FNTagCommands()
{
    // Only the first entry carries a command code; the rest have an empty code string.
    static const TCommandEntry entries[] = {
        {M_FNSendTagOperation, DoFNSendTagOperation, "FF4C"},
        {M_FNBeginSTLVTag, DoFNBeginSTLVTag, ""},
        {M_FNAddTag, DoFNAddTag, ""},
        {M_FNSendSTLVTag, DoFNSendSTLVTag, ""},
        {M_FNSendSTLVTagOperation, DoFNSendSTLVTagOperation, ""},
        {M_FNSendCustomerEmail, DoFNSendCustomerEmail, ""},
        {M_FNSendSenderEmail, DoFNSendSenderEmail, ""},
        {M_FNSendUserAttribute, DoFNSendUserAttribute, ""},
        {M_FNGetTagDescription, DoFNGetTagDescription, ""},
    };
    return entries;
}

} // namespace emulator
