// Register commands: cash, extended and operation registers, the grand totals.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

namespace emulator {

namespace {

// Reads the cash register that RegisterNumber names. ContentsOfCashRegister and NameCashReg change
// only when the read succeeds.
int DoGetCashReg(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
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

// The extended read shares ContentsOfCashRegister with the plain read, but it puts the name in
// NameCashRegEx.
int DoGetCashRegEx(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        qint64 value = 0;
        QString name;
        const int code = d.Registers().ReadExtended(c.Values.RegisterNumber, value, name);
        if (code == Err::Ok) {
            // A count register holds a number of things, carried as a whole amount.
            c.Values.ContentsOfCashRegister = ExtReg::IsCount(c.Values.RegisterNumber) ? value * 10000 : value;
            c.Values.NameCashRegEx = name;
        }
        return code;
    });
}

// Operation registers are read as int values and go into their own pair of properties. A failed
// read changes neither of them.
int DoGetOperationReg(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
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

// Summ1 to Summ4 receive the grand totals for sale, return of sale, buy and return of buy, in that
// order. This always returns Ok once the device is reached.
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

// CheckType 1 to 4: the sixteen payment types of that operation sign; 5: the corrections of
// the four signs.
int DoFNGetNonClearableSummEx(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TDeviceRegisters& r = d.Registers();
        qint64 summs[16] = {};
        TReceiptKind kind = TReceiptKind::Sale;
        // In the correction case, Summ5 to Summ16 stay zero because the array starts cleared.
        if (c.Values.CheckType == 5) {
            for (int sign = 1; sign <= 4; ++sign) {
                // The return value is not checked here, because signs 1 to 4 are the range the
                // plain branch accepts.
                KindOfFNCheckType(sign, kind);
                summs[sign - 1] = r.NonClearableCorrection(kind);
            }
        } else if (KindOfFNCheckType(c.Values.CheckType, kind)) {
            for (int payment = 1; payment <= 16; ++payment)
                summs[payment - 1] = r.NonClearable(kind, payment);
        } else {
            // Any other CheckType is refused before any Summ property is written.
            return Err::BadParameters;
        }
        // All sixteen outputs are written together, so any slot the chosen branch did not fill is
        // reported as zero.
        qint64* const outputs[16] = {&c.Values.Summ1, &c.Values.Summ2, &c.Values.Summ3, &c.Values.Summ4,
            &c.Values.Summ5, &c.Values.Summ6, &c.Values.Summ7, &c.Values.Summ8, &c.Values.Summ9, &c.Values.Summ10,
            &c.Values.Summ11, &c.Values.Summ12, &c.Values.Summ13, &c.Values.Summ14, &c.Values.Summ15, &c.Values.Summ16};
        for (int i = 0; i < 16; ++i)
            *outputs[i] = summs[i];
        return Err::Ok;
    });
}

} // namespace

// The extended reads use FF-prefixed codes and share nothing with the plain handlers.
std::span<const TCommandEntry> RegisterCommands()
{
    static const TCommandEntry entries[] = {
        {M_GetCashReg, DoGetCashReg, "1A"},
        {M_GetCashRegEx, DoGetCashRegEx, "FF1A"},
        {M_GetOperationReg, DoGetOperationReg, "1B"},
        {M_FNGetNonClearableSumm, DoFNGetNonClearableSumm, "FE48"},
        {M_FNGetNonClearableSummEx, DoFNGetNonClearableSummEx, "FF48"},
    };
    return entries;
}

} // namespace emulator
