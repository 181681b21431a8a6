#include "bench/pages/device/fmuTest.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/WaitUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bench;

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

class StressTestPage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmTest>();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }

  QPushButton* Button(const char* name) const { return page->findChild<QPushButton*>(name); }
  QString Label(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
  bool Idle() const { return Button("btnStart")->isEnabled(); }
  int Calls(const QString& method) const { return Emulator().CalledMethods().count(method); }
  void Run(const QString& count, bool stopOnError)
  {
    page->findChild<QLineEdit*>("edtCount")->setText(count);
    page->findChild<QCheckBox*>("chkStopOnError")->setChecked(stopOnError);
    Button("btnStart")->click();
  }
  bool ReceiptOpen() const
  {
    auto device = Emulator().Device(1);
    std::lock_guard guard(device->Lock());
    return device->ReceiptOpen();
  }

  TfmTest* page = nullptr;
};

TEST_F(StressTestPage, RunsTheWantedCyclesAndDisconnects)
{
  Run("2", false);
  EXPECT_TRUE(Button("btnStop")->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Calls("PrintString"), 20);
  EXPECT_EQ(Calls("CutCheck"), 2);
  EXPECT_EQ(Calls("GetCashReg"), 32);
  EXPECT_EQ(Calls("OpenCheck"), 2);
  EXPECT_EQ(Calls("CancelCheck"), 2);
  EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
  EXPECT_EQ(Label("lblRepCount"), QStringLiteral("2"));
  EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("0"));
  EXPECT_EQ(Label("lblError"), QString());
  EXPECT_FALSE(Button("btnStop")->isEnabled());
  EXPECT_FALSE(ReceiptOpen());
}

TEST_F(StressTestPage, WithStopOnErrorAFailedOpenEndsTheRunAfterTheRegisters)
{
  Emulator().ScriptResults("OpenCheck", QVector<int>{0x4A});
  Run("10", true);
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Calls("GetCashReg"), 16);
  EXPECT_EQ(Calls("OpenCheck"), 1);
  EXPECT_EQ(Calls("CancelCheck"), 0);
  EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("1"));
  EXPECT_EQ(Label("lblError"), QStringLiteral("Ошибка: 74, ") + emulator::ErrorText(0x4A));
}

TEST_F(StressTestPage, AFailedPrintSkipsOnlyThePrintBlock)
{
  Emulator().ScriptResults("PrintString", QVector<int>{0, 0x50});
  Run("1", true);
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Calls("PrintString"), 2);
  EXPECT_EQ(Calls("CutCheck"), 1);
  EXPECT_EQ(Calls("CancelCheck"), 1);
  EXPECT_EQ(Label("lblErrorCount"), QStringLiteral("1"));
  EXPECT_EQ(Label("lblError"), QString());  // the last call, the cancel, answered 0
}

TEST_F(StressTestPage, ACountOfZeroRunsUntilStoppedAndLeavesNoReceiptOpen)
{
  Emulator().SetLatency("OpenCheck", 5);
  Run("0", false);
  ASSERT_TRUE(WaitUntil([&] { return Calls("OpenCheck") >= 2; }));
  Button("btnStop")->click();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_GE(Calls("OpenCheck"), 2);
  EXPECT_EQ(Calls("CancelCheck"), Calls("OpenCheck"));
  EXPECT_FALSE(ReceiptOpen());
}

TEST_F(StressTestPage, ACountThatIsNoNumberStartsNothing)
{
  Run("много", false);
  EXPECT_EQ(dialogs.Last().Text, QStringLiteral("'много' is not a valid integer value"));
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(Button("btnStop")->isEnabled());
  EXPECT_TRUE(Emulator().CalledMethods().isEmpty());
}
