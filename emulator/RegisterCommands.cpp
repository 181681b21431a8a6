// Register commands: cash, extended and operation registers, the grand totals.
#include "emulator/CommandTable.h"

#include "emulator/CommandValues.h"
#include "emulator/DeviceErrors.h"
#include "emulator/VirtualDevice.h"

namespace emulator {

namespace {

// Values are copied out only when the read succeeds, so a failing register number leaves the
// previous values in place.
int DoGetCashReg(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        qint64 value = 0;
        QString name;
        const int code = d.Registers().ReadCash(c.Values.RegisterNumber, value, name);
        if (code == Err::Ok) {
            c.Values.ContentsOfCashRegister = value;
            c.Values.NameCashReg = name;
        }
        return code;
    });
}

int DoGetCashRegEx(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        qint64 value = 0;
        QString name;
        const int code = d.Registers().ReadExtended(c.Values.RegisterNumber, value, name);
        // On success a count register's value is scaled by 10000 to fit the four-place amount
        // field: a count of 3 is reported as 30000; other registers pass their value unchanged.
        if (code == Err::Ok) {
            // A count register holds a number of things, carried as a whole amount.
            c.Values.ContentsOfCashRegister = ExtReg::IsCount(c.Values.RegisterNumber) ? value * 10000 : value;
            c.Values.NameCashRegEx = name;
        }
        return code;
    });
}

// Same pattern as DoGetCashReg for the operation registers, whose values are plain ints.
int DoGetOperationReg(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        int value = 0;
        QString name;
        const int code = d.Registers().ReadOperation(c.Values.RegisterNumber, value, name);
        if (code == Err::Ok) {
            c.Values.ContentsOfOperationRegister = value;
            c.Values.NameOperationReg = name;
        }
        return code;
    });
}

// Fills Summ1 to Summ4 with the grand totals of the four receipt kinds in order Sale, ReturnSale,
// Buy, ReturnBuy; it reads only and always returns Ok.
int DoFNGetNonClearableSumm(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TDeviceRegisters& r = d.Registers();
        c.Values.Summ1 = r.Cash(CashReg::GrandTotal(TReceiptKind::Sale));
        c.Values.Summ2 = r.Cash(CashReg::GrandTotal(TReceiptKind::ReturnSale));
        c.Values.Summ3 = r.Cash(CashReg::GrandTotal(TReceiptKind::Buy));
        c.Values.Summ4 = r.Cash(CashReg::GrandTotal(TReceiptKind::ReturnBuy));
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> RegisterCommands()
{
    // Static so the returned span stays valid after the call.
    static const TCommandEntry entries[] = {
        {M_GetCashReg, DoGetCashReg, "1A"},
        {M_GetCashRegEx, DoGetCashRegEx, "FF1A"},
        {M_GetOperationReg, DoGetOperationReg, "1B"},
        {M_FNGetNonClearableSumm, DoFNGetNonClearableSumm, "FE48"},
    };
    return entries;
}

} // namespace emulator
