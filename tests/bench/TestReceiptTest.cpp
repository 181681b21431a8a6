/*
 * Tests the test-receipt page, which locks the port, then makes a number of sales each followed by
 * its printed lines, closes the receipt and unlocks the port. The fixture replaces the page's
 * busy-retry pause with a counter, so a retry happens at once and can be counted. PressTestReceipt
 * clears the call log first, so Calls and CallCount see only that press. The last test makes
 * receipts directly through the driver and through another page, to check that sums left in the
 * shared driver do not break the test receipt's close.
 */
#include "bench/pages/device/fmuNonClearableSumm.h"
#include "bench/pages/device/fmuTestReceipt.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

using namespace bench;
namespace {
auto& Driver()
{
    // Returns the driver view that exposes the result, receipts and printing members.
    return driver::DriverWith<driver::TResultMembers, driver::TReceiptsMembers, driver::TPrintingMembers>();
}
} // namespace

class TestReceiptPage : public PageFixture<TfmTestReceipt> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // Replacing Pause keeps each retry immediate and counts it in pauses.
        page->BusyRetry.Pause = [this](int) { ++pauses; };
    }
    void PressTestReceipt()
    {
        Emulator().ClearCallLog();
        Press("btnTestReceipt");
    }

    int pauses = 0;
};

TEST_F(TestReceiptPage, DefaultsPrintThreeSalesEachWithFiveLines)
{
    // With the defaults, there are three sales at price 100 and quantity 0.001, each followed by
    // five lines, for 15 PrintString calls. Indices 5 to 9 belong to sale 2, so index 6 is its
    // second line.
    PressTestReceipt();
    const auto sales = Calls("Sale");
    ASSERT_EQ(sales.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sales[i].ResultCode, 0);
        EXPECT_EQ(sales[i].Property("Price").toLongLong(), 100);
        EXPECT_EQ(sales[i].Property("Quantity").toDouble(), 0.001);
        EXPECT_EQ(sales[i].Property("StringForPrinting").toString(), QStringLiteral("Продажа № %1").arg(i + 1));
    }
    const auto lines = Calls("PrintString");
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[6].Property("StringForPrinting").toString(), QStringLiteral("Продажа № 2, строка 2"));
    EXPECT_FALSE(lines[0].Property("UseJournalRibbon").toBool());
    const auto close = Calls("CloseCheck");
    ASSERT_EQ(close.size(), 1);
    EXPECT_EQ(close[0].ResultCode, 0);
    EXPECT_EQ(close[0].Property("Summ1").toLongLong(), 0);
    EXPECT_EQ(Emulator().CalledMethods().first(), QStringLiteral("LockPort"));
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));
}

TEST_F(TestReceiptPage, BusySalesAreRetriedWithAPauseAndAnOpenReceiptIsCancelled)
{
    Find<QSpinBox>("seLineCount")->setValue(0);
    // Sale answers 80, 80 and then 0. The first sale therefore takes three tries and two pauses,
    // and the other two succeed at once, for five Sale calls in all. CloseCheck then fails with 2.
    Emulator().ScriptResults("Sale", QVector<int>{80, 80, 0});
    Emulator().ScriptResults("CloseCheck", QVector<int>{2});
    PressTestReceipt();
    EXPECT_EQ(Calls("Sale").size(), 5);
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(Calls("PrintString").isEmpty());
    // The close failed: the receipt stays open and the next press cancels it first.
    Emulator().ScriptResults("Sale", QVector<int>(TBusyRetry::MaxTries, 80));
    PressTestReceipt();
    // Right after locking, the press reads the status, finds the receipt open and cancels it
    // before any sale.
    EXPECT_EQ(Emulator().CalledMethods().mid(0, 3), (QStringList{"LockPort", "GetECRStatus", "SysAdminCancelCheck"}));
    EXPECT_EQ(Calls("Sale").size(), TBusyRetry::MaxTries);
    EXPECT_TRUE(Calls("CloseCheck").isEmpty());
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));
}

TEST_F(TestReceiptPage, NoSalesCloseAReceiptThatIsNotOpen)
{
    // With no sales, the close is still sent. It fails because no receipt is open, and no dialog
    // appears.
    Find<QSpinBox>("seSaleCount")->setValue(0);
    PressTestReceipt();
    EXPECT_TRUE(Calls("Sale").isEmpty());
    const auto close = Calls("CloseCheck");
    ASSERT_EQ(close.size(), 1);
    EXPECT_NE(close[0].ResultCode, 0);
    EXPECT_TRUE(dialogs.Log().empty());
}

// A long receipt keeps the window answering inside its lines, and a stop (the main window's
// close stops a page so) ends it there: no line and no close after it.
TEST_F(TestReceiptPage, ALongReceiptProcessesEventsInsideItsLinesAndStopsThere)
{
    // The receipt has one sale with 1000 lines. A zero-interval timer can fire only while the page
    // lets events run, so its firing during the lines proves that the page does.
    Find<QSpinBox>("seSaleCount")->setValue(1);
    Find<QSpinBox>("seLineCount")->setValue(1000);
    int linesAtStop = -1;
    QTimer ticks;
    ticks.setInterval(0);
    // Once 10 lines are printed, the timer stops itself and asks the page to stop. StopRunning
    // must return true, meaning the run was still going.
    QObject::connect(&ticks, &QTimer::timeout, page, [&] {
        if (CallCount("PrintString") < 10)
            return;
        ticks.stop();
        linesAtStop = CallCount("PrintString");
        EXPECT_TRUE(page->StopRunning()) << "the run is still going";
    });
    ticks.start();
    PressTestReceipt();
    ASSERT_GE(linesAtStop, 10) << "events came while the lines were printed";
    EXPECT_LT(linesAtStop, 1000);
    // No line is printed after the stop and no close is sent, yet the port is still unlocked.
    EXPECT_EQ(CallCount("PrintString"), linesAtStop);
    EXPECT_TRUE(Calls("CloseCheck").isEmpty());
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));
}

// Another page's read leaves its outputs in the payment sums (the non-clearable sums are four of
// them, the returns' among them): the test receipt still closes, paid in cash alone, and so does
// the next one.
TEST_F(TestReceiptPage, ClosesAfterAnotherPageLeftSumsInThePayments)
{
    // rub is the unit for the amounts here: the sale is 100 * rub and the return is 50 * rub.
    const qint64 rub = 10000;
    // Opens a receipt through the given member, Sale or ReturnSale, then pays the full price in
    // Summ1 and closes. Each step must answer 0.
    const auto receipt = [](int (driver::TReceiptsMembers::*item)(), qint64 price) {
        Driver().Price = price;
        Driver().Quantity = 1;
        Driver().Department = 1;
        Driver().StringForPrinting = QString();
        driver::TReceiptsMembers& receipts = Driver();
        ASSERT_EQ((receipts.*item)(), 0) << QString(Driver().ResultCodeDescription).toStdString();
        Driver().Summ1 = price;
        ASSERT_EQ(Driver().CloseCheck(), 0) << QString(Driver().ResultCodeDescription).toStdString();
    };
    receipt(&driver::TReceiptsMembers::Sale, 100 * rub);
    receipt(&driver::TReceiptsMembers::ReturnSale, 50 * rub);
    // The non-clearable sums page reads into the driver's payment sums. Finding the return amount
    // in Summ2 shows that the read left them set.
    auto* sums = CreatePage<TfmNonClearableSumm>();
    const auto deleteSums = qScopeGuard([sums] { delete sums; });
    sums->Initialize();
    Press(sums, "btnFNGetNonClearableSumm");
    ASSERT_EQ(qint64(Driver().Summ2), 50 * rub) << "the read left the returns' sum";
    // A discount of 50 is left in the driver as well.
    Driver().DiscountOnCheck = 50;
    // Each of two presses must close with Summ2 to Summ4 and the discount at 0, and must never
    // need to cancel a leftover receipt.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        PressTestReceipt();
        const auto close = Calls("CloseCheck");
        ASSERT_EQ(close.size(), 1);
        EXPECT_EQ(close[0].ResultCode, 0) << close[0].Property("ResultCodeDescription").toString().toStdString();
        for (const char* unset : {"Summ2", "Summ3", "Summ4", "DiscountOnCheck"})
            EXPECT_EQ(close[0].Property(unset).toDouble(), 0) << unset;
        EXPECT_FALSE(Methods().contains("SysAdminCancelCheck")) << "no receipt was left open";
    }
}
