// The device's ware base: reading, updating and removing records, and a ware's cash registers.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Receipts.h"

namespace emulator {

namespace {

// Copies a ware record's department, price, text and four tax slots into the command values under
// Operator access; a nonzero code from ReadWare is returned before any value is written, so on
// failure the output fields keep what they held.
int DoReadWare(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TWare ware;
        if (int code = d.ReadWare(c.Values.WareCode, ware))
            return code;
        c.Values.Department = ware.Department;
        c.Values.Price = ware.Price;
        c.Values.StringForPrinting = ware.Text;
        c.Values.Tax1 = ware.Taxes[0];
        c.Values.Tax2 = ware.Taxes[1];
        c.Values.Tax3 = ware.Taxes[2];
        c.Values.Tax4 = ware.Taxes[3];
        return Err::Ok;
    });
}

// Builds a whole record from the command values and hands it to UpdateWare under Administrator
// access; every field is taken from Values, so a field the caller did not set goes into the record
// as it currently stands there.
int DoUpdateWare(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        TWare ware;
        ware.Department = c.Values.Department;
        ware.Price = c.Values.Price;
        ware.Text = c.Values.StringForPrinting;
        ware.Taxes[0] = c.Values.Tax1;
        ware.Taxes[1] = c.Values.Tax2;
        ware.Taxes[2] = c.Values.Tax3;
        ware.Taxes[3] = c.Values.Tax4;
        return d.UpdateWare(c.Values.WareCode, ware);
    });
}

// Removing needs Administrator access, and the device's code is passed back unchanged.
int DoRemoveWare(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) { return d.RemoveWare(c.Values.WareCode); });
}

// Receipts of the virtual KKT are not kept by ware code, so a ware's registers stay at zero.
int DoGetWareBaseCashRegs(TCommandContext& c)
{
    // The ware is read first so that an unknown code fails with ReadWare's error instead of
    // reporting eight zero registers.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TWare ware;
        if (int code = d.ReadWare(c.Values.WareCode, ware))
            return code;
        for (auto* reg : {&c.Values.RegSaleRec, &c.Values.RegBuyRec, &c.Values.RegSaleReturnRec,
                 &c.Values.RegBuyReturnRec, &c.Values.RegSaleSession, &c.Values.RegBuySession,
                 &c.Values.RegSaleReturnSession, &c.Values.RegBuyReturnSession})
            *reg = 0;
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> WareCommands()
{
    // A function-local static, so the returned span points at storage that lasts for the whole
    // program.
    static const TCommandEntry entries[] = {
        {M_ReadWare, DoReadWare, ""},
        {M_UpdateWare, DoUpdateWare, ""},
        {M_RemoveWare, DoRemoveWare, ""},
        {M_GetWareBaseCashRegs, DoGetWareBaseCashRegs, ""},
    };
    return entries;
}

} // namespace emulator
