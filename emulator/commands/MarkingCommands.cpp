// Marking-code commands: check, send with an item, accept, decline, the buffer, a tag as TLV
// for the check's item data, and the FFD 1.05 product code of an item.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/ProductCode.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"

namespace emulator {

namespace {

// BarcodeHex when given, else BarCode, one character per byte.
QByteArray CodeOf(const TPropertyValues& v)
{
    // An empty BarcodeHex falls back to BarCode, so a hex code given together with a text code
    // always wins.
    return !v.BarcodeHex.isEmpty() ? HexToStr(v.BarcodeHex) : EncodeCP1251(v.BarCode);
}

// Copies a marking check into the output properties. With online false, the server error stays at
// -1, the server status stays at 0 and TLVDataHex stays empty, whatever the check holds.
void PutCheck(TPropertyValues& v, const TMarkingCheck& check, bool online)
{
    v.CheckItemLocalResult = check.LocalResult;
    v.CheckItemLocalError = check.LocalError;
    v.MarkingType2 = check.MarkingType2;
    v.MarkingType = check.MarkingType;
    v.MarkingTypeEx = check.MarkingTypeEx;
    v.KMServerErrorCode = online ? check.ServerError : -1;
    v.KMServerCheckingStatus = online ? check.ServerStatus : 0;
    // TLVDataHex carries the server status a second time, as tag 2106 with a one-byte value.
    v.TLVDataHex = online ? StrToHex(TagTLV(IntTag(2106, FNTagType::Byte, check.ServerStatus))) : QString();
}

int DoFNCheckItemBarcode(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // An ItemStatus outside 1..6 is refused before the device sees the code.
        if (c.Values.ItemStatus < 1 || c.Values.ItemStatus > 6)
            return Err::FNBadParameters;
        const TMarkingCheck* check = nullptr;
        // The device sets check, and it is read only when the code is Ok.
        const int code = d.CheckMarking(CodeOf(c.Values), check);
        if (code == Err::Ok)
            PutCheck(c.Values, *check, true);
        return code;
    });
}

int DoFNSendItemBarcode(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TMarkingCheck* check = nullptr;
        // Unlike the check command, sending fills the results the offline way, with no server
        // error, status or TLV.
        const int code = d.SendItemMarking(CodeOf(c.Values), check);
        if (code == Err::Ok)
            PutCheck(c.Values, *check, false);
        return code;
    });
}

int DoFNAcceptMakringCode(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        int status = 0;
        const int code = d.AcceptMarking(status);
        if (code == Err::Ok) {
            c.Values.KMServerCheckingStatus = status;
            // Accepting keeps the result, so the saved count is read back after the accept.
            c.Values.MCCheckResultSavedCount = d.MarkingBufferCount();
        }
        return code;
    });
}

int DoFNDeclineMarkingCode(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        int status = 0;
        const int code = d.DeclineMarking(status);
        if (code == Err::Ok)
            c.Values.KMServerCheckingStatus = status;
        return code;
    });
}

int DoFNMarkingClearBuffer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.ClearMarkingBuffer(); });
}

// A GS1 DataMatrix code comes as its serial number and GTIN, every other code as the code.
int DoFNSendItemCodeData(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // For marking type 17485 the code comes from the SerialNumber property, not from BarCode
        // or BarcodeHex.
        const bool dataMatrix = c.Values.MarkingType == 17485;
        const QByteArray code = dataMatrix ? EncodeCP1251(c.Values.SerialNumber) : CodeOf(c.Values);
        QByteArray value;
        // The GTIN is trimmed of spaces first. A false from ProductCodeValue means the type and
        // the parts do not form a product code.
        if (!ProductCodeValue(c.Values.MarkingType, code, EncodeCP1251(c.Values.GTIN.trimmed()), value))
            return Err::FNBadParameters;
        // Latin-1 maps each byte to the character with the same number, so the built bytes reach
        // tag 1162 unchanged.
        return d.FNSendTagOperation(TFNTag{1162, FNTagType::ByteArray, QString::fromLatin1(value)});
    });
}

// The marking work status: whether a checked code waits for accept or decline, the kept results
// and the notifications in the queue.
int DoFNGetMarkingCodeWorkStatus(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // 2 while a checked code waits for accept or decline, otherwise 1.
        c.Values.MCCheckStatus = d.MarkingPending() ? 2 : 1;
        c.Values.MCNotificationStatus = 0;
        c.Values.MCCommandFlags = 0x0F;
        c.Values.MCCheckResultSavedCount = d.MarkingBufferCount();
        c.Values.MCRealizationCount = 0;
        const int fill = d.Notifications().FillPercentage();
        // The fill percentage is banded into four steps: below 50 gives 0, 50 to 79 gives 1, 80 to
        // 89 gives 2, and 90 and up gives 3. For example, 85 gives 2.
        c.Values.MCStorageSize = fill < 50 ? 0 : fill < 80 ? 1 : fill < 90 ? 2 : 3;
        c.Values.MessageCount = int(d.Notifications().Pending().size());
        return Err::Ok;
    });
}

// A container takes the members added since FNBeginSTLVTag; it is not sent anywhere.
int DoGetTagAsTLV(TCommandContext& c)
{
    // No access level is asked, since the command only builds bytes and sends nothing.
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice& d) {
        TFNTag tag;
        if (c.Values.TagType == FNTagType::STLV) {
            const TFNTag* open = d.FNOpenSTLV();
            // The requested container must be the one open now, matched by its tag number;
            // otherwise the state is wrong.
            if (!open || open->Number != c.Values.TagNumber)
                return Err::FNWrongState;
            tag = *open;
            // The container is dropped once it is read, so the same container is not handed out
            // twice.
            d.FNDropSTLV();
        } else if (!TagOfValues(c.Values, tag)) {
            return Err::FNBadParameters;
        }
        c.Values.TLVDataHex = StrToHex(TagTLV(tag));
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> MarkingCommands()
{
    // Static, so the returned span stays valid after the call.
    static const TCommandEntry entries[] = {
        {M_FNCheckItemBarcode, DoFNCheckItemBarcode, "FF71"},
        {M_FNSendItemBarcode, DoFNSendItemBarcode, "FF67"},
        {M_FNAcceptMakringCode, DoFNAcceptMakringCode, "FF69"},
        {M_FNDeclineMarkingCode, DoFNDeclineMarkingCode, "FF6B"},
        {M_FNMarkingClearBuffer, DoFNMarkingClearBuffer, "FF6A"},
        {M_GetTagAsTLV, DoGetTagAsTLV, ""},
        {M_FNGetMarkingCodeWorkStatus, DoFNGetMarkingCodeWorkStatus, "FF72"},
        {M_FNSendItemCodeData, DoFNSendItemCodeData, ""},
    };
    return entries;
}

} // namespace emulator
