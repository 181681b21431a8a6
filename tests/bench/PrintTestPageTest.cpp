/*
 * Tests the print test page: its locked print loop, its speed test and its font test, run against
 * the virtual KKT or a scripted device. Printed and Emulator().CalledMethods() show what reached
 * the device and in what order. Loop statistics are read back from the page's labels, and button
 * states show whether a loop is still running.
 */
#include "bench/pages/device/fmuPrintTest.h"
#include "tests/bench/PrintPageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers>(); }
} // namespace

using namespace bench;

using PrintTestPage = PrintPageTest<TfmPrintTest>;

TEST_F(PrintTestPage, OneLockedPassPrintsTheRuleAndTenLinesWithTheProcessId)
{
    // Stopped during its first pass, whatever the machine's speed: the pass still ends whole.
    this->WhenCalledMoreThan(page, 0, [this] { Press("btnStopPrintWithLock"); });
    Press("btnStartPrintWithLock");
    const QStringList printed = Printed();
    // One pass is a rule of 31 dashes plus ten numbered lines, each ending with this process's id.
    ASSERT_EQ(printed.size(), 11);
    EXPECT_EQ(printed[0], QString(31, '-'));
    EXPECT_EQ(printed[10], QStringLiteral("10: Строка для печати(ID:%1)").arg(QCoreApplication::applicationPid()));
    const QStringList methods = Emulator().CalledMethods();
    // Starting at the first FeedDocument, the next three calls must be feed, cut and unlock, in
    // that order.
    EXPECT_EQ(methods.mid(methods.indexOf("FeedDocument"), 3), QStringList({"FeedDocument", "CutCheck", "UnlockPort"}));
    EXPECT_EQ(methods.last(), "Disconnect");
    EXPECT_EQ(Find<QLabel>("lblRepeatCount")->text(), "1");
    EXPECT_EQ(Find<QLabel>("lblErrorCount")->text(), "0");
    EXPECT_TRUE(Find<QPushButton>("btnStartPrintWithLock")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnStopPrintWithLock")->isEnabled());
}

// LockPort is refused once, and that pass counts without an error. On the second pass the second
// PrintString fails and the loop stops, giving 2 passes, 1 error and 1/2 = 50.00 percent.
TEST_F(PrintTestPage, RefusedLockIsAPassWithoutErrorAndStopOnErrorEndsAfterTheStatistics)
{
    Emulator().ScriptResults("LockPort", "1");
    Emulator().ScriptResults("PrintString", "0, 80");
    Find<QCheckBox>("chbStopOnError")->setChecked(true);
    Press("btnStartPrintWithLock");
    EXPECT_EQ(Find<QLabel>("lblRepeatCount")->text(), "2");
    EXPECT_EQ(Find<QLabel>("lblErrorCount")->text(), "1");
    EXPECT_EQ(Find<QLabel>("lblErrorPercent")->text(), "50.00");
    EXPECT_EQ(Emulator().CalledMethods().count("PrintString"), 2) << "the numbered lines end at the failure";
}

TEST_F(PrintTestPage, SpeedTestOfNoLinesLeavesTheResultEmpty)
{
    // A count of 0 prints nothing and leaves the speed label empty. A count of 3 prints three
    // numbered lines and leaves both stop buttons disabled.
    Find<QSpinBox>("sePrintCount")->setValue(0);
    Press("btnStartSpeedPrintTest");
    EXPECT_TRUE(Find<QLabel>("lblSpeed")->text().isEmpty());
    Find<QSpinBox>("sePrintCount")->setValue(3);
    Press("btnStartSpeedPrintTest");
    EXPECT_EQ(Printed(), QStringList({"Строка  1", "Строка  2", "Строка  3"}));
    EXPECT_FALSE(Find<QPushButton>("btnStopSpeedPrintTest")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnStopPrintWithLock")->isEnabled()) << "no loop runs to stop";
}

// Two fonts give four calls, a title and a sample for each. A character width of 0 makes the
// sample four copies of the ten digits.
TEST_F(PrintTestPage, FontTestPrintsFortyCharactersWhenTheWidthIsUnknown)
{
    auto& kkt = UseScriptedControl();
    kkt.Put("FontCount", 2);
    kkt.Put("CharWidth", 0);
    Press("btnFonts");
    const auto lines = kkt.CallsOf("PrintStringWithFont");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].Property("StringForPrinting").toString(), "Шрифт 2");
    EXPECT_EQ(lines[3].Property("StringForPrinting").toString(), QStringLiteral("0123456789").repeated(4));
    EXPECT_EQ(lines[3].Property("FontType").toInt(), 2);
}

// The sample fills the line: its length equals PrintWidth / CharWidth, read back for font 1.
TEST_F(PrintTestPage, FontTestFitsTheSampleToEachFont)
{
    Press("btnFonts");
    const QStringList printed = Printed();
    ASSERT_GE(printed.size(), 2);
    EXPECT_EQ(printed[0], "Шрифт 1");
    Driver().FontType = 1;
    ASSERT_EQ(Driver().GetFontMetrics(), 0);
    EXPECT_EQ(printed[1].size(), Driver().PrintWidth / Driver().CharWidth);
}
