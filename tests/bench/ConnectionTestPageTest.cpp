#include "bench/pages/device/fmuConnectionTest.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/WaitUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bench;

class ConnectionTestPage : public BenchTest {
protected:
  void SetUp() override
  {
    BenchTest::SetUp();
    page = CreatePage<TfmConnectionTest>();
  }
  void TearDown() override
  {
    delete page;
    BenchTest::TearDown();
  }

  QPushButton* Button(const char* name) const { return page->findChild<QPushButton*>(name); }
  QCheckBox* Box(const char* name) const { return page->findChild<QCheckBox*>(name); }
  int Counter(const char* name) const { return page->findChild<QLabel*>(name)->text().toInt(); }
  bool Idle() const { return Button("btnStart")->isEnabled(); }
  int Calls(const QString& method) const { return Emulator().CalledMethods().count(method); }

  TfmConnectionTest* page = nullptr;
};

TEST_F(ConnectionTestPage, EachOptionQueriesItsOwnCommandUntilStopped)
{
  struct { bool checkFM; bool shortStatus; QString method; int statusCommand; } cases[] = {
    {false, false, "GetDeviceMetrics", 2},
    {false, true, "GetShortECRStatus", 1},
    {true, true, "FNGetStatus", 1},
  };
  for (const auto& c : cases) {
    Emulator().ClearCallLog();
    Emulator().SetLatency(c.method, 1);
    Box("chkCheckFM")->setChecked(c.checkFM);
    Box("chkUseShortStatus")->setChecked(c.shortStatus);
    Button("btnStart")->click();
    EXPECT_TRUE(Button("btnStop")->isEnabled());
    EXPECT_FALSE(Box("chkCheckFM")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Calls(c.method) >= 5; })) << c.method.toStdString();
    Button("btnStop")->click();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_FALSE(Button("btnStop")->isEnabled());
    EXPECT_TRUE(Box("chkCheckFM")->isEnabled());
    for (const QString query : {"GetDeviceMetrics", "GetShortECRStatus", "FNGetStatus"})
      EXPECT_EQ(Calls(query) > 0, query == c.method) << query.toStdString();
    EXPECT_EQ(Counter("lblErrCount"), 0);
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
    EXPECT_EQ(static_cast<int>(driver::Driver().StatusCommand), c.statusCommand);
    EXPECT_EQ(static_cast<bool>(driver::Driver().CheckFMConnection), c.checkFM);
  }
}

TEST_F(ConnectionTestPage, AnErrorStopsTheRunOnlyWhenAsked)
{
  Emulator().SetLatency("GetDeviceMetrics", 2);  // the clock moves before the first check
  Emulator().ScriptResults("GetDeviceMetrics", QVector<int>{0, -1, 0, -1});
  Box("chbStopOnError")->setChecked(true);
  Button("btnStart")->click();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Calls("GetDeviceMetrics"), 2);

  Emulator().ClearCallLog();
  Emulator().ScriptResults("GetDeviceMetrics", QVector<int>{-1, 0, -1});
  Box("chbStopOnError")->setChecked(false);
  Button("btnStart")->click();
  ASSERT_TRUE(WaitUntil([&] { return Calls("GetDeviceMetrics") >= 5 && Counter("lblRepCount") >= 5; }));
  Button("btnStop")->click();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Counter("lblErrCount"), 2);
  EXPECT_GT(Calls("GetDeviceMetrics"), 3);
  const double rate = page->findChild<QLabel*>("lblErrRate")->text().toDouble();
  EXPECT_GT(rate, 0.0);
  EXPECT_LT(rate, 100.0);
}

TEST_F(ConnectionTestPage, DestroyingThePageEndsTheRun)
{
  Emulator().SetLatency("GetDeviceMetrics", 1);
  Button("btnStart")->click();
  ASSERT_TRUE(WaitUntil([&] { return Calls("GetDeviceMetrics") >= 3; }));
  delete page;
  page = nullptr;
  EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
}

TEST_F(ConnectionTestPage, PrintTestStopsAtTheFirstFailedLineAndStillCuts)
{
  Emulator().ScriptResults("PrintString", QVector<int>{0, 0, 0x50});
  Button("btnTestConnect")->click();
  EXPECT_EQ(Calls("PrintString"), 3);
  EXPECT_EQ(Calls("CutCheck"), 1);
  EXPECT_TRUE(Emulator().CallLog().last().Property("CutType").toBool());
  bool number = false;
  page->findChild<QLineEdit*>("edtTime")->text().toInt(&number);
  EXPECT_TRUE(number);

  Emulator().ClearCallLog();
  Button("btnTestConnect")->click();
  EXPECT_EQ(Calls("PrintString"), 100);
  EXPECT_EQ(Emulator().CallLog().first().Property("StringForPrinting").toString(), QStringLiteral("Строка для печати"));
}

TEST_F(ConnectionTestPage, ADriverThatCannotBeMadeIsReportedAndNothingRuns)
{
  driver::FreeDriver();
  Emulator().FailCreation(QStringLiteral("нет класса"));
  Button("btnStart")->click();
  Emulator().ClearCreationFailure();
  EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Ошибка создания объекта драйвера: нет класса"});
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(Button("btnStop")->isEnabled());
}
