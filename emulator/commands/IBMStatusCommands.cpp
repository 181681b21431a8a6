// The status a device gives in the IBM point-of-sale printer protocol: counters, the open
// shift's start and the eight IBM status bytes.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Peripherals.h"

namespace emulator {

namespace {

// Bit(n) is the mask of bit n; for example, Bit(3) is 8 and Bit(5) is 32.
constexpr int Bit(int n) { return 1 << n; }

// An idle printer: the command done, buffers empty, the reserved bits as the protocol fixes them.
void PutStatusBytes(TPropertyValues& v, const TVirtualDevice& d)
{
    // Bit 11 of the device's status Flags is read as the drawer state. Its only effect is Bit(3)
    // of byte 7: with it set, byte 7 is 32 | 8 = 40, otherwise 32.
    const bool drawerOpen = (d.Status().Flags >> 11 & 1) != 0;
    v.IBMStatusByte1 = Bit(0);
    v.IBMStatusByte2 = Bit(3) | Bit(6);
    v.IBMStatusByte3 = Bit(7);
    v.IBMStatusByte4 = 0;
    v.IBMStatusByte5 = Bit(5);
    v.IBMStatusByte6 = 0;
    v.IBMStatusByte7 = Bit(5) | (drawerOpen ? Bit(3) : 0);
    v.IBMStatusByte8 = 0;
}

int DoGetIBMStatus(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TPropertyValues& v = c.Values;
        const TFiscalStorage& fn = d.FN();
        const QDateTime now = d.Now();
        const TDeviceRegisters& registers = d.Registers();
        v.Date = DatePart(now);
        v.Time = TimePart(now);
        // While a session is open, the number reported is one less than the storage's
        // SessionNumber. For example, 5 while open gives 4, and 5 while closed gives 5.
        v.SessionNumber = fn.SessionOpen ? fn.SessionNumber - 1 : fn.SessionNumber;
        v.IBMDocumentNumber = registers.Operation(OpReg::DocumentNumber);
        v.IBMLastSaleReceiptNumber = registers.Operation(OpReg::ReceiptNumber(TReceiptKind::Sale));
        v.IBMLastBuyReceiptNumber = registers.Operation(OpReg::ReceiptNumber(TReceiptKind::Buy));
        v.IBMLastReturnSaleReceiptNumber = registers.Operation(OpReg::ReceiptNumber(TReceiptKind::ReturnSale));
        v.IBMLastReturnBuyReceiptNumber = registers.Operation(OpReg::ReceiptNumber(TReceiptKind::ReturnBuy));
        // With no open session the time is an invalid QDateTime, so all six session fields become
        // 0 and over24Hours stays false.
        const QDateTime opened = fn.SessionOpen ? fn.SessionOpened : QDateTime();
        v.IBMSessionDay = opened.isValid() ? opened.date().day() : 0;
        v.IBMSessionMonth = opened.isValid() ? opened.date().month() : 0;
        // Only the last two digits of the year are kept, by % 100.
        v.IBMSessionYear = opened.isValid() ? opened.date().year() % 100 : 0;
        v.IBMSessionHour = opened.isValid() ? opened.time().hour() : 0;
        v.IBMSessionMin = opened.isValid() ? opened.time().minute() : 0;
        v.IBMSessionSec = opened.isValid() ? opened.time().second() : 0;
        v.Summ1 = registers.Cash(CashReg::CashInDrawer);
        // The flag is set only for strictly more than 24 * 3600 = 86400 seconds since the session
        // opened.
        const bool over24Hours = opened.isValid() && opened.secsTo(now) > 24 * 3600;
        // Each condition sets its own bit. A device with a serial number, in the Fiscal phase,
        // with a session open for over a day gives 1 | 2 | 4 | 8 | 16 = 31. The same device with
        // no open session gives 1 | 2 | 4 = 7.
        v.IBMFlags = (d.SerialNumber().isEmpty() ? 0 : Bit(0)) | (fn.LifeState == FNPhase::Fiscal ? Bit(1) : 0)
            | (fn.LifeState != FNPhase::Setup ? Bit(2) : 0) | (fn.SessionOpen ? Bit(3) : 0)
            | (over24Hours ? Bit(4) : 0);
        PutStatusBytes(v, d);
        return Err::Ok;
    });
}

int DoGetShortIBMStatus(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        PutStatusBytes(c.Values, d);
        // The short form fills only the eight status bytes and these flags; counters, dates and
        // session fields keep their earlier values.
        c.Values.IBMFlags = Bit(0); // nothing waits in the print buffer
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> IBMStatusCommands()
{
    static const TCommandEntry entries[] = {
        {M_GetIBMStatus, DoGetIBMStatus, ""},
        {M_GetShortIBMStatus, DoGetShortIBMStatus, ""},
    };
    return entries;
}

} // namespace emulator
