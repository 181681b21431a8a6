/*
 * Tests the connection-test page, whose Start runs a query loop that the test watches with
 * WaitUntil until call counts or the page's labels reach a value. Counter reads a count label, and
 * Idle is true once btnStart is enabled again, which marks the end of a run. The emulator's
 * latency and scripted results shape each run. The cases cover which query each option sends,
 * stopping on an error, ending the run by deleting the page, the print test, and a driver that
 * cannot be created.
 */
#include "bench/pages/device/fmuConnectionTest.h"
#include "tests/bench/PageFixture.h"
#include "tests/bench/WaitUntil.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Reports.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers, driver::TReportsMembers>(); }
} // namespace

using namespace bench;

class ConnectionTestPage : public PageFixture<TfmConnectionTest> {
protected:
    // A label whose text is not a number reads as 0, since QString::toInt returns 0 on failure.
    int Counter(const char* name) const { return Find<QLabel>(name)->text().toInt(); }
    bool Idle() const { return Find<QPushButton>("btnStart")->isEnabled(); }
};

TEST_F(ConnectionTestPage, EachOptionQueriesItsOwnCommandUntilStopped)
{
    struct {
        bool checkFM;
        bool shortStatus;
        QString method;
        int statusCommand;
    } cases[] = {
        {false, false, "GetDeviceMetrics", 2},
        {false, true, "GetShortECRStatus", 1},
        {true, true, "FNGetStatus", 1},
    };
    for (const auto& c : cases) {
        Emulator().ClearCallLog();
        Emulator().SetLatency(c.method, 1);
        Find<QCheckBox>("chkCheckFM")->setChecked(c.checkFM);
        Find<QCheckBox>("chkUseShortStatus")->setChecked(c.shortStatus);
        Press("btnStart");
        EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>("chkCheckFM")->isEnabled());
        // Five queries show that the loop repeats; only then is it stopped.
        ASSERT_TRUE(WaitUntil([&] { return CallCount(c.method) >= 5; })) << c.method.toStdString();
        Press("btnStop");
        ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
        EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>("chkCheckFM")->isEnabled());
        // Only the selected option's query was ever sent, and chkCheckFM takes precedence over
        // chkUseShortStatus. StatusCommand is 2 for the metrics query and 1 for the other two.
        for (const QString query : {"GetDeviceMetrics", "GetShortECRStatus", "FNGetStatus"})
            EXPECT_EQ(CallCount(query) > 0, query == c.method) << query.toStdString();
        EXPECT_EQ(Counter("lblErrCount"), 0);
        // The run's last call is Disconnect.
        EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
        EXPECT_EQ(static_cast<int>(Driver().StatusCommand), c.statusCommand);
        EXPECT_EQ(static_cast<bool>(Driver().CheckFMConnection), c.checkFM);
    }
}

TEST_F(ConnectionTestPage, AnErrorStopsTheRunOnlyWhenAsked)
{
    Emulator().SetLatency("GetDeviceMetrics", 2); // the clock moves before the first check
    // Results 0 then -1: with chbStopOnError, the second query's failure ends the run after two
    // queries with one error, shown as 1/2 = 50.00.
    Emulator().ScriptResults("GetDeviceMetrics", QVector<int>{0, -1, 0, -1});
    Find<QCheckBox>("chbStopOnError")->setChecked(true);
    Press("btnStart");
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(CallCount("GetDeviceMetrics"), 2);
    // The page shows the counts the run ended with.
    EXPECT_EQ(Counter("lblRepCount"), 2);
    EXPECT_EQ(Counter("lblErrCount"), 1);
    EXPECT_EQ(Find<QLabel>("lblErrRate")->text(), QStringLiteral("50.00"));

    Emulator().ClearCallLog();
    // Without chbStopOnError, errors are only counted and the run goes on. The script -1, 0, -1
    // gives two errors, and the calls past the script add none, so the rate lies strictly between
    // 0 and 100.
    Emulator().ScriptResults("GetDeviceMetrics", QVector<int>{-1, 0, -1});
    Find<QCheckBox>("chbStopOnError")->setChecked(false);
    Press("btnStart");
    ASSERT_TRUE(WaitUntil([&] { return CallCount("GetDeviceMetrics") >= 5 && Counter("lblRepCount") >= 5; }));
    Press("btnStop");
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(Counter("lblErrCount"), 2);
    EXPECT_GT(CallCount("GetDeviceMetrics"), 3);
    const double rate = Find<QLabel>("lblErrRate")->text().toDouble();
    EXPECT_GT(rate, 0.0);
    EXPECT_LT(rate, 100.0);
}

TEST_F(ConnectionTestPage, DestroyingThePageEndsTheRun)
{
    Emulator().SetLatency("GetDeviceMetrics", 1);
    Press("btnStart");
    ASSERT_TRUE(WaitUntil([&] { return CallCount("GetDeviceMetrics") >= 3; }));
    // Deleting the page mid-run must end the loop and disconnect before the destructor returns,
    // since the check follows at once.
    delete page;
    page = nullptr;
    EXPECT_EQ(Emulator().CalledMethods().last(), QStringLiteral("Disconnect"));
}

TEST_F(ConnectionTestPage, PrintTestStopsAtTheFirstFailedLineAndStillCuts)
{
    // The third PrintString fails with a nonzero result. Printing stops there, yet CutCheck still
    // runs, with CutType set.
    Emulator().ScriptResults("PrintString", QVector<int>{0, 0, 0x50});
    Press("btnTestConnect");
    EXPECT_EQ(CallCount("PrintString"), 3);
    EXPECT_EQ(CallCount("CutCheck"), 1);
    EXPECT_TRUE(Emulator().CallLog().last().Property("CutType").toBool());
    bool number = false;
    Find("edtTime")->text().toInt(&number);
    EXPECT_TRUE(number);

    Emulator().ClearCallLog();
    Press("btnTestConnect");
    // With no scripted failure, the test prints all 100 lines, the first carrying the page's
    // default text.
    EXPECT_EQ(CallCount("PrintString"), 100);
    EXPECT_EQ(
        Emulator().CallLog().first().Property("StringForPrinting").toString(), QStringLiteral("Строка для печати"));
}

TEST_F(ConnectionTestPage, ADriverThatCannotBeMadeIsReportedAndNothingRuns)
{
    // With the driver freed, Start has to create a new one, and FailCreation makes that fail with
    // the given text.
    driver::FreeDriver();
    Emulator().FailCreation(QStringLiteral("нет класса"));
    Press("btnStart");
    // Cleared at once, so later creations in this test and its teardown succeed.
    Emulator().ClearCreationFailure();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Ошибка создания объекта драйвера: нет класса"});
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
}
