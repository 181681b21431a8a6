// Service commands: clearing and resets, decimal point and service password, the
// authorization key, the firmware update, the cash drawer and the presenter, the SD card.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FirmwareUpdate.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Connection.h"
#include "driver/members/Peripherals.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Service.h"
#include "driver/members/Tables.h"

#include <QFile>

namespace emulator {

namespace {

// The firmware update state kept in the command context, shared by DoUpdateFirmware and
// DoCancelFirmwareUpdate so that a cancel reaches the update a previous call started.
TFirmwareUpdate& FirmwareUpdate(TCommandContext& c) { return c.State<TFirmwareUpdate>(); }

// A device command that accepts whatever it gets; DoScreen uses it for both opening and closing
// the screen.
int Ok(TVirtualDevice&) { return Err::Ok; }

int DoResetSummary(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [](TVirtualDevice& d) { return d.ResetSummary(); });
}

// The EEPROM initialisation is a command of another country's models.
int DoInitEEPROM(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [](TVirtualDevice&) { return Err::NotSupportedByModel; });
}

// Prices always carry two decimals on a device with a fiscal storage.
int DoSetPointPosition(TCommandContext& c)
{
    // A PointPosition of true, meaning two decimals, is accepted as no change. Zero, which would
    // ask for none, is refused with NotSupportedByModel.
    return c.OnDevice(
        TAccess::None, [&c](TVirtualDevice&) { return c.Values.PointPosition ? Err::Ok : Err::NotSupportedByModel; });
}

int DoSetSCPassword(TCommandContext& c)
{
    // Both the current and the new service password go to the device, which decides whether the
    // change is allowed.
    return c.OnDevice(TAccess::None,
        [&c](TVirtualDevice& d) { return d.SetServicePassword(c.Values.SCPassword, c.Values.NewSCPassword); });
}

int DoWriteAuthKey(TCommandContext& c)
{
    // AuthKey holds the key as hex text and HexToStr turns it into the bytes written. The false
    // flag is the only difference from DoRewriteAuthKey.
    return c.OnDevice(TAccess::SystemAdministrator,
        [&c](TVirtualDevice& d) { return d.WriteAuthKey(HexToStr(c.Values.AuthKey), false); });
}

int DoRewriteAuthKey(TCommandContext& c)
{
    // Same as DoWriteAuthKey but with the flag set to true.
    return c.OnDevice(TAccess::SystemAdministrator,
        [&c](TVirtualDevice& d) { return d.WriteAuthKey(HexToStr(c.Values.AuthKey), true); });
}

int DoResetAuthKey(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [](TVirtualDevice& d) { return d.ResetAuthKey(); });
}

// The update runs on after the call; the status properties tell how far it got.
int DoUpdateFirmware(TCommandContext& c)
{
    // A refused start leaves no earlier update's state behind.
    FirmwareUpdate(c).Clear();
    // The cleared state is copied into the properties before any check, so a call that returns
    // early reports an empty status.
    PutFirmwareUpdate(c.Values, FirmwareUpdate(c));
    // The connection is checked first; its error code is returned without the method or the file
    // being looked at.
    if (int code = c.RunDeviceCommand(M_CheckConnection))
        return code;
    // Only methods 0 and 1 are accepted; for example, 2 gives BadParameters.
    if (c.Values.UpdateFirmwareMethod < 0 || c.Values.UpdateFirmwareMethod > 1)
        return Err::BadParameters;
    QFile file(c.Values.FileName);
    if (!file.open(QIODevice::ReadOnly))
        return c.FileError(file);
    // IsImage gets the first 8 bytes and the whole file size. A file shorter than 8 bytes passes
    // fewer bytes.
    if (!TFirmwareUpdate::IsImage(file.read(8), file.size()))
        return Err::BadParameters;
    // Only the size is recorded here. The properties are refreshed right after, so they show the
    // started update.
    FirmwareUpdate(c).Start(file.size());
    PutFirmwareUpdate(c.Values, FirmwareUpdate(c));
    return Err::Ok;
}

int DoCancelFirmwareUpdate(TCommandContext& c)
{
    // Returns Ok whatever state the update was in; the properties then show the state after
    // Cancel.
    FirmwareUpdate(c).Cancel();
    PutFirmwareUpdate(c.Values, FirmwareUpdate(c));
    return Err::Ok;
}

int DoOpenDrawer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice&) {
        // Only drawers 0 and 1 exist. Any other number, such as 2, gives BadParameters, and no
        // state is kept for a drawer.
        return c.Values.DrawerNumber == 0 || c.Values.DrawerNumber == 1 ? Err::Ok : Err::BadParameters;
    });
}

int DoOutputReceipt(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice&) {
        // Receipt output types 0, 1 and 2 are accepted; anything else gives BadParameters.
        return c.Values.ReceiptOutputType >= 0 && c.Values.ReceiptOutputType <= 2 ? Err::Ok : Err::BadParameters;
    });
}

int DoScreen(TCommandContext& c) { return c.OnDevice(TAccess::Operator, Ok); }

int DoLoadBlockOnSDCard(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [&c](TVirtualDevice& d) {
        // BlockData is encoded as CP1251 before the device gets it with the file type and block
        // number.
        return d.LoadCardBlock(c.Values.FileType, c.Values.BlockNumber, EncodeCP1251(c.Values.BlockData));
    });
}

} // namespace

std::span<const TCommandEntry> ServiceCommands()
{
    // No entry has a protocol code in its third field. The two firmware commands are marked
    // TRoad::Driver, and the rest are TVirtualDevice work run through OnDevice.
    static const TCommandEntry entries[] = {
        {M_ResetSummary, DoResetSummary, ""},
        {M_InitEEPROM, DoInitEEPROM, ""},
        {M_SetPointPosition, DoSetPointPosition, ""},
        {M_SetSCPassword, DoSetSCPassword, ""},
        {M_WriteAuthKey, DoWriteAuthKey, ""},
        {M_RewriteAuthKey, DoRewriteAuthKey, ""},
        {M_ResetAuthKey, DoResetAuthKey, ""},
        {M_UpdateFirmware, DoUpdateFirmware, "", TRoad::Driver},
        {M_CancelFirmwareUpdate, DoCancelFirmwareUpdate, "", TRoad::Driver},
        {M_OpenDrawer, DoOpenDrawer, ""},
        {M_OutputReceipt, DoOutputReceipt, ""},
        {M_OpenScreen, DoScreen, ""},
        {M_CloseScreen, DoScreen, ""},
        {M_LoadBlockOnSDCard, DoLoadBlockOnSDCard, ""},
    };
    return entries;
}

} // namespace emulator
