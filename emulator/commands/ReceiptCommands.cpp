// Receipt commands: classic items, discounts and charges, closing, cancelling, cash in and out.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"

#include <cmath>

namespace emulator {

namespace {

// A CheckType outside 0 to 3 is refused with BadParameters before the device is asked to open
// anything. Valid values go through KindOfCheckType to become a receipt kind.
int DoOpenCheck(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        if (c.Values.CheckType < 0 || c.Values.CheckType > 3)
            return Err::BadParameters;
        return d.OpenReceipt(KindOfCheckType(c.Values.CheckType), false);
    });
}

// Builds one item from the current properties. The kind arrives as an int and is cast back to
// TReceiptKind, and Quantity goes through Milli before it is stored. Tax1 to Tax4 fill the four
// tax group slots in order. The storno flag only chooses between StornoItem and RegisterItem on
// the same item.
int ClassicItem(TCommandContext& c, int kind, bool storno)
{
    return c.OnDevice(TAccess::Operator, [&c, kind, storno](TVirtualDevice& d) {
        TItem item;
        item.Kind = TReceiptKind(kind);
        item.Price = c.Values.Price;
        item.QuantityMilli = Milli(c.Values.Quantity);
        item.Department = c.Values.Department;
        item.TaxGroups[0] = c.Values.Tax1;
        item.TaxGroups[1] = c.Values.Tax2;
        item.TaxGroups[2] = c.Values.Tax3;
        item.TaxGroups[3] = c.Values.Tax4;
        item.Text = c.Values.StringForPrinting;
        return storno ? d.StornoItem(item) : d.RegisterItem(item);
    });
}

int DoSale(TCommandContext& c) { return ClassicItem(c, int(TReceiptKind::Sale), false); }

int DoBuy(TCommandContext& c) { return ClassicItem(c, int(TReceiptKind::Buy), false); }

int DoReturnSale(TCommandContext& c) { return ClassicItem(c, int(TReceiptKind::ReturnSale), false); }

int DoReturnBuy(TCommandContext& c) { return ClassicItem(c, int(TReceiptKind::ReturnBuy), false); }

// A storno always carries the Sale kind, whatever receipt it corrects.
int DoStorno(TCommandContext& c) { return ClassicItem(c, int(TReceiptKind::Sale), true); }

// A charge and a discount differ only in the first flag, and storno only in the second. Both take
// their amount from Summ1 and their text from StringForPrinting.
int Adjustment(TCommandContext& c, bool charge, bool storno)
{
    return c.OnDevice(TAccess::Operator, [&c, charge, storno](TVirtualDevice& d) {
        return d.Adjust(charge, storno, c.Values.Summ1, c.Values.StringForPrinting);
    });
}

int DoCharge(TCommandContext& c) { return Adjustment(c, true, false); }

int DoStornoCharge(TCommandContext& c) { return Adjustment(c, true, true); }

int DoDiscount(TCommandContext& c) { return Adjustment(c, false, false); }

int DoStornoDiscount(TCommandContext& c) { return Adjustment(c, false, true); }

// This goes through QueryDevice because it only reads the device, but it still writes the subtotal
// into Summ1. A failing call leaves Summ1 as it was.
int DoCheckSubTotal(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        qint64 total = 0;
        const int code = d.SubTotal(total);
        if (code == Err::Ok)
            c.Values.Summ1 = total;
        return code;
    });
}

// TakePayments copies paymentCount payment amounts from the properties into the close parameters.
// DiscountOnCheck is a percentage and becomes basis points, so 12.34 becomes llround(1234.0) =
// 1234. Change is written back only when the close succeeds.
int CloseClassic(TCommandContext& c, int paymentCount)
{
    return c.OnDevice(TAccess::Operator, [&c, paymentCount](TVirtualDevice& d) {
        TCloseParams params;
        TakePayments(c.Values, params.Payments, paymentCount);
        params.DiscountBasisPoints = std::llround(c.Values.DiscountOnCheck * 100.0);
        params.Text = c.Values.StringForPrinting;
        TClosedReceipt closed;
        const int code = d.CloseReceipt(params, closed);
        if (code == Err::Ok)
            c.Values.Change = closed.Change;
        return code;
    });
}

int DoCloseCheck(TCommandContext& c) { return CloseClassic(c, 4); }

// The extended close takes sixteen payment types where the plain close takes four.
int DoCloseCheckEx(TCommandContext& c) { return CloseClassic(c, 16); }

int DoCancelCheck(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CancelReceipt(); });
}

// This makes the same device call as DoCancelCheck, but it asks for system administrator access
// instead of operator access.
int DoSysAdminCancelCheck(TCommandContext& c)
{
    return c.OnDevice(TAccess::SystemAdministrator, [](TVirtualDevice& d) { return d.CancelReceipt(); });
}

// The true flag makes this a cash income, and DoCashOutcome passes false for an outcome. Both take
// the amount from Summ1.
int DoCashIncome(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.CashInOut(true, c.Values.Summ1); });
}

int DoCashOutcome(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.CashInOut(false, c.Values.Summ1); });
}

int DoRepeatDocument(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.RepeatDocument(); });
}

// Nothing is waited for here. An open receipt gives WaitTimeout at once, and no password is
// checked first.
int DoWaitForCheckClose(TCommandContext& c)
{
    return c.OnDevice(TAccess::None, [](TVirtualDevice& d) { return d.ReceiptOpen() ? Err::WaitTimeout : Err::Ok; });
}

int DoContinuePrint(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.ContinuePrint(); });
}

} // namespace

// Each entry holds the method number, its handler and its device code in hex. Each FE-prefixed
// extended code runs the same handler as its one-byte counterpart.
std::span<const TCommandEntry> ReceiptCommands()
{
    static const TCommandEntry entries[] = {
        {M_OpenCheck, DoOpenCheck, "8D"},
        {M_Sale, DoSale, "80"},
        {M_SaleEx, DoSale, "FE80"},
        {M_Buy, DoBuy, "81"},
        {M_BuyEx, DoBuy, "FE81"},
        {M_ReturnSale, DoReturnSale, "82"},
        {M_ReturnSaleEx, DoReturnSale, "FE82"},
        {M_ReturnBuy, DoReturnBuy, "83"},
        {M_ReturnBuyEx, DoReturnBuy, "FE83"},
        {M_Storno, DoStorno, "84"},
        {M_StornoEx, DoStorno, "FE84"},
        {M_Discount, DoDiscount, "86"},
        {M_Charge, DoCharge, "87"},
        {M_StornoDiscount, DoStornoDiscount, "8A"},
        {M_StornoCharge, DoStornoCharge, "8B"},
        {M_CheckSubTotal, DoCheckSubTotal, "89"},
        {M_CloseCheck, DoCloseCheck, "85"},
        {M_CloseCheckEx, DoCloseCheckEx, "8E"},
        {M_CancelCheck, DoCancelCheck, "88"},
        {M_SysAdminCancelCheck, DoSysAdminCancelCheck, "FE88"},
        {M_CashIncome, DoCashIncome, "50"},
        {M_CashOutcome, DoCashOutcome, "51"},
        {M_RepeatDocument, DoRepeatDocument, "8C"},
        {M_WaitForCheckClose, DoWaitForCheckClose, "FE12"},
        {M_ContinuePrint, DoContinuePrint, "B0"},
    };
    return entries;
}

} // namespace emulator
