// Fiscal-storage tag commands: tags of the current item and STLV containers.
#include "emulator/CommandTable.h"

#include "emulator/CommandValues.h"
#include "emulator/DeviceErrors.h"
#include "emulator/VirtualDevice.h"

namespace emulator {

namespace {

// Builds a tag from the command values with TagOfValues and hands it to the device as a tag of the
// current operation; values that don't form a tag give FNBadParameters before the device is asked.
int DoFNSendTagOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TFNTag tag;
        if (!TagOfValues(c.Values, tag))
            return Err::FNBadParameters;
        return d.FNSendTagOperation(tag);
    });
}

// Each handler here runs inside OnDevice with operator access and returns the device's code
// unchanged.
int DoFNBeginSTLVTag(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNBeginSTLV(c.Values.TagNumber); });
}

// Same tag building as DoFNSendTagOperation, but the tag becomes a member of the container begun
// by DoFNBeginSTLVTag.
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
    // The two STLV sends differ only in the flag passed to FNSendSTLV: false here, true in
    // DoFNSendSTLVTagOperation.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendSTLV(c.Values.TagNumber, false); });
}

int DoFNSendSTLVTagOperation(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.FNSendSTLV(c.Values.TagNumber, true); });
}

} // namespace

std::span<const TCommandEntry> FNTagCommands()
{
    // Static so the span returned below points at storage that outlives the call.
    static const TCommandEntry entries[] = {
        {M_FNSendTagOperation, DoFNSendTagOperation, "FF4D"},
        {M_FNBeginSTLVTag, DoFNBeginSTLVTag, ""},
        {M_FNAddTag, DoFNAddTag, ""},
        {M_FNSendSTLVTag, DoFNSendSTLVTag, "FF0C"},
        {M_FNSendSTLVTagOperation, DoFNSendSTLVTagOperation, "FF4D"},
    };
    return entries;
}

} // namespace emulator
