/*
 * Tests the device search at four levels. The first is parsing COM numbers and USB ids out of port
 * names. The second is building the serial-port list from the port map and the driver's own names.
 * The third is one port's search against the emulated KKT: the rates it tries, the text it reports
 * and stopping it. The fourth is the search page in the wizard: listing what was found, enabling
 * Next, connecting the driver, refusing old firmware or a cashier password, and ending every
 * worker when the user leaves. The emulator's device config, latencies and call log are shared
 * through TEmulatorTestInterface, so each test sets what it needs and some put it back at the end.
 * Searches run while the event loop turns, so tests poll with qWait until a state or the page's
 * status label shows the end.
 */
#include "WizardFixture.h"
#include "tests/fixtures/DeviceSimulator.h"
#include "wizard/ComportUtils.h"
#include "wizard/ZelvikSearchDevice.h"
#include "wizard/steps/fmuSearchDevice.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/slip.h"
#include "wizard/untController.h"

#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/ModelParams.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/PortMap.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each call wraps the wizard's global driver in a view with its connection and settings members.
// Tests read back what the page set through it and change the password, which the page then sees.
auto Driver()
{
    return driver::TZelvikView<driver::TConnectionMembers, driver::TSettingsMembers>(wizard::GlobalDriver());
}
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// Only a "(COMn)" with a closing parenthesis and digits gives a number; anything else gives -1,
// and COM0 gives 0. Vendor and product ids are read case-insensitively and each on its own: a
// missing or non-hex field gives 0, as "VID_XYZW&PID_12" shows with vid 0 and pid 0x12.
TEST(SerialPortNamesTest, NumbersFromFriendlyNamesAndUsbIdsFromHardwareIds)
{
    const struct {
        const char* friendly;
        int number;
    } names[] = {
        {"Communications Port (COM1)", 1},
        {"USB Serial (COM12)", 12},
        {"Printer Port (LPT1)", -1},
        {"COM3", -1},
        {"Port (COM4", -1},
        {"Port (COMx)", -1},
        {"Port (COM)", -1},
        {"Port (COM0)", 0},
    };
    for (const auto& c : names)
        EXPECT_EQ(PortNumberOfFriendlyName(c.friendly), c.number) << c.friendly;

    const struct {
        const char* hw;
        quint16 vid, pid;
    } ids[] = {
        {"USB\\VID_0E8D&PID_2012", 0x0E8D, 0x2012},
        {"usb\\vid_10c4&pid_ea60&rev_0100", 0x10C4, 0xEA60},
        {"USB\\PID_2012", 0, 0},
        {"USB\\VID_10C4", 0x10C4, 0},
        {"USB\\VID_XYZW&PID_12", 0, 0x12},
        {"serial", 0, 0},
    };
    for (const auto& c : ids) {
        EXPECT_EQ(VidOfHardwareId(c.hw), c.vid) << c.hw;
        EXPECT_EQ(PidOfHardwareId(c.hw), c.pid) << c.hw;
    }
}

// COM5 is mapped to the simulator, and COM7 is mapped to a path that does not exist. The driver
// names COM1, COM5 and LPT1. Expected: COM5 first with the simulator's path as its friendly name,
// then COM1 with the given name. COM7 is dropped because its device is missing, COM5 is not listed
// twice, and LPT1 is not a COM port.
TEST(SerialPortListTest, PortMapDevicesThenTheDriversOwnPortsEachOnce)
{
    QTemporaryDir empty;
    fixtures::DeviceSimulator simulator;
    simulator.MapTo(5);
    platform::SetPortDevicePath(7, empty.path() + "/gone"); // a device that is not there
    TSerialPorts ports;
    // Both roots lie in an empty temporary directory, so no ports of the machine running the test
    // enter the list.
    ports.Roots = {empty.path() + "/sys/class/tty", empty.path() + "/dev"};
    ports.Update({"COM1", "COM5", "LPT1"}, "Виртуальная ККТ");
    // Two entries: the port-map device comes before the driver's ports, and a port named by both
    // sources is listed once.
    ASSERT_EQ(ports.size(), 2);
    EXPECT_EQ(ports[0].Name, "COM5");
    EXPECT_EQ(ports[0].ComNumber, 5);
    EXPECT_EQ(ports[0].FriendlyName, simulator.SlavePath() + " (COM5)");
    EXPECT_EQ(ports[1].Name, "COM1");
    EXPECT_EQ(ports[1].FriendlyName, "Виртуальная ККТ (COM1)");
}

// One port's search on the virtual KKT.
class PortSearchTest : public FreshDevicesTest {
protected:
    // The call log is switched on so TriedCodes and the tests can see the LockPort calls each
    // search makes.
    PortSearchTest()
    {
        RegisterVersionedKKT();
        test.EnableCallLog(true);
        search = std::make_unique<TZelvikSearchDevice>();
    }

    // Starts a search of one port with a 300 ms timeout. stopAtOnce calls Stop right after Search
    // to test cancelling. It then polls for up to 500 × 10 ms = 5 s and returns the state even if
    // unfinished, so callers check Finished themselves.
    TSearchState Run(int port, bool stopAtOnce = false)
    {
        TSearchParamsRec params;
        params.PortNumber = port;
        params.Timeout = 300;
        search->SetParams(params);
        search->Search();
        if (stopAtOnce)
            search->Stop();
        for (int i = 0; i < 500 && !search->GetState().Finished; ++i)
            QTest::qWait(10);
        return search->GetState();
    }
    // The BaudRate property of each LockPort call, in call order, is the sequence of rate codes
    // the search tried.
    QList<int> TriedCodes() const
    {
        QList<int> codes;
        for (const auto& call : test.CallLog())
            if (call.Method == "LockPort")
                codes << call.Property("BaudRate").toInt();
        return codes;
    }
    // Puts the emulated device on the given COM number and rate code, with no TCP port.
    static void MoveDevice(int comNumber, int baudCode)
    {
        emulator::TDeviceConfig config;
        config.ComNumber = comNumber;
        config.BaudCode = baudCode;
        config.TcpPort = 0;
        TEmulatorTestInterface::SetDeviceConfig(config);
    }

    TEmulatorTestInterface& test = TEmulatorTestInterface::Instance();
    std::unique_ptr<TZelvikSearchDevice> search;
};

// The search tries codes in the order 6, 1, 7, 8, 9, 5, 3, 2, 4, 0 and stops at the first one the
// device answers. A device at code 1 is found on the second try, so {6, 1}; at code 0 it is found
// only after all ten.
TEST_F(PortSearchTest, FindsTheDeviceAtTheFirstRateItAnswers)
{
    const struct {
        int baudCode;
        int rate;
        QList<int> tried;
    } cases[] = {
        {6, 115200, {6}},
        {1, 4800, {6, 1}},
        {0, 2400, {6, 1, 7, 8, 9, 5, 3, 2, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        MoveDevice(1, c.baudCode);
        test.ClearCallLog();
        const TSearchState state = Run(1);
        EXPECT_TRUE(state.Finished);
        EXPECT_TRUE(state.Succeded);
        const QString serial = TEmulatorTestInterface::Device(1)->SerialNumber();
        // The result text is description, port, rate and serial number, for example "…, COM1,
        // 115200, ЗН: …" for code 6.
        EXPECT_EQ(state.Text,
            QStringLiteral("%1, COM1, %2, ЗН: %3")
                .arg(emulator::TVirtualDevice::Description())
                .arg(c.rate)
                .arg(serial));
        EXPECT_EQ(state.DeviceID, emulator::Model::ModelId);
        EXPECT_EQ(search->GetName(), emulator::TVirtualDevice::Description());
        EXPECT_EQ(search->GetSerial(), serial);
        EXPECT_EQ(search->GetParams().Baudrate, c.rate);
        EXPECT_EQ(TriedCodes(), c.tried);
        const auto log = test.CallLog();
        const auto lock
            = std::find_if(log.begin(), log.end(), [](const auto& call) { return call.Method == "LockPort"; });
        ASSERT_NE(lock, log.end());
        // The first LockPort carries the searched port and the timeouts the search passes on to
        // the driver.
        EXPECT_EQ(lock->Property("ComNumber").toInt(), 1);
        EXPECT_EQ(lock->Property("Timeout").toInt(), 1000);
        EXPECT_EQ(lock->Property("SearchTimeout").toInt(), 600);
        // The search ends with a Disconnect, so the port is released once the device has been
        // read.
        EXPECT_EQ(log.last().Method, "Disconnect");
    }
}

// COM9 has no device, so every one of the ten codes is tried before the search gives up.
TEST_F(PortSearchTest, APortWithoutADeviceTriesEveryRateAndIsNotFound)
{
    const TSearchState state = Run(9);
    EXPECT_TRUE(state.Finished);
    EXPECT_FALSE(state.Succeded);
    EXPECT_EQ(state.Text, "Не найдено");
    EXPECT_EQ(TriedCodes().size(), 10);
}

// GetDeviceMetrics is scripted to answer 5. The test expects that code to appear in the result
// text as ": 5, " followed by more text, besides the usual port, rate and serial.
TEST_F(PortSearchTest, AMetricsAnswerAboveZeroIsListedWithItsCode)
{
    test.ScriptResults("GetDeviceMetrics", QVector<int>{5});
    const TSearchState state = Run(1);
    EXPECT_TRUE(state.Succeded);
    const auto metrics = test.CallLog();
    const auto call
        = std::find_if(metrics.begin(), metrics.end(), [](const auto& c) { return c.Method == "GetDeviceMetrics"; });
    ASSERT_NE(call, metrics.end());
    EXPECT_TRUE(state.Text.contains(QStringLiteral(", COM1, 115200, ЗН: "))) << state.Text.toStdString();
    EXPECT_TRUE(state.Text.contains(QRegularExpression(": 5, \\S"))) << state.Text.toStdString();
}

// The device answers only at the last code, and each LockPort takes 100 ms, so an immediate Stop
// lands while the first rate is being tried. The search then reports cancelled, not found, after
// at most one rate.
TEST_F(PortSearchTest, AStopEndsTheSearchAfterTheRateBeingTried)
{
    MoveDevice(1, 0); // found only at the last rate
    test.SetLatency("LockPort", 100);
    const TSearchState state = Run(1, true);
    EXPECT_TRUE(state.Finished);
    EXPECT_FALSE(state.Succeded);
    EXPECT_EQ(state.Text, "Поиск отменен");
    EXPECT_LE(TriedCodes().size(), 1);
}

class SearchPageTest : public WizardTest {
protected:
    // From the first page, two Next presses reach the search page. The page starts its search when
    // shown, which the tests wait for with WaitFinished.
    SearchPageTest()
    {
        w.Next();
        w.Next(); // the serial port is chosen
    }

    TfmSearchDevice* Page() { return w.Page<TfmSearchDevice>(); }
    QListWidget* List() { return Page()->findChild<QListWidget*>("lvDevices"); }
    QString Status() { return Page()->findChild<QLabel*>("lblStatus")->text(); }
    // The status label turning to the finished text marks the end of all searches; polls up to 500
    // × 10 ms = 5 s.
    bool WaitFinished()
    {
        for (int i = 0; i < 500; ++i) {
            if (Status() == "Поиск завершен")
                return true;
            QTest::qWait(10);
        }
        return false;
    }
};

TEST_F(SearchPageTest, FindsTheVirtualDeviceOnCOM1AndConnectsTheDriverToIt)
{
    ASSERT_TRUE(w.Shows<TfmSearchDevice>());
    // Next stays disabled while searching and after it, until a found device is selected.
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    ASSERT_TRUE(WaitFinished());
    ASSERT_EQ(List()->count(), 1);
    EXPECT_TRUE(List()->item(0)->text().contains(", COM1, 115200, ЗН: ")) << List()->item(0)->text().toStdString();
    EXPECT_TRUE(Page()->findChild<QPushButton*>("btnStart")->isEnabled());
    EXPECT_FALSE(Page()->findChild<QPushButton*>("btnStop")->isEnabled());
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());

    List()->setCurrentRow(0);
    // Selecting a row is what enables Next.
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
    EXPECT_EQ(w.Title(), "Выберите тип работы");
    auto d = Driver();
    EXPECT_EQ(int(d.ComNumber), 1);
    // Code 6 is the code at which the device answered at 115200 in the single-port tests, so the
    // driver keeps the rate the search found.
    EXPECT_EQ(int(d.BaudRate), 6);
    EXPECT_EQ(int(d.ConnectionType), 0);
    EXPECT_EQ(Controller().KKTSN, TEmulatorTestInterface::Device(1)->SerialNumber());
    EXPECT_EQ(Controller().KKTName, emulator::TVirtualDevice::Description());
    // No dialog was shown on the way to the next page.
    EXPECT_TRUE(w.dialogs.Log().empty());
}

// The simulator on COM5 is a port without a virtual device behind it. It is searched along with
// COM1 but only COM1's device is listed.
TEST_F(SearchPageTest, ASimulatorPortWithoutAVirtualDeviceIsProbedAndNotListed)
{
    fixtures::DeviceSimulator simulator;
    simulator.MapTo(5);
    // A click on a disabled button does nothing, so the button is enabled before it is clicked.
    Page()->findChild<QPushButton*>("btnStart")->setEnabled(true);
    Page()->findChild<QPushButton*>("btnStart")->click();
    ASSERT_TRUE(WaitFinished());
    QStringList texts;
    for (const auto& search : Page()->Searches())
        texts << QStringLiteral("COM%1 %2").arg(search->GetParams().PortNumber).arg(search->GetState().Text);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "COM5 Не найдено");
    EXPECT_TRUE(texts[1].startsWith("COM1 ")) << texts[1].toStdString();
    EXPECT_EQ(List()->count(), 1);
}

// ComNumber 0 takes the device off every serial port. With no port to search, no search is
// created, yet the status still reaches the finished text.
TEST_F(SearchPageTest, WithoutAnySerialPortTheSearchEndsAtOnce)
{
    emulator::TDeviceConfig away;
    away.ComNumber = 0;
    TEmulatorTestInterface::SetDeviceConfig(away);
    Page()->findChild<QPushButton*>("btnStart")->setEnabled(true);
    Page()->findChild<QPushButton*>("btnStart")->click();
    EXPECT_TRUE(Page()->Searches().empty());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(List()->count(), 0);
}

// The device answers only at the last rate and LockPort takes 100 ms, so both searches are still
// running when Stop or Prev comes.
TEST_F(SearchPageTest, StopAndGoingBackEndEverySearchAndNoWorkerOutlivesThePage)
{
    ASSERT_TRUE(WaitFinished());
    fixtures::DeviceSimulator simulator;
    simulator.MapTo(5);
    emulator::TDeviceConfig slow;
    slow.BaudCode = 0; // answers only at the last rate
    TEmulatorTestInterface::SetDeviceConfig(slow);
    auto& test = TEmulatorTestInterface::Instance();
    test.SetLatency("LockPort", 100);
    test.EnableCallLog(true);
    // Once a search has reached a port, the searches are under way.
    const auto searching = [&test] {
        for (const auto& call : test.CallLog())
            if (call.Method == "LockPort")
                return true;
        return false;
    };
    QPushButton* start = Page()->findChild<QPushButton*>("btnStart");
    start->click();
    ASSERT_TRUE(QTest::qWaitFor(searching, 10000));
    EXPECT_EQ(Status(), "Поиск устройств..");
    EXPECT_FALSE(start->isEnabled());

    Page()->findChild<QPushButton*>("btnStop")->click();
    ASSERT_TRUE(WaitFinished());
    // Two searches: COM1 for the virtual device and COM5 for the simulator, both cancelled by
    // Stop.
    ASSERT_EQ(Page()->Searches().size(), 2u);
    for (const auto& search : Page()->Searches())
        EXPECT_EQ(search->GetState().Text, "Поиск отменен");
    EXPECT_EQ(List()->count(), 0);

    test.ClearCallLog();
    start->click();
    ASSERT_TRUE(QTest::qWaitFor(searching, 10000));
    // Weak pointers let the test see afterwards whether anything still holds the searches once the
    // page is left.
    std::vector<std::weak_ptr<ISearchDevice>> searches(Page()->Searches().begin(), Page()->Searches().end());
    w.Prev();
    EXPECT_TRUE(w.Shows<TfmSelectPortType>());
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    for (const auto& search : searches)
        EXPECT_TRUE(search.expired());
    test.ClearCallLog();
    QTest::qWait(200);
    // A 200 ms wait with no emulator call logged shows that no worker went on talking to the
    // device after the page was left.
    EXPECT_TRUE(test.CallLog().isEmpty());
}

TEST_F(SearchPageTest, OldFirmwareIsRefusedAndTheUserStaysOnThePage)
{
    ASSERT_TRUE(WaitFinished());
    List()->setCurrentRow(0);
    // A firmware date of 23 October 2018 is refused and the next day is accepted; Next stays
    // enabled so the user can try again after updating.
    TVersionedKKT::SoftDate = QDateTime(QDate(2018, 10, 23), QTime(0, 0));
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSearchDevice>());
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    EXPECT_EQ(w.dialogs.MessageTexts(),
        QStringList{"Прошивка ККТ устарела (" + FormatDateTime(TVersionedKKT::SoftDate)
            + ").\r\n Требуется обновить прошивку"});

    TVersionedKKT::SoftDate = QDateTime(QDate(2018, 10, 24), QTime(0, 0));
    List()->setCurrentRow(0);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
    // SoftDate is static, so it is cleared for the tests that follow.
    TVersionedKKT::SoftDate = {};
}

TEST_F(SearchPageTest, ACashiersPasswordIsNamedAndTheUserStaysOnThePage)
{
    ASSERT_TRUE(WaitFinished());
    List()->setCurrentRow(0);
    // Password 1 is reported as a cashier's password and the page stays; it is set back to 30 at
    // the end for the other tests.
    Driver().Password = 1;
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSearchDevice>());
    EXPECT_EQ(w.dialogs.MessageTexts(),
        QStringList{"Пароль 1 - пароль кассира 1, а не системного администратора.\r\n"
                    "Вернитесь и введите пароль системного администратора"});
    Driver().Password = 30;
}

// The page is made, and its view kept, before it is shown: the search it then starts is not
// said to be over before it is.
TEST(SearchPageStartTest, TheSearchIsOverOnlyOnceEachPortIsSearched)
{
    // This test builds its own wizard without the fixture, so the shared emulator devices and
    // interface are reset by hand here and at the end.
    TEmulatorTestInterface::ResetDevices();
    TEmulatorTestInterface& test = TEmulatorTestInterface::Instance();
    test.Reset();
    Wizard w;
    // The page exists before it is shown. Its first search is waited out so that the search
    // started on showing it is the one observed.
    auto* page = w.Page<TfmSearchDevice>();
    auto* status = page->findChild<QLabel*>("lblStatus");
    const auto over = [&] { return status->text() == "Поиск завершен"; };
    ASSERT_TRUE(QTest::qWaitFor(over, 10000));
    // A 100 ms LockPort keeps the searches started by showing the page running long enough to be
    // seen in progress.
    test.SetLatency("LockPort", 100);
    w.Next();
    w.Next(); // the serial port is chosen
    ASSERT_TRUE(w.Shows<TfmSearchDevice>());
    ASSERT_FALSE(page->Searches().empty());
    bool searching = false;
    for (const auto& search : page->Searches())
        searching = searching || !search->GetState().Finished;
    // Fails if the label already says the search is over while any port's search is still
    // unfinished.
    EXPECT_FALSE(searching && over()) << "over while a port is searched";
    EXPECT_TRUE(QTest::qWaitFor(over, 20000));
    // Clears the latency so the next tests do not inherit the slow LockPort.
    test.Reset();
}

TEST_F(SearchPageTest, DoubleClickOnALineGoesOn)
{
    ASSERT_TRUE(WaitFinished());
    ASSERT_EQ(List()->count(), 1);
    const QRect rect = List()->visualItemRect(List()->item(0));
    // The single click selects the row, and the double click on it then goes on as Next would.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
}

} // namespace
