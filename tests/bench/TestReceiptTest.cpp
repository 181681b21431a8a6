#include "bench/pages/device/fmuTestReceipt.h"
#include "tests/bench/BenchFixture.h"

#include <QPushButton>
#include <QSpinBox>

using namespace bench;
using driver::Driver;

class TestReceiptPage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmTestReceipt>();
    page->BusyRetry.Pause = [this](int) { ++pauses; };
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }
  void Press()
  {
    Emulator().ClearCallLog();
    page->findChild<QPushButton*>("btnTestReceipt")->click();
  }
  QVector<emulator::TCallRecord> Calls(const QString& method) const
  {
    QVector<emulator::TCallRecord> calls;
    for (const auto& call : Emulator().CallLog())
      if (call.Method == method)
        calls.append(call);
    return calls;
  }

  TfmTestReceipt* page = nullptr;
  int pauses = 0;
};

TEST_F(TestReceiptPage, DefaultsPrintThreeSalesEachWithFiveLines)
{
  Press();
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
  page->findChild<QSpinBox*>("seLineCount")->setValue(0);
  Emulator().ScriptResults("Sale", QVector<int>{80, 80, 0});
  Emulator().ScriptResults("CloseCheck", QVector<int>{2});
  Press();
  EXPECT_EQ(Calls("Sale").size(), 5);
  EXPECT_EQ(pauses, 2);
  EXPECT_TRUE(Calls("PrintString").isEmpty());
  // The close failed: the receipt stays open and the next press cancels it first.
  Emulator().ScriptResults("Sale", QVector<int>(TBusyRetry::MaxTries, 80));
  Press();
  EXPECT_EQ(Emulator().CalledMethods().mid(0, 3), (QStringList{"LockPort", "GetECRStatus", "SysAdminCancelCheck"}));
  EXPECT_EQ(Calls("Sale").size(), TBusyRetry::MaxTries);
  EXPECT_TRUE(Calls("CloseCheck").isEmpty());
  EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("UnlockPort"));
}

TEST_F(TestReceiptPage, NoSalesCloseAReceiptThatIsNotOpen)
{
  page->findChild<QSpinBox*>("seSaleCount")->setValue(0);
  Press();
  EXPECT_TRUE(Calls("Sale").isEmpty());
  const auto close = Calls("CloseCheck");
  ASSERT_EQ(close.size(), 1);
  EXPECT_NE(close[0].ResultCode, 0);
  EXPECT_TRUE(dialogs.Log().empty());
}
