/*
 * Tests the task state, the worker thread base and the network check task. The state test traces
 * progress percents, success, failure and cancel texts, and which values a new Start or a Reset
 * clears. TLoopTask loops on the stop flag, so the worker tests can stop it mid-run, before it
 * began, and after it ended. CheckLanTaskTest writes the device's network table through the
 * driver, runs the check in its worker while running the event loop until the completion callback
 * fires, then compares the emulator's call log with the expected table reads and connection
 * properties.
 */
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/CheckLanWorkTask.h"
#include "wizard/TaskState.h"
#include "wizard/WorkThread.h"
#include "wizard/untController.h"

#include "emulator/commands/EmulatorTestInterface.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// A view of the global driver through its connection members; Network uses it to drop the
// connection after writing the tables.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// Start(4) then StepProgress(1) is one step of four, so 25 percent.
TEST(TaskStateTest, StartStopAndTheirResults)
{
    TTaskState state;
    state.Start(4);
    EXPECT_TRUE(state.IsRunning());
    EXPECT_FALSE(state.Completed());
    EXPECT_NO_THROW(state.CheckStopFlag());
    EXPECT_EQ(state.GetTimeRemain(), 0u); // no progress yet
    state.StepProgress(1);
    EXPECT_EQ(state.GetPercents(), 25);
    state.IncErrorCount(2);
    EXPECT_EQ(state.ErrorCount(), 2);

    state.SetSuccessText("готово");
    state.Success();
    EXPECT_EQ(state.GetText(), "готово");
    EXPECT_TRUE(state.Succeeded());
    EXPECT_TRUE(state.Completed());
    EXPECT_FALSE(state.IsRunning());
    EXPECT_EQ(state.GetTimeRemain(), 0u); // not running
    // Success leaves the stop flag set, so a further check throws as a cancel does.
    EXPECT_THROW(state.CheckStopFlag(), ETaskCancelled);

    // A count of 0 gives 0 percent, and Start clears the errors counted in the run before.
    state.Start(0);
    EXPECT_EQ(state.GetPercents(), 0);
    EXPECT_EQ(state.ErrorCount(), 0);
    EXPECT_TRUE(state.StopFlag()) << "a stop is kept until a new run resets it";
    state.Reset();
    EXPECT_FALSE(state.StopFlag());
    // Fail shows the generic "Ошибка" as the text and keeps the given message as the failed info.
    state.Fail("нет связи");
    EXPECT_EQ(state.GetText(), "Ошибка");
    EXPECT_EQ(state.FailedInfo(), "нет связи");
    EXPECT_FALSE(state.Succeeded());

    state.Start(3);
    // A user cancel fills both the text and the failed info with fixed cancel messages and sets
    // the stop flag, which only Reset clears.
    state.UserCancel();
    EXPECT_EQ(state.GetText(), "Операция отменена");
    EXPECT_TRUE(state.UserCancelled());
    EXPECT_EQ(state.FailedInfo(), "Операция отменена пользователем");
    state.Reset();
    EXPECT_FALSE(state.StopFlag());

    // Percents round to the nearest: 1 of 3 is 33.3, so 33; 2 of 3 is 66.7, so 67; a negative
    // count gives 0 whatever the item number.
    const struct {
        int done, count, percents;
    } rounding[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {5, -1, 0}};
    for (const auto& c : rounding) {
        state.Start(c.count);
        state.UpdateItemNumber(c.done);
        EXPECT_EQ(state.GetPercents(), c.percents) << c.done << "/" << c.count;
    }
}

// A task that works until it is told to stop.
class TLoopTask : public TWorkThread {
public:
    // Counts the DoExecute calls, so a test can tell that a second Execute really began a new run.
    std::atomic<int> Runs{0};
    std::atomic<bool> OnWorker{false};
    // The worker begins only once a stop was asked, as on a machine too busy to run it at once.
    std::atomic<bool> BeginAfterStop{false};

protected:
    void DoExecute() override
    {
        ++Runs;
        // True only when DoExecute runs off the application's main thread.
        OnWorker = QThread::currentThread() != qApp->thread();
        while (BeginAfterStop && !GetState().StopFlag())
            QThread::msleep(1);
        // Start does not clear the stop flag, as the state test shows, so after a stop asked
        // during the wait the first check below throws at once.
        GetState().Start(1);
        try {
            // 1000 rounds of 5 ms bound a run that no stop ends to about five seconds.
            for (int i = 0; i < 1000; ++i) {
                GetState().CheckStopFlag();
                QThread::msleep(5);
            }
            GetState().Stop("кончилось", true);
        } catch (const std::exception& e) {
            // A stop reaches here as the exception CheckStopFlag throws, and the run ends
            // unsuccessful.
            GetState().Stop(QString::fromUtf8(e.what()), false);
        }
    }
};

// Each Execute starts a worker, Stop ends it with the cancel text, and the completion callback
// comes once per run on the main thread, with GetStarted already false.
TEST(WorkThreadTest, RunsInAWorkerReportsItsEndAndStopsOnRequest)
{
    TLoopTask task;
    int completed = 0;
    task.SetOnCompleted([&](TWorkThread* sender) {
        EXPECT_EQ(sender, &task);
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        EXPECT_FALSE(task.GetStarted());
        ++completed;
    });
    task.Stop(); // nothing runs: nothing to do
    EXPECT_EQ(task.GetState().GetText(), "");

    for (int run = 1; run <= 2; ++run) {
        task.Execute();
        EXPECT_TRUE(task.GetStarted());
        // Lets the worker start and enter its loop before the stop.
        QTest::qWait(20);
        task.Stop();
        EXPECT_EQ(task.Runs, run);
        EXPECT_TRUE(task.OnWorker);
        EXPECT_EQ(task.GetState().GetText(), "Операция отменена");
        EXPECT_FALSE(task.GetState().Succeeded());
        // qWait runs the event loop, in which the completion callback is delivered on the main
        // thread.
        QTest::qWait(20);
        EXPECT_EQ(completed, run);
    }
}

// The worker is held until the stop is asked, yet the run still ends cancelled, and the next
// Execute starts with its stop flag cleared.
TEST(WorkThreadTest, AStopBeforeTheWorkerBeganEndsTheWorkAndTheNextRunStartsAfresh)
{
    TLoopTask task;
    task.BeginAfterStop = true;
    task.Execute();
    task.Stop();
    EXPECT_EQ(task.GetState().GetText(), "Операция отменена");
    EXPECT_FALSE(task.GetState().Succeeded());

    task.BeginAfterStop = false;
    task.Execute();
    // Waits until the second run has entered DoExecute.
    while (task.Runs < 2)
        QThread::msleep(1);
    EXPECT_FALSE(task.GetState().StopFlag()); // the last run's stop does not end this one
    task.Stop();
    EXPECT_EQ(task.Runs, 2);
}

// A task that has already ended keeps its success: a later Stop changes neither its text nor its
// result.
TEST(WorkThreadTest, AStopAfterTheWorkEndedKeepsItsResult)
{
    class TQuickTask : public TWorkThread {
    protected:
        void DoExecute() override { GetState().Stop("готово", true); }
    } task;
    task.Execute();
    while (!task.GetState().Completed())
        QThread::msleep(1);
    QThread::msleep(20); // the worker has ended; its end is not reported yet
    task.Stop();
    EXPECT_EQ(task.GetState().GetText(), "готово");
    EXPECT_TRUE(task.GetState().Succeeded());
}

// Registers the versioned KKT, makes the check read the device's tables rather than the RNDIS
// address, and counts completions; the destructor stops the task and frees the global driver for
// the next test.
class CheckLanTaskTest : public FreshDevicesTest {
protected:
    CheckLanTaskTest()
    {
        RegisterVersionedKKT();
        Controller().IsRNDIS = false;
        task.SetOnCompleted([this](TWorkThread*) { ++completed; });
    }
    ~CheckLanTaskTest() override
    {
        task.Stop();
        FreeGlobalDriver();
    }

    // The device on COM1 takes this address, by DHCP when dhcpState is given.
    void Network(std::array<int, 4> ip, int dhcpState = -1)
    {
        // Field 1 of table 16 is 1 for a static address and 0 for DHCP, which makes the check wait
        // on field 2 until it holds 10.
        WriteTableInteger(16, 1, 1, dhcpState < 0 ? 1 : 0);
        if (dhcpState >= 0)
            WriteTableInteger(16, 1, 2, dhcpState);
        // Fields 3 to 6 hold the four bytes of the address the check connects to.
        for (int i = 0; i < 4; ++i)
            WriteTableInteger(16, 1, 3 + i, ip[i]);
        Driver().Disconnect();
    }
    void Run()
    {
        // The log is on before Execute, so every call of the check is recorded.
        test.EnableCallLog(true);
        task.Execute();
        // Up to 1000 waits of 10 ms, about ten seconds, each running the event loop so the
        // completion can arrive.
        for (int i = 0; i < 1000 && completed == 0; ++i)
            QTest::qWait(10);
        ASSERT_EQ(completed, 1);
    }
    // Each ReadTable call as "table.row.field", in the order made.
    QStringList TableReads() const
    {
        QStringList reads;
        for (const auto& call : test.CallLog())
            if (call.Method == "ReadTable")
                reads << QStringLiteral("%1.%2.%3")
                             .arg(call.Property("TableNumber").toInt())
                             .arg(call.Property("RowNumber").toInt())
                             .arg(call.Property("FieldNumber").toInt());
        return reads;
    }

    TEmulatorTestInterface& test = TEmulatorTestInterface::Instance();
    TCheckLANWorkTask task;
    int completed = 0;
};

// A static address skips field 2; a DHCP state already 10 is read once. Both then read the port
// from 21.1.4 and connect with connection type 6 and a 10000 ms timeout.
TEST_F(CheckLanTaskTest, ConnectsToTheAddressOfTheDeviceTables)
{
    const struct {
        const char* name;
        int dhcp;
        QStringList reads;
    } cases[] = {
        {"static", -1, {"16.1.1", "16.1.3", "16.1.4", "16.1.5", "16.1.6", "21.1.4"}},
        {"DHCP done at once", 10, {"16.1.1", "16.1.2", "16.1.3", "16.1.4", "16.1.5", "16.1.6", "21.1.4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since Run asserts exactly one completion.
        completed = 0;
        Network({127, 0, 0, 1}, c.dhcp);
        // Cleared after Network's own writes, so only the check's calls are compared.
        test.ClearCallLog();
        Run();
        EXPECT_TRUE(task.GetState().Succeeded());
        // 7778 is the port the check read from field 4 of table 21.
        EXPECT_EQ(task.GetState().GetText(), "Связь успешно установлена: 127.0.0.1:7778\r\nНажмите \"Далее\"");
        EXPECT_EQ(task.GetState().GetPercents(), 100);
        EXPECT_EQ(TableReads(), c.reads);
        const auto log = test.CallLog();
        const auto status
            = std::find_if(log.begin(), log.end(), [](const auto& call) { return call.Method == "GetECRStatus"; });
        ASSERT_NE(status, log.end());
        EXPECT_EQ(status->Property("ConnectionType").toInt(), 6);
        EXPECT_EQ(status->Property("TCPConnectionTimeout").toInt(), 10000);
    }
}

// With IsRNDIS the host and port come from the controller, so no table is read.
TEST_F(CheckLanTaskTest, OverRNDISTheTablesAreNotRead)
{
    Controller().IsRNDIS = true;
    Controller().IP = "127.0.0.1";
    Controller().TCPPort = 7778;
    Run();
    EXPECT_TRUE(task.GetState().Succeeded());
    EXPECT_EQ(task.GetState().GetText(), "Связь успешно установлена: 127.0.0.1:7778\r\nНажмите \"Далее\"");
    EXPECT_TRUE(TableReads().isEmpty());
    // The controller outlives the test, so its flag is put back.
    Controller().IsRNDIS = false;
}

// A DHCP state of 5 never reaches 10, so with a 100 ms limit the wait ends with 5 in the message;
// then a static address where no device answers ends with the connection error, which is also the
// failed info.
TEST_F(CheckLanTaskTest, FailuresEndTheTaskWithTheirMessage)
{
    Network({127, 0, 0, 1}, 5);
    task.DHCPTimeout = 100;
    Run();
    EXPECT_FALSE(task.GetState().Succeeded());
    EXPECT_EQ(task.GetState().GetText(), "Не удается получить IP по DHCP 5");
    // With a 100 ms limit and 50 ms pauses between reads, field 2 is read more than once.
    EXPECT_GT(TableReads().count("16.1.2"), 1);

    completed = 0;
    Network({192, 168, 137, 111});
    Run();
    EXPECT_FALSE(task.GetState().Succeeded());
    const QString text = task.GetState().GetText();
    EXPECT_TRUE(text.startsWith("Ошибка подключения к : 192.168.137.111:7778, ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" \r\nПроверьте настройки сети")) << text.toStdString();
    EXPECT_EQ(task.GetState().FailedInfo(), text);
}

// A DHCP state of 5 keeps the task in its wait; once the wait's text shows, a stop ends the task
// as a user cancel, and the completion still comes once.
TEST_F(CheckLanTaskTest, AStopDuringTheDHCPWaitEndsTheTask)
{
    Network({127, 0, 0, 1}, 5);
    test.EnableCallLog(true);
    task.Execute();
    for (int i = 0; i < 500 && task.GetState().GetText() != "Ожидание получения IP адреса..."; ++i)
        QTest::qWait(10);
    task.Stop();
    EXPECT_FALSE(task.GetState().Succeeded());
    EXPECT_TRUE(task.GetState().UserCancelled());
    EXPECT_EQ(task.GetState().GetText(), "Операция отменена");
    QTest::qWait(20);
    EXPECT_EQ(completed, 1);
}

} // namespace
