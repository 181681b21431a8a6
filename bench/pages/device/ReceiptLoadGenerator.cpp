/*
 * Drives a fiscal device through shifts of generated receipts. Run locks the port and cancels a
 * receipt left open, then calls PrintDay once per shift; PrintDay prints each receipt through
 * PrintReceipt and PrintReceiptItem and closes the shift when asked. Each parameter is fixed,
 * drawn from the seeded generator, or cycled by the receipt's number in its shift, as ByApplyType
 * decides. All values pass through one shared driver object, so each step sets every field the
 * next call reads. A stop or failed call ends the run by exception.
 */
#include "bench/pages/device/ReceiptLoadGenerator.h"

#include "bench/frame/StoppableBusyRetry.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"

#include <cmath>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers, driver::TGraphicsMembers, driver::TReportsMembers, driver::TFNMembers,
        driver::TMarkingMembers>();
}
} // namespace
using driver::TDriver;

namespace {

// The device is printing or busy with the storage.
constexpr int DeviceBusy = 80;
constexpr int StorageBusy = 50;
// A receipt is open.
constexpr int ReceiptOpenMode = 8;

} // namespace

// Built once, on the first call. Codes 28 and 29 are absent, so from code 30 on a code is no
// longer its position plus one; the cycle in PrintReceiptItem searches the list for this reason.
const QVector<TItemSign>& ItemSignCodes()
{
    static const QVector<TItemSign> codes{
        {1, "1. Товар"},
        {2, "2. Подакцизный товар"},
        {3, "3. Работа"},
        {4, "4. Услуга"},
        {5, "5. Ставка азартной игры"},
        {6, "6. Выигрыш азартной игры"},
        {7, "7. Лотерейный билет"},
        {8, "8. Выигрыш лотереи"},
        {9, "9. Предоставление РИД"},
        {10, "10. Платеж"},
        {11, "11. Агентское вознаграждение"},
        {12, "12. Выплата"},
        {13, "13. Иной предмет расчета"},
        {14, "14. Имущественное право"},
        {15, "15. Внереализационный доход"},
        {16, "16. Страховые взносы"},
        {17, "17. Торговый сбор"},
        {18, "18. Курортный сбор"},
        {19, "19. Залог"},
        {20, "20. Расход"},
        {21, "21. Взносы на ОПС ИП"},
        {22, "22. Взносы на ОПС"},
        {23, "23. Взносы на ОМС ИП"},
        {24, "24. Взносы на ОМС"},
        {25, "25. Взносы на ОСС"},
        {26, "26. Платеж казино"},
        {27, "27. Выдача ДС"},
        {30, "30. АТНМ"},
        {31, "31. АТМ"},
        {32, "32. ТНМ"},
        {33, "33. ТМ"},
    };
    return codes;
}

// Example: value 5 with count 3 gives (4 % 3) + 1 = 2; values 1, 2, 3, 4 give 1, 2, 3, 1.
int GetCycleValue(int value, int count)
{
    if (count <= 0)
        return 0;
    return (value - 1) % count + 1;
}

int CheckTypeToOldType(int checkType)
{
    switch (checkType) {
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Example: 3 gives 1 << 2 = 4.
int SetSNO(int value) { return 1 << (value - 1); }

// Negative input counts as 0. Example: 90061000 ms is 90061 s, which is 1 day, hours 25 % 24 = 1,
// minutes 1501 % 60 = 1 and seconds 1, so the day count comes before "01:01:01".
QString ElapsedText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const qint64 days = seconds / 86400;
    return days > 0 ? GetRes("%1 д. %2").arg(days).arg(time) : time;
}

// One seed always yields the same sequence of random choices, so a run with the same parameters
// and seed repeats its random receipts.
TReceiptLoadGenerator::TReceiptLoadGenerator(const TTestReceiptParams& params, quint32 seed)
    : FParams(params),
      FRandom(seed)
{}

// Both ends are included: Random(1, 3) gives 1, 2 or 3.
int TReceiptLoadGenerator::Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }

double TReceiptLoadGenerator::Random01() { return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom); }

// For atCycle the value is the receipt's number in its shift, run through 1..cycleCount. Any apply
// type other than random or cycle gives exact.
int TReceiptLoadGenerator::ByApplyType(
    int applyType, int exact, int randomLow, int randomHigh, int receiptNumber, int cycleCount)
{
    switch (applyType) {
    case atRandom:
        return Random(randomLow, randomHigh);
    case atCycle:
        return GetCycleValue(receiptNumber, cycleCount);
    default:
        return exact;
    }
}

void TReceiptLoadGenerator::StopWhenAsked()
{
    if (Stopped())
        throw EAbort();
}

// TBusyRetry repeats the call while it answers busyCode, waiting through Pause and consulting
// Stopped. Check then judges the final answer.
void TReceiptLoadGenerator::CallWhileBusy(const std::function<int()>& call, int busyCode)
{
    driver::TDriverHelpers::Check(TBusyRetry{Pause, Stopped}.Call(call, busyCode));
}

void TReceiptLoadGenerator::Run()
{
    // Counters start from zero on each Run, so the same generator can run again.
    FState = TReceiptTestState{};
    FState.StartTime = QDateTime::currentDateTime();
    // Declared before LockPort, so its destructor unlocks on every way out of Run, including the
    // exceptions from the checks below.
    struct TUnlock {
        ~TUnlock() { Driver().UnlockPort(); }
    } unlock;
    driver::TDriverHelpers::Check(Driver().LockPort());
    driver::TDriverHelpers::Check(Driver().GetECRStatus());
    // A receipt still open on the device is cancelled before the first OpenCheck.
    if (Driver().ECRMode == ReceiptOpenMode)
        driver::TDriverHelpers::Check(Driver().SysAdminCancelCheck());
    driver::TDriverHelpers::Check(Driver().WaitForPrinting());
    // The starting document number is read once here. Later receipts and shift reports keep it
    // current.
    if (FParams.RequestDocumentStatus) {
        driver::TDriverHelpers::Check(Driver().FNGetStatus());
        FCurrentDocumentNumber = Driver().DocumentNumber;
    }
    // Example: CloseDay with DayCount 3 stops after three shifts, and CloseDay with
    // UnlimitedDayCount runs until stopped. Without CloseDay dayLimit is 1, so one batch of
    // receipts is printed and the shift stays open.
    const bool limited = !(FParams.CloseDay && FParams.UnlimitedDayCount);
    const int dayLimit = FParams.CloseDay ? FParams.DayCount : 1;
    while (true) {
        StopWhenAsked();
        if (limited && FState.DayCount >= dayLimit)
            break;
        PrintDay();
        ++FState.DayCount;
    }
}

void TReceiptLoadGenerator::PrintDay()
{
    StopWhenAsked();
    const int receiptCount = FParams.RandomReceiptCount ? Random(1, 100) : FParams.ReceiptCount;
    for (int receipt = 1; receipt <= receiptCount; ++receipt) {
        // Random kinds are 1 to 3 only. Cycling uses ReceiptType as the count, so ReceiptType 3
        // gives 1, 2, 3, 1 over the receipts of a shift.
        const int receiptType
            = ByApplyType(FParams.ReceiptTypeApplyType, FParams.ReceiptType, 1, 3, receipt, FParams.ReceiptType);
        PrintReceipt(receipt, receiptType);
        ++FState.RecCount;
        if (OnReceipt)
            OnReceipt();
    }
    if (FParams.CloseDay) {
        // The shift report takes a document number of its own, so the followed number goes up by
        // one.
        CallWhileBusy([] { return Driver().PrintReportWithCleaning(); }, DeviceBusy);
        ++FCurrentDocumentNumber;
    }
    driver::TDriverHelpers::Check(Driver().WaitForPrinting());
}

void TReceiptLoadGenerator::PrintReceipt(int receiptNumber, int receiptType)
{
    // OpenCheck takes the classic type. PrintReceiptItem later sets CheckType to the fiscal kind
    // for FNOperation.
    Driver().CheckType = CheckTypeToOldType(receiptType);
    driver::TDriverHelpers::Check(Driver().OpenCheck());
    const int itemCount = FParams.RandomOperationCount ? Random(1, 20) : FParams.OperationCount;
    for (int item = 1; item <= itemCount; ++item) {
        StopWhenAsked();
        PrintReceiptItem(item, receiptNumber, receiptType);
    }
    Driver().StringForPrinting = QStringLiteral("%1 #%2 ").arg(GetRes("Чек")).arg(receiptNumber);
    // SetPaymentType reads the total from Summ1 after CheckSubTotal, so the subtotal has to come
    // first.
    CallWhileBusy([] { return Driver().CheckSubTotal(); }, DeviceBusy);
    SetPaymentType(receiptNumber, Driver().Summ1);
    // Taxes, rounding and the receipt discount are zeroed so FNCloseCheckEx gets no values left in
    // the shared driver by items or other pages.
    Driver().Tax1 = 0;
    Driver().Tax2 = 0;
    Driver().Tax3 = 0;
    Driver().Tax4 = 0;
    Driver().RoundingSumm = 0;
    Driver().TaxValue1 = 0;
    Driver().TaxValue2 = 0;
    Driver().TaxValue3 = 0;
    Driver().TaxValue4 = 0;
    Driver().TaxValue5 = 0;
    Driver().TaxValue6 = 0;
    Driver().TaxValue7 = 0;
    Driver().TaxValue8 = 0;
    Driver().TaxValue9 = 0;
    Driver().TaxValue10 = 0;
    Driver().DiscountOnCheck = 0;
    switch (FParams.SNOApplyType) {
    case atRandom:
        Driver().TaxType = SetSNO(Random(1, 5));
        break;
    case atCycle:
        // Cycles over the masks of list positions 0..SNOIndex. Example: SNOIndex 2 gives masks 1,
        // 2, 4, 1 over receipts 1 to 4.
        Driver().TaxType = SetSNO(GetCycleValue(receiptNumber, FParams.SNOIndex + 1));
        break;
    default:
        Driver().TaxType = FParams.SNO;
        break;
    }
    // Closing is retried while the storage answers busy, not the printer.
    CallWhileBusy([] { return Driver().FNCloseCheckEx(); }, StorageBusy);
    if (FParams.RequestDocumentStatus) {
        // The number the device gave this receipt: a shift the receipt opened took one before it.
        FCurrentDocumentNumber = Driver().DocumentNumber;
        Driver().DocumentNumber = FCurrentDocumentNumber;
        driver::TDriverHelpers::Check(Driver().FNFindDocument());
        driver::TDriverHelpers::Check(Driver().FNGetInfoExchangeStatus());
    }
    driver::TDriverHelpers::Check(Driver().WaitForPrinting());
}

void TReceiptLoadGenerator::PrintReceiptItem(int itemNumber, int receiptNumber, int receiptType)
{
    // A random price is (r * 1000 + 1) * 10000 rounded, with r in [0, 1], so it runs from 10000 to
    // 10010000 in the units of Price.
    Driver().Price = FParams.RandomPrice ? std::llround((Random01() * 1000 + 1) * 10000) : FParams.Price;
    // Random quantities run from 1 to 11.
    Driver().Quantity = FParams.RandomQuantity ? Random01() * 10 + 1 : FParams.Quantity;
    // Random departments run from 0 to 15, taxes from 1 to 6 and payment kinds from 1 to 7. Cycled
    // values run up to the fixed value, and a fixed department 0 cycles to 0.
    Driver().Department
        = ByApplyType(FParams.DepartmentApplyType, FParams.Department, 0, 15, receiptNumber, FParams.Department);
    Driver().Tax1 = ByApplyType(FParams.TaxApplyType, FParams.Tax, 1, 6, receiptNumber, FParams.Tax);
    Driver().PaymentTypeSign
        = ByApplyType(FParams.ItemTypeApplyType, FParams.ItemType, 1, 7, receiptNumber, FParams.ItemType);
    const QVector<TItemSign>& signs = ItemSignCodes();
    switch (FParams.ItemSignApplyType) {
    case atRandom:
        // A random entry of the list rather than a number in a range, so only listed codes are
        // sent.
        Driver().PaymentItemSign = signs.at(Random(0, static_cast<int>(signs.size()) - 1)).Code;
        break;
    case atCycle: {
        int selected = 0;
        // Finds the position of ItemSign, then cycles over the entries from the first up to that
        // one. Example: ItemSign 3 at position 2 gives codes 1, 2, 3, 1 over receipts 1 to 4.
        while (selected < signs.size() && signs.at(selected).Code != FParams.ItemSign)
            ++selected;
        Driver().PaymentItemSign = signs.at(GetCycleValue(receiptNumber, selected + 1) - 1).Code;
        break;
    }
    default:
        Driver().PaymentItemSign = FParams.ItemSign;
        break;
    }
    Driver().Tax2 = 0;
    Driver().Tax3 = 0;
    Driver().Tax4 = 0;
    Driver().Summ1 = 0;
    Driver().Summ2 = 0;
    // Each item gets a new random barcode.
    Driver().BarCode = QString::number(Random(0, 1234567889));
    Driver().Summ1Enabled = false;
    Driver().TaxValueEnabled = false;
    // A plain item, whatever the item page left: whole pieces, no marking status.
    Driver().MeasureUnit = 0;
    Driver().DivisionalQuantity = false;
    Driver().ProductAssignedStatus = 0;
    Driver().CheckType = receiptType;
    const QString name = FParams.PositionAddNumber ? QStringLiteral("%1 %2").arg(itemNumber).arg(FParams.PositionName)
                                                   : FParams.PositionName;
    // The name is cut to 128 characters. With PositionAddNumber, item 2 named "Товар" reads "2
    // Товар".
    Driver().StringForPrinting = name.left(128);
    CallWhileBusy([] { return Driver().FNOperation(); }, DeviceBusy);
}

void TReceiptLoadGenerator::SetPaymentType(int receiptNumber, qint64 total)
{
    // All twenty sums are cleared first, so only the chosen payment carries the total. Random
    // payment kinds run from 1 to 16.
    Driver().ClearSumms(1, 20);
    const int payment
        = ByApplyType(FParams.PaymentApplyType, FParams.PaymentType, 1, 16, receiptNumber, FParams.PaymentType);
    Driver().SetSumm(payment, total);
}

} // namespace bench
