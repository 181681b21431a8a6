/*
 * Tests the stress-test page, whose run of receipt cycles goes on after the Start press returns
 * while the window keeps serving events. Run fills the count and the stop-on-error box and presses
 * Start. WaitUntil then pumps events until Start is enabled again, and the test compares
 * per-method emulator call counts against the cycle layout. Scripted failures show which blocks a
 * failed call skips and when stop-on-error ends the run. ReceiptOpen takes the virtual device's
 * lock before it reads whether a receipt is left open.
 */
#include "bench/pages/device/fmuTest.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/PageFixture.h"
#include "tests/bench/WaitUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bench;

// Over 200 draws, each random line must be shorter than 40 characters and use only code points
// 0x00C0 to 0x00D3.
TEST(StressTestLine, RandomLinesStayInTheirRange)
{
    for (int i = 0; i < 200; ++i) {
        const QString line = RandomTestLine();
        EXPECT_LT(line.size(), 40);
        for (QChar ch : line) {
            EXPECT_GE(ch.unicode(), 0x00C0);
            EXPECT_LE(ch.unicode(), 0x00D3);
        }
    }
}

class StressTestPage : public PageFixture<TfmTest> {
protected:
    QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
    // Start is enabled only while no run is going, so Idle marks the end of a run.
    bool Idle() const { return Find<QPushButton>("btnStart")->isEnabled(); }
    void Run(const QString& count, bool stopOnError)
    {
        Find("edtCount")->setText(count);
        Find<QCheckBox>("chkStopOnError")->setChecked(stopOnError);
        Press("btnStart");
    }
    bool ReceiptOpen() const
    {
        auto device = Emulator().Device(1);
        std::lock_guard guard(device->Lock());
        return device->ReceiptOpen();
    }
};

TEST_F(StressTestPage, RunsTheWantedCyclesAndDisconnects)
{
    // A single cycle makes 10 PrintString, 1 CutCheck, 16 GetCashReg, 1 OpenCheck and 1
    // CancelCheck calls. Two cycles double these counts to 20, 2, 32, 2 and 2.
    Run("2", false);
    EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(CallCount("PrintString"), 20);
    EXPECT_EQ(CallCount("CutCheck"), 2);
    EXPECT_EQ(CallCount("GetCashReg"), 32);
    EXPECT_EQ(CallCount("OpenCheck"), 2);
    EXPECT_EQ(CallCount("CancelCheck"), 2);
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
    EXPECT_EQ(Label("lblRepCount"), QStringLiteral("2"));
    EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("0"));
    EXPECT_EQ(Label("lblError"), QString());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
    EXPECT_FALSE(ReceiptOpen());
}

TEST_F(StressTestPage, WithStopOnErrorAFailedOpenEndsTheRunAfterTheRegisters)
{
    // OpenCheck fails with 0x4A on the first cycle, and the label shows it as 74 in decimal. With
    // stop on error, the run ends after that cycle's 16 register reads and sends no cancel.
    Emulator().ScriptResults("OpenCheck", QVector<int>{0x4A});
    Run("10", true);
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(CallCount("GetCashReg"), 16);
    EXPECT_EQ(CallCount("OpenCheck"), 1);
    EXPECT_EQ(CallCount("CancelCheck"), 0);
    EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("1"));
    EXPECT_EQ(Label("lblError"), QStringLiteral("Ошибка: 74, ") + emulator::ErrorText(0x4A));
}

TEST_F(StressTestPage, AFailedPrintSkipsOnlyThePrintBlock)
{
    // The second PrintString answers 0x50, and the rest of the print block is skipped. The cut and
    // the cancel still run. The error label is empty because the final call answered 0.
    Emulator().ScriptResults("PrintString", QVector<int>{0, 0x50});
    Run("1", true);
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(CallCount("PrintString"), 2);
    EXPECT_EQ(CallCount("CutCheck"), 1);
    EXPECT_EQ(CallCount("CancelCheck"), 1);
    EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("1"));
    EXPECT_EQ(Label("lblError"), QString()); // the last call, the cancel, answered 0
}

TEST_F(StressTestPage, ACountOfZeroRunsUntilStoppedAndLeavesNoReceiptOpen)
{
    // The delay on OpenCheck leaves time to press Stop during the run. Every receipt opened before
    // the stop is still cancelled.
    Emulator().SetLatency("OpenCheck", 5);
    Run("0", false);
    ASSERT_TRUE(WaitUntil([&] { return CallCount("OpenCheck") >= 2; }));
    Press("btnStop");
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_GE(CallCount("OpenCheck"), 2);
    EXPECT_EQ(CallCount("CancelCheck"), CallCount("OpenCheck"));
    EXPECT_FALSE(ReceiptOpen());
}

TEST_F(StressTestPage, ACountThatIsNoNumberStartsNothing)
{
    // A count that is not an integer shows the conversion message and leaves the page idle, with
    // no device call made.
    Run("много", false);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("'много' is not a valid integer value"));
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
    EXPECT_TRUE(Emulator().CalledMethods().isEmpty());
}
