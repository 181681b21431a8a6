/*
 * Checks the receipt load generator at two levels: its free helpers (cycled values, check type
 * mapping, SetSNO masks, elapsed time text, the item sign table), and whole runs against the
 * device emulator, whose call log gives back each driver call with its properties and result code.
 * The fixture clears that log before a run and turns the generator's silent abort into a false
 * result, so each check sees one run only. Busy answers are scripted per method. The generator's
 * Pause and Stopped hooks are swapped for counters and flags, so retries cost no real waiting. The
 * last tests drive the multi-receipt page through its widgets and its message log.
 */
#include "bench/frame/StoppableBusyRetry.h"
#include "bench/pages/device/ReceiptLoadGenerator.h"
#include "bench/pages/device/fmuTestMultiReceipt.h"
#include "common/InputValues.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace bench;
namespace {
// One driver view for all tests here; it carries the member groups whose properties the tests set
// or read back.
auto& Driver()
{
    return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TFNMembers,
        driver::TMarkingMembers>();
}
} // namespace

TEST(ReceiptLoadGeneratorRules, CyclesTypesMasksAndElapsedTime)
{
    // Values run 1..count and wrap, so 4 of 3 gives 1 and 6 of 3 gives 3; a count of 0 always
    // yields 0.
    EXPECT_EQ(GetCycleValue(1, 3), 1);
    EXPECT_EQ(GetCycleValue(4, 3), 1);
    EXPECT_EQ(GetCycleValue(6, 3), 3);
    EXPECT_EQ(GetCycleValue(5, 0), 0);
    // Indexed by the new check type 0..5; the loop prints the failing index.
    const int oldTypes[] = {0, 0, 2, 1, 3, 0};
    for (int t = 0; t <= 5; ++t)
        EXPECT_EQ(CheckTypeToOldType(t), oldTypes[t]) << t;
    // Both checked values fit one bit at position n-1: 1 gives 1, 6 gives 32.
    EXPECT_EQ(SetSNO(1), 1);
    EXPECT_EQ(SetSNO(6), 32);
    // 3723000 ms is 3723 s, that is 1 h 2 min 3 s.
    EXPECT_EQ(ElapsedText(3723000), QStringLiteral("01:02:03"));
    // Past 24 hours the days come first: 25 h 5 s shows as one day and 01:00:05.
    EXPECT_EQ(ElapsedText((25 * 3600 + 5) * 1000LL), QStringLiteral("1 д. 01:00:05"));
    EXPECT_EQ(ItemSignCodes().size(), 31);
}

class ReceiptLoadGenerator : public PageTest {
protected:
    // Reads one cash register by number; the selector property must be set before GetCashReg, and
    // the read itself must succeed.
    static qint64 CashRegister(int number)
    {
        Driver().RegisterNumber = number;
        EXPECT_EQ(Driver().GetCashReg(), 0);
        return Driver().ContentsOfCashRegister;
    }
    // Runs the generator; true when it ended without the silent abort.
    bool Run(TReceiptLoadGenerator& generator)
    {
        // Cleared first, so CalledMethods and Calls show only this run's traffic.
        Emulator().ClearCallLog();
        try {
            generator.Run();
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }
};

TEST_F(ReceiptLoadGenerator, DefaultsMakeOneReceiptOfOneItemPaidInCash)
{
    TReceiptLoadGenerator generator(TTestReceiptParams{}, 1);
    ASSERT_TRUE(Run(generator));
    // The whole call order of a one-receipt run: the port is locked first and unlocked last, and
    // the status is read before the receipt is opened.
    EXPECT_EQ(Emulator().CalledMethods(),
        (QStringList{"LockPort", "GetECRStatus", "WaitForPrinting", "OpenCheck", "FNOperation", "CheckSubTotal",
            "FNCloseCheckEx", "WaitForPrinting", "WaitForPrinting", "UnlockPort"}));
    const auto item = Calls("FNOperation").first();
    EXPECT_EQ(item.ResultCode, 0);
    // Amounts travel scaled by 10000, so the default price of 100 is 1000000.
    EXPECT_EQ(item.Property("Price").toLongLong(), 100 * 10000);
    EXPECT_EQ(item.Property("Quantity").toDouble(), 1.0);
    EXPECT_EQ(item.Property("StringForPrinting").toString(), QStringLiteral("1 Товар"));
    // The item carries check type 1 while the open uses 0; both are checked on purpose.
    EXPECT_EQ(item.Property("CheckType").toInt(), 1);
    EXPECT_EQ(Calls("OpenCheck").first().Property("CheckType").toInt(), 0);
    const auto close = Calls("FNCloseCheckEx").first();
    EXPECT_EQ(close.ResultCode, 0);
    // The whole total goes to Summ1 and nothing to Summ2.
    EXPECT_EQ(close.Property("Summ1").toLongLong(), 100 * 10000);
    EXPECT_EQ(close.Property("Summ2").toLongLong(), 0);
    EXPECT_EQ(close.Property("TaxType").toInt(), 1);
    EXPECT_EQ(generator.State().RecCount, 1);
    EXPECT_EQ(generator.State().DayCount, 1);
}

// What another page left in the item's and the close's inputs does not reach the load's receipts:
// each item is a plain one, and the cash alone pays.
TEST_F(ReceiptLoadGenerator, InputsAnotherPageLeftDoNotReachTheReceipts)
{
    // Leftovers that, if the generator read them from the shared driver, would make the item a
    // measured, fractional or marked one.
    Driver().MeasureUnit = 11;
    Driver().DivisionalQuantity = true;
    Driver().Numerator = QStringLiteral("1");
    Driver().Denominator = QStringLiteral("3");
    Driver().ProductAssignedStatus = 2;
    for (int i = 2; i <= 20; ++i)
        Driver().SetProperty(QStringLiteral("Summ%1").arg(i), QVariant::fromValue(qint64(500000)));
    TReceiptLoadGenerator generator(TTestReceiptParams{}, 1);
    ASSERT_TRUE(Run(generator));
    const auto item = Calls("FNOperation").first();
    EXPECT_EQ(item.Property("MeasureUnit").toInt(), 0);
    EXPECT_FALSE(item.Property("DivisionalQuantity").toBool());
    EXPECT_EQ(item.Property("ProductAssignedStatus").toInt(), 0);
    const auto close = Calls("FNCloseCheckEx").first();
    EXPECT_EQ(close.ResultCode, 0);
    for (int i = 2; i <= 20; ++i)
        EXPECT_EQ(close.Property(QStringLiteral("Summ%1").arg(i)).toLongLong(), 0) << i;
}

TEST_F(ReceiptLoadGenerator, TwoShiftsOfThreeReceiptsFollowTheDevice)
{
    TTestReceiptParams params;
    params.CloseDay = true;
    params.DayCount = 2;
    params.ReceiptCount = 3;
    params.OperationCount = 5;
    params.RandomPrice = true;
    params.RandomQuantity = true;
    params.TaxApplyType = atCycle;
    params.Tax = 3;
    params.RequestDocumentStatus = true;
    // Read before the run, so the difference after it can be set against the sum of the receipts'
    // Summ1.
    const qint64 salesBefore = CashRegister(249);
    TReceiptLoadGenerator generator(params, 7);
    ASSERT_TRUE(Run(generator));

    // 2 shifts of 3 receipts give 6 receipts; CloseDay adds one report with cleaning per shift.
    EXPECT_EQ(generator.State().RecCount, 6);
    EXPECT_EQ(generator.State().DayCount, 2);
    const auto closes = Calls("FNCloseCheckEx");
    ASSERT_EQ(closes.size(), 6);
    EXPECT_EQ(Calls("PrintReportWithCleaning").size(), 2);
    qint64 receiptsTotal = 0;
    for (const auto& close : closes)
        receiptsTotal += close.Property("Summ1").toLongLong();
    EXPECT_EQ(CashRegister(249) - salesBefore, receiptsTotal);
    // With RequestDocumentStatus set, each looked-up document must be found.
    for (const auto& find : Calls("FNFindDocument"))
        EXPECT_EQ(find.ResultCode, 0);

    // Refreshes DocumentNumber in the driver, so the generator's own count can be set against the
    // device's.
    ASSERT_EQ(Driver().FNGetStatus(), 0);
    EXPECT_EQ(generator.CurrentDocumentNumber(), static_cast<int>(Driver().DocumentNumber));

    // The tax cycles over the receipts of a shift and restarts with the next shift.
    QVector<int> taxes;
    // Only the first item of each receipt starts with "1 ", which gives one tax per receipt.
    for (const auto& item : Calls("FNOperation"))
        if (item.Property("StringForPrinting").toString().startsWith("1 "))
            taxes.append(item.Property("Tax1").toInt());
    // With Tax 3 cycled, receipts 1..3 get 1, 2, 3, and the count starts again in the second
    // shift.
    EXPECT_EQ(taxes, (QVector<int>{1, 2, 3, 1, 2, 3}));
}

TEST_F(ReceiptLoadGenerator, ItemSignsAndDepartmentsByApplyType)
{
    TTestReceiptParams params;
    params.ReceiptCount = 5;
    params.ItemSignApplyType = atCycle;
    params.ItemSign = 4;
    params.DepartmentApplyType = atCycle;
    params.Department = 0;
    // Five one-item receipts with ItemSign 4 cycled give 1, 2, 3, 4, then wrap to 1; a cycled
    // department of 0 stays 0, as GetCycleValue of 0 does.
    TReceiptLoadGenerator cycled(params, 1);
    ASSERT_TRUE(Run(cycled));
    QVector<int> signs;
    for (const auto& item : Calls("FNOperation")) {
        signs.append(item.Property("PaymentItemSign").toInt());
        EXPECT_EQ(item.Property("Department").toInt(), 0);
    }
    EXPECT_EQ(signs, (QVector<int>{1, 2, 3, 4, 1}));

    params.ReceiptCount = 1;
    params.OperationCount = 60;
    params.ItemSignApplyType = atRandom;
    // Sixty items in one receipt give random signs enough chances to show more than five distinct
    // codes, all taken from ItemSignCodes.
    TReceiptLoadGenerator random(params, 3);
    ASSERT_TRUE(Run(random));
    QSet<int> codes;
    for (const TItemSign& sign : ItemSignCodes())
        codes.insert(sign.Code);
    QSet<int> seen;
    for (const auto& item : Calls("FNOperation"))
        seen.insert(item.Property("PaymentItemSign").toInt());
    EXPECT_TRUE(codes.contains(seen));
    EXPECT_GT(seen.size(), 5);
}

TEST_F(ReceiptLoadGenerator, BusyAnswersArePausedBoundedAndStoppable)
{
    int pauses = 0;
    bool stop = false;
    auto make = [&](TReceiptLoadGenerator& generator) {
        // Replaces the real wait; each pause must use the fixed retry interval.
        generator.Pause = [&](int ms) {
            EXPECT_EQ(ms, TBusyRetry::PauseMs);
            ++pauses;
        };
        generator.Stopped = [&] { return stop; };
    };

    // Results 80 and 50 count as busy: two busy item answers and one busy close answer make three
    // pauses, and each method is retried until it returns 0.
    Emulator().ScriptResults("FNOperation", QVector<int>{80, 80, 0});
    Emulator().ScriptResults("FNCloseCheckEx", QVector<int>{50, 0});
    TReceiptLoadGenerator retried(TTestReceiptParams{}, 1);
    make(retried);
    EXPECT_TRUE(Run(retried));
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(Calls("FNOperation").size(), 3);
    EXPECT_EQ(Calls("FNCloseCheckEx").size(), 2);

    pauses = 0;
    // MaxTries busy answers in a row end the run: no further try, no subtotal, yet the port is
    // still unlocked last.
    Emulator().ScriptResults("FNOperation", QVector<int>(TBusyRetry::MaxTries, 80));
    TReceiptLoadGenerator bounded(TTestReceiptParams{}, 1);
    make(bounded);
    EXPECT_FALSE(Run(bounded));
    EXPECT_EQ(Calls("FNOperation").size(), TBusyRetry::MaxTries);
    EXPECT_EQ(Calls("FNOperation").last().ResultCode, 80);
    EXPECT_TRUE(Calls("CheckSubTotal").isEmpty());
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));

    // The receipt left open is cancelled by the next run before its first receipt.
    Emulator().ScriptResults("FNOperation", QVector<int>(10, 80));
    TReceiptLoadGenerator stopped(TTestReceiptParams{}, 1);
    make(stopped);
    // The stop flag set during the first pause ends the run after a single item call, with its
    // receipt still open.
    stopped.Pause = [&](int) { stop = true; };
    EXPECT_FALSE(Run(stopped));
    EXPECT_EQ(Calls("FNOperation").size(), 1);
    // An empty script stops the busy answers, so the next run's calls succeed.
    Emulator().ScriptResults("FNOperation", QVector<int>{});
    stop = false;
    TReceiptLoadGenerator next(TTestReceiptParams{}, 1);
    EXPECT_TRUE(Run(next));
    // The cancel comes right after the status read, before the first wait for printing.
    EXPECT_EQ(Emulator().CalledMethods().mid(0, 4),
        (QStringList{"LockPort", "GetECRStatus", "SysAdminCancelCheck", "WaitForPrinting"}));
}

using TestMultiReceiptPage = PageFixture<TfmTestMultiReceipt>;

TEST_F(TestMultiReceiptPage, RunShowsTheCountersAndStopEndsAnEndlessRun)
{
    // Two receipts give counters of 2 receipts and 1 shift; the elapsed time is the 8-character
    // hh:mm:ss form.
    Find<QSpinBox>("seReceiptCount")->setValue(2);
    Press("btnStart");
    EXPECT_EQ(Find("edtReceiptCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(Find("edtDayCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(Find("edtTimeElapsed")->text().size(), 8);

    auto* closeDay = Find<QCheckBox>("chbCloseDay");
    auto* unlimited = Find<QCheckBox>("chbUnlimitedDayCount");
    // The unlimited shift count is offered only with CloseDay, and it disables the shift count
    // box.
    EXPECT_FALSE(unlimited->isEnabled());
    closeDay->click();
    EXPECT_TRUE(unlimited->isEnabled());
    unlimited->click();
    EXPECT_FALSE(Find<QSpinBox>("seDayCount")->isEnabled());

    auto* stop = Find<QPushButton>("btnStop");
    EXPECT_FALSE(stop->isEnabled());
    // Stopped once the page shows a closed shift of this run (the field still holds the last
    // run's count until the run shows its own), however long that takes on a busy machine.
    Find("edtDayCount")->clear();
    QTimer watch;
    // Press blocks while the endless run goes on, so the 1 ms timer polls the field from inside
    // that run and clicks Stop once a shift is shown.
    QObject::connect(&watch, &QTimer::timeout, stop, [&] {
        if (Find("edtDayCount")->text().toInt() >= 1)
            stop->click();
    });
    watch.start(1);
    Press("btnStart");
    watch.stop();
    EXPECT_GE(Find("edtDayCount")->text().toInt(), 1);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnStart")->isEnabled());
    EXPECT_TRUE(dialogs.Log().empty());

    // A bad price is refused before any driver call, with one message.
    Find("edtPrice")->setText("abc");
    Emulator().ClearCallLog();
    Press("btnStart");
    EXPECT_TRUE(Emulator().CalledMethods().isEmpty());
    EXPECT_EQ(dialogs.MessageTexts().size(), 1);
}

TEST_F(TestMultiReceiptPage, EveryListDropsDownWithItsItemsWhole)
{
    // Covers every combo box found on the page, whatever it holds.
    ExpectDropDownsShowTheirItemsWhole(page, page->findChildren<QComboBox*>());
}

// "Цена" past the limit or "Количество" not above 0 is refused before the port is locked, and
// the message names the field; the limit itself is sent as it is.
TEST_F(TestMultiReceiptPage, APricePastTheLimitOrAQuantityNotAboveZeroStopsBeforeAnyCall)
{
    const struct {
        const char* edit;
        const char* text;
        const char* field;
    } cases[] = {
        {"edtPrice", "99999999999", "Цена"},
        {"edtPrice", "10995116277,01", "Цена"},
        {"edtPrice", "1e30", "Цена"},
        {"edtQuantity", "0", "Количество"},
        {"edtQuantity", "-1", "Количество"},
        {"edtQuantity", "nan", "Количество"},
        {"edtQuantity", "inf", "Количество"},
    };
    for (const auto& c : cases) {
        auto* edit = Find(c.edit);
        const QString saved = edit->text();
        edit->setText(QString::fromUtf8(c.text));
        Emulator().ClearCallLog();
        dialogs.Clear();
        Press("btnStart");
        EXPECT_TRUE(Emulator().CalledMethods().isEmpty()) << c.text;
        ASSERT_EQ(dialogs.MessageTexts().size(), 1) << c.text;
        EXPECT_EQ(dialogs.MessageTexts().first(),
            QStringLiteral("Некорректное значение в поле\r\n\"%1\"").arg(QString::fromUtf8(c.field)));
        // Restored, so each case breaks one field only.
        edit->setText(saved);
    }

    Find("edtPrice")->setText("10995116277,00");
    Emulator().ClearCallLog();
    Press("btnStart");
    bool sent = false;
    // The last logged item call decides, so the limit price must reach the driver unchanged.
    for (const auto& call : Emulator().CallLog())
        if (call.Method == "FNOperation")
            sent = call.Property("Price").toLongLong() == MaxSummCurrency;
    EXPECT_TRUE(sent);
}
