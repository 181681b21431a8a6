// The calculation-state report, the archive close and the OFD link set-up through the real
// window on the virtual KKT.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/steps/fmuBeforeCloseFN.h"
#include "wizard/steps/fmuCalculationStateReport.h"
#include "wizard/steps/fmuCheckEthernet.h"
#include "wizard/steps/fmuCheckRNDIS.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuCloseFN.h"
#include "wizard/steps/fmuEthernetParams.h"
#include "wizard/steps/fmuFinalMessage.h"
#include "wizard/steps/fmuOFDExchangeState.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuRNDISParams.h"
#include "wizard/steps/fmuSelectNetType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuWiFiParams.h"
#include "wizard/untController.h"

#include "common/StringUtils.h"
#include "common/RegistrationNumbers.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"

#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Returns a TZelvikView with connection members over the wizard's global driver. These tests use
// it only to disconnect after a direct registration.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// Each test starts on the work-type page. Device() is always virtual device 2.
class OtherWorkFlowTest : public WizardTest {
protected:
    OtherWorkFlowTest() { w.ToWorkTypePage(); }

    static std::shared_ptr<emulator::TVirtualDevice> Device() { return TEmulatorTestInterface::Device(2); }
    // Registers device 2 directly through the driver under FFD 1.05, with a registration number
    // generated from the device's own serial, and then disconnects before the wizard talks to it.
    static void Registered()
    {
        TRegParams p;
        p.FirstTime = true;
        p.FFD = ffd105;
        p.INN = "7707083893";
        p.RNM = GenerateRNM("1", p.INN, Device()->SerialNumber());
        p.TaxSystem = 1;
        p.User = "ООО Ромашка";
        p.Address = "Москва";
        p.Cashier = "Петров";
        RegisterKKT(p);
        Driver().Disconnect();
    }
    QLineEdit* Edit(const char* name) const { return w.Child<QLineEdit>(name); }
    // Through the OFD settings of the link set-up; a port given replaces the device's.
    void ToNetTypePage(const QString& server = "ofd.example.org", const QString& port = {})
    {
        w.Choose(TRoad::OFDLink);
        ASSERT_TRUE(w.Shows<TfmOFDParams>());
        Edit("edtOFDServer")->setText(server);
        if (!port.isEmpty())
            Edit("edtOFDPort")->setText(port);
        Edit("edtOFDName")->setText("ОФД");
        Edit("edtOFDUrl")->setText("www.ofd.example.org");
        Edit("edtINNOFD")->setText("7704358518");
        Edit("edtSenderEmail")->setText("shop@example.org");
        // Clears the earlier dialogs, so the comparison below sees only what this Next showed.
        w.dialogs.Clear();
        w.Next();
        ASSERT_TRUE(w.Shows<TfmSelectNetType>()) << w.dialogs.MessageTexts().join('|').toStdString();
        // Written at once, and said so.
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Настройки сервера ОФД успешно записаны в ККТ"});
        // The server is read back from the device's table right after the step, so a write that
        // was reported but never done would fail here.
        EXPECT_EQ(Device()->Tables().Str(19, 1, 1), server);
    }
    // A registered device in customer mode, on the archive close with the cashier typed.
    void ToCashierInCustomerMode()
    {
        Registered();
        // Sets the OFD ticket delay before the archive-close path, which every test of that path
        // here does.
        Wizard::OFDTicketDelay(2, 0);
        // Z8Mode on the controller switches the close page into customer mode.
        Controller().Z8Mode = true;
        w.Choose(TRoad::CloseFN);
        w.Next();
        Edit("edtCashier")->setText("Иванов");
    }
    // The Ethernet set-up as far as its check, which runs while each table read takes a while.
    TCheckLANWorkTask& ToARunningCheck()
    {
        ToNetTypePage();
        w.Choose(TRoad::OFDLinkEthernet);
        Static("127.0.0.1", "8.8.8.8");
        auto& test = TEmulatorTestInterface::Instance();
        test.EnableCallLog(true);
        test.SetLatency("ReadTable", 100);
        w.Next();
        EXPECT_TRUE(w.Shows<TfmCheckEthernet>());
        TCheckLANWorkTask& task = w.Page<TfmCheckEthernet>()->Task();
        // The task is started asynchronously, so this waits up to two seconds for it to be
        // running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return task.GetState().IsRunning(); }, 2000));
        return task;
    }
    void Static(const QString& ip, const QString& dns)
    {
        // chkDHCP starts checked on the Ethernet page, so one click turns DHCP off and enables the
        // static address edits.
        w.Child<QCheckBox>("chkDHCP")->click();
        Edit("ipStatic")->setText(ip);
        Edit("ipDNS")->setText(dns);
        Edit("edtTCPPort")->setText("7778");
    }
};

TEST_F(OtherWorkFlowTest, TheCalculationStateReportIsPrintedAndLeadsBackToTheList)
{
    Registered();
    w.Choose(TRoad::CalculationReport);
    ASSERT_TRUE(w.Shows<TfmCalculationStateReport>());
    // Printing succeeds on a registered device, so the wizard goes back to the work-type list with
    // a single success message.
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
    EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Отчет успешно распечатан"});
    EXPECT_EQ(Device()->FN().Documents().last().Type, emulator::FNDoc::CalculationState);

    // An unregistered storage refuses it; the page stays with the device's message.
    TEmulatorTestInterface::ResetDevices();
    w.Choose(TRoad::CalculationReport);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmCalculationStateReport>());
    EXPECT_TRUE(w.dialogs.MessageTexts().last().startsWith("Ошибка "));
}

// The report is printed and its answer lost: the storage, read while the device is still busy
// or, with the link still down, on the next attempt, shows it printed, and no second one is made.
TEST_F(OtherWorkFlowTest, ACalculationStateReportWhoseAnswerIsLostIsShownPrinted)
{
    auto& test = TEmulatorTestInterface::Instance();
    for (const bool linkDown : {false, true}) {
        SCOPED_TRACE(linkDown ? "link down" : "busy");
        TEmulatorTestInterface::ResetDevices();
        Registered();
        w.Choose(TRoad::CalculationReport);
        test.EnableCallLog(true);
        test.ClearCallLog();
        // The device carries out the report but the driver gets -1 instead of its answer.
        test.LoseAnswer("FNBuildCalculationStateReport", -1);
        // The status reads: the one before the report, the one after the loss.
        test.ScriptResults("FNGetStatus", linkDown ? "0, -1" : "0, 80, 75");
        w.dialogs.Clear();
        w.Next();
        // With the link down, the first Next only reports error -1 and stays on the page. The
        // second Next finds the report already in the storage.
        if (linkDown) {
            ASSERT_TRUE(w.Shows<TfmCalculationStateReport>());
            ASSERT_EQ(w.dialogs.MessageTexts().size(), 1);
            EXPECT_TRUE(w.dialogs.MessageTexts().front().startsWith("Ошибка -1, "));
            w.dialogs.Clear();
            w.Next();
        }
        EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Отчет успешно распечатан"});
        // Exactly one build call, even across the retry, shows that the report was recognised as
        // printed and not built again.
        EXPECT_EQ(test.CalledMethods().count("FNBuildCalculationStateReport"), 1);
        EXPECT_EQ(Device()->FN().Documents().last().Type, emulator::FNDoc::CalculationState);
        // Clears the scripted results, lost answers and call log, so the next iteration starts
        // clean.
        test.Reset();
    }
}

TEST_F(OtherWorkFlowTest, TheArchiveCloseWritesTheCashierAndClosesOnceOnTheStepForward)
{
    Registered();
    Wizard::OFDTicketDelay(2, 0);
    w.Choose(TRoad::CloseFN);
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeCloseFN>());
    w.Next();
    ASSERT_TRUE(w.Shows<TfmBeforeCloseFN>());
    // An empty cashier is refused on this page before anything is written.
    w.Next();
    EXPECT_EQ(w.dialogs.MessageTexts().last(), "Введите имя и должность кассира");
    EXPECT_TRUE(w.Shows<TfmBeforeCloseFN>());

    auto& test = TEmulatorTestInterface::Instance();
    test.EnableCallLog(true);
    Edit("edtCashier")->setText("Старший кассир Иванов");
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCloseFN>());
    auto* status = w.Child<QLabel>("lblStatus");
    EXPECT_EQ(status->text(), "Архив ФН успешно закрыт ");
    EXPECT_FALSE(w.Child<QPushButton>("btnSaveZ8")->isVisible()); // not in customer mode
    EXPECT_EQ(Device()->FN().LifeState, emulator::FNPhase::PostFiscal);
    // The typed cashier is written to the device's table as part of the step that closes the
    // archive.
    EXPECT_EQ(Device()->Tables().Str(2, 30, 2), "Старший кассир Иванов");
    EXPECT_EQ(test.CalledMethods().count("FNCloseFiscalMode"), 1);

    // No way back to the step that closed it.
    EXPECT_FALSE(w.Button("btnPrev")->isEnabled());
    // Calls the controller's Prev directly, the way a page could, past the disabled button. It
    // must leave the page shown and close nothing.
    wizard::Controller().Prev(); // as a page would, past the disabled button
    EXPECT_TRUE(w.Shows<TfmCloseFN>());
    EXPECT_EQ(test.CalledMethods().count("FNCloseFiscalMode"), 1);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
}

TEST_F(OtherWorkFlowTest, ACashierLongerThanTheDeviceHoldsIsRefusedBeforeTheArchiveIsClosed)
{
    Registered();
    Wizard::OFDTicketDelay(2, 0);
    w.Choose(TRoad::CloseFN);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmBeforeCloseFN>());
    const QString before = Device()->Tables().Str(2, 30, 2);
    // 22 Cyrillic letters, one more than the 21 the refusal names. The limit counts characters.
    Edit("edtCashier")->setText(QString(22, QChar(0x0418)));
    w.Next();
    EXPECT_TRUE(w.Shows<TfmBeforeCloseFN>());
    EXPECT_EQ(w.dialogs.MessageTexts().last(), "Поле \"Имя и должность кассира\": не более 21 символов");
    // Neither the cashier field nor the storage state changes, so the length check runs before
    // anything is written to the device.
    EXPECT_EQ(Device()->Tables().Str(2, 30, 2), before);
    EXPECT_EQ(Device()->FN().LifeState, emulator::FNPhase::Fiscal);
}

TEST_F(OtherWorkFlowTest, TheOFDLinkWorkWritesTheServerAndPortItAskedFor)
{
    // Both the server and the port that were typed must land in the device's table.
    ToNetTypePage("new-ofd.example.com", "9999");
    EXPECT_EQ(Device()->Tables().Str(19, 1, 1), "new-ofd.example.com");
    EXPECT_EQ(Device()->Tables().Int(19, 1, 2), 9999);
}

// What the address and port edits of the network pages take, and that a refused step leaves the
// device as it was.
TEST_F(OtherWorkFlowTest, NetworkSettingsAreCheckedBeforeTheFirstWrite)
{
    ToNetTypePage();
    w.Choose(TRoad::OFDLinkRNDIS);
    ASSERT_TRUE(w.Shows<TfmRNDISParams>());
    // A digit the address cannot take is not dropped unseen.
    Edit("ipMask")->clear();
    // keyClicks sends real key events, so any filter on keystrokes acts as it would on typing. The
    // out-of-range octet must still appear in the edit.
    QTest::keyClicks(Edit("ipMask"), "300.1.1.1");
    EXPECT_EQ(Edit("ipMask")->text(), "300.1.1.1");
    // Each case breaks exactly one field and names the single refusal expected, covering a short
    // address, an octet above 255, five octets, an empty DNS, a mask that is not contiguous, and
    // ports that are empty or above 65535.
    const struct {
        const char* edit;
        const char* text;
        const char* refusal;
    } cases[] = {
        {"ipStatic", "10.0",
            "Поле \"IP адрес\": \"10.0\" не является IP адресом (четыре числа от 0 до 255 через точку)"},
        {"ipMask", "300.1.1.1",
            "Поле \"Маска\": \"300.1.1.1\" не является IP адресом (четыре числа от 0 до 255 через точку)"},
        {"ipGateway", "1.2.3.4.5",
            "Поле \"Шлюз\": \"1.2.3.4.5\" не является IP адресом (четыре числа от 0 до 255 через точку)"},
        {"ipDNS", "", "Поле \"DNS\": \"\" не является IP адресом (четыре числа от 0 до 255 через точку)"},
        {"ipMask", "255.0.255.0", "Поле \"Маска\": \"255.0.255.0\" не является маской сети"},
        {"edtTCPPort", "", "Поле \"Порт\": допустимы числа от 1 до 65535"},
        {"edtTCPPort", "65536", "Поле \"Порт\": допустимы числа от 1 до 65535"},
    };
    const emulator::TDeviceTables& tables = Device()->Tables();
    // Four device fields are snapshotted before any attempt. Each refused step must leave all four
    // unchanged.
    const qint64 before[] = {tables.Int(16, 1, 1), tables.Int(16, 1, 3), tables.Int(21, 1, 4), tables.Int(21, 1, 9)};
    const std::pair<const char*, const char*> valid[] = {{"ipStatic", "10.0.0.5"}, {"ipMask", "255.255.255.0"},
        {"ipGateway", "10.0.0.1"}, {"ipDNS", "8.8.8.8"}, {"edtTCPPort", "7778"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // All edits are reset to valid values first, so only the case's field can cause the
        // refusal.
        for (const auto& [name, text] : valid)
            Edit(name)->setText(text);
        Edit(c.edit)->setText(c.text);
        w.dialogs.Clear();
        w.Next();
        EXPECT_TRUE(w.Shows<TfmRNDISParams>());
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{QString::fromUtf8(c.refusal)});
        const qint64 now[] = {tables.Int(16, 1, 1), tables.Int(16, 1, 3), tables.Int(21, 1, 4), tables.Int(21, 1, 9)};
        EXPECT_TRUE(std::equal(std::begin(now), std::end(now), std::begin(before)));
    }
}

TEST_F(OtherWorkFlowTest, EthernetSetUpWritesTheAddressesChecksTheLinkAndTheExchange)
{
    ToNetTypePage();
    w.Choose(TRoad::OFDLinkEthernet);
    ASSERT_TRUE(w.Shows<TfmEthernetParams>());
    // DHCP is on by default, and the static address edit is disabled while it is on.
    EXPECT_TRUE(w.Child<QCheckBox>("chkDHCP")->isChecked());
    EXPECT_FALSE(Edit("ipStatic")->isEnabled());
    EXPECT_EQ(Edit("ipDNS")->text(), "8.8.8.8");
    Static("127.0.0.1", "1.1.1.2");
    EXPECT_TRUE(Edit("ipStatic")->isEnabled());
    w.Next();
    EXPECT_EQ(w.dialogs.MessageTexts().last(),
        "Настройки Ethernet успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\"");
    const emulator::TDeviceTables& tables = Device()->Tables();
    EXPECT_EQ(tables.Int(16, 1, 1), 1);
    EXPECT_EQ(QStringList({QString::number(tables.Int(16, 1, 3)), QString::number(tables.Int(16, 1, 6))}),
        QStringList({"127", "1"}));
    // An edited DNS server is kept.
    EXPECT_EQ(QStringList({QString::number(tables.Int(16, 1, 15)), QString::number(tables.Int(16, 1, 18))}),
        QStringList({"1", "2"}));
    EXPECT_EQ(Controller().IP, "127.0.0.1");
    EXPECT_FALSE(Controller().DHCP);

    ASSERT_TRUE(w.Shows<TfmCheckEthernet>());
    auto* status = w.Child<QLabel>("lblStatus");
    // The link check runs asynchronously, and the Next button is enabled only when it finishes.
    // The wait allows up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Button("btnNext")->isEnabled(); }, 10000));
    EXPECT_EQ(status->text(), "Связь успешно установлена: 127.0.0.1:7778\r\nНажмите \"Далее\"");
    EXPECT_TRUE(w.Button("btnHome")->isEnabled());
    w.Next();
    ASSERT_TRUE(w.Shows<TfmOFDExchangeState>());
    EXPECT_EQ(w.Child<QLabel>("lblInfo")->text(), "Все документы успешно отправлены в ОФД\r\nНажмите \"Далее\"");
    w.Next();
    EXPECT_TRUE(w.Shows<TfmFinalMessage>());
}

TEST_F(OtherWorkFlowTest, BackDuringTheCheckStopsTheTaskBeforeThePageIsLeft)
{
    ToNetTypePage();
    w.Choose(TRoad::OFDLinkEthernet);
    Static("127.0.0.1", "8.8.8.8");
    // A 400 ms delay on each status read keeps the check busy, so the Prev below lands while it
    // runs.
    TEmulatorTestInterface::Instance().SetLatency("GetECRStatus", 400);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCheckEthernet>());
    auto& task = w.Page<TfmCheckEthernet>()->Task();
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.GetStarted(); }, 2000));
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    EXPECT_FALSE(w.Button("btnHome")->isEnabled());
    EXPECT_FALSE(w.Button("btnMenu")->isEnabled());
    w.Prev();
    // Prev returns only after the task has stopped, so the task is already not running here.
    EXPECT_FALSE(task.GetState().IsRunning()); // stopped and waited for
    EXPECT_TRUE(w.Shows<TfmEthernetParams>());
    // Lets a completion that was queued late arrive. It must not disturb the parameters page now
    // shown, and the menu button must end up enabled.
    QTest::qWait(50); // the completion that arrives late leaves the shown page alone
    EXPECT_TRUE(w.Button("btnMenu")->isEnabled());
}

// The window closed while the check reads the device: the worker is stopped and waited for
// before the window goes, and with it the driver.
TEST_F(OtherWorkFlowTest, ClosingTheWindowDuringTheCheckStopsTheTaskFirst)
{
    TCheckLANWorkTask& task = ToARunningCheck();
    w.form->close();
    EXPECT_FALSE(task.GetState().IsRunning()); // stopped and waited for
    EXPECT_FALSE(task.GetState().Succeeded());
    const auto log = TEmulatorTestInterface::Instance().CallLog();
    // A status read with the check's 10000 ms connection timeout would mean the check had
    // connected before the stop. None may appear in the log.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const auto& call) {
        return call.Method == "GetECRStatus" && call.Property("TCPConnectionTimeout").toInt() == 10000;
    })) << "the stop came before the check's connection";
    // The window is destroyed only after the checks, since the task is referenced through it.
    w.form.reset();
}

// Destroyed without a close, in the middle of a table read: the pages stop their workers before
// the driver goes (a driver freed under the worker's call shows in a sanitized build).
TEST_F(OtherWorkFlowTest, DestroyingTheWindowDuringTheCheckStopsTheTaskBeforeTheDriverGoes)
{
    ToARunningCheck();
    // The window is destroyed without a close while a table read is delayed. Any problem shows up
    // as a crash or a sanitizer report, so there is no assertion.
    w.form.reset();
}

TEST_F(OtherWorkFlowTest, TheWiFiPageWritesItsTableAndGoesOnToTheExchangeCheck)
{
    ToNetTypePage();
    w.Choose(TRoad::OFDLinkWiFi);
    ASSERT_TRUE(w.Shows<TfmWiFiParams>());
    Edit("edtWiFiSSID")->setText("shop");
    Edit("edtWiFiPass")->setText("secret");
    // Turns DHCP off, as on the Ethernet page, so the static address edits can be filled.
    w.Child<QCheckBox>("chkDHCP")->click();
    // A static address is typed where DHCP is off.
    ASSERT_TRUE(Edit("ipStatic")->isVisible());
    EXPECT_TRUE(Edit("ipStatic")->isEnabled());
    const std::pair<const char*, const char*> addresses[]
        = {{"ipStatic", "192.168.5.20"}, {"ipMask", "255.255.0.0"}, {"ipGateway", "192.168.5.1"}, {"ipDNS", "8.8.4.4"}};
    for (const auto& [name, text] : addresses)
        Edit(name)->setText(text);
    // The device is still busy a while as the next page reads the storage's exchange.
    TEmulatorTestInterface::Instance().ScriptResults("FNGetInfoExchangeStatus", "80, 75");
    w.Next();
    const emulator::TDeviceTables& tables = Device()->Tables();
    EXPECT_EQ(tables.Str(21, 1, 7), "shop");
    EXPECT_EQ(tables.Int(21, 1, 6), 1);
    EXPECT_EQ(tables.Int(22, 1, 1), 1);
    EXPECT_EQ(QStringList({tables.Str(22, 1, 2), tables.Str(22, 1, 3), tables.Str(22, 1, 4), tables.Str(22, 1, 5)}),
        QStringList({"192.168.5.20", "255.255.0.0", "192.168.5.1", "8.8.4.4"}));
    EXPECT_TRUE(w.Shows<TfmOFDExchangeState>());
    EXPECT_EQ(w.Child<QLabel>("lblInfo")->text(), "Все документы успешно отправлены в ОФД\r\nНажмите \"Далее\"")
        << w.dialogs.MessageTexts().join('|').toStdString();
}

TEST_F(OtherWorkFlowTest, InCustomerModeTheArchiveCloseOffersTheCustomerReport)
{
    ToCashierInCustomerMode();
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCloseFN>());
    auto* save = w.Child<QPushButton>("btnSaveZ8");
    ASSERT_TRUE(save->isVisible()) << w.dialogs.MessageTexts().join('|').toStdString();
    Edit("edtZ8FactoryCode")->setText("F7");
    QTemporaryDir dir;
    w.dialogs.AnswerFile(dir.filePath("close.txt"));
    save->click();
    const QString serial = Device()->SerialNumber();
    // The file name is the current date, 03, the factory code and the serial. For example, on 16
    // December 2026 with serial S it is 20261216_03_F7_S.txt.
    EXPECT_EQ(w.dialogs.Last().File.FileName, QDate::currentDate().toString("yyyyMMdd") + "_03_F7_" + serial + ".txt");
    QFile file(dir.filePath("close.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is decoded from CP1251 and split on CRLF with empty lines dropped, which must leave
    // exactly 17 lines.
    const QStringList lines = DecodeCP1251(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 17);
    const emulator::TFNDocument& closing = Device()->FN().Documents().last();
    EXPECT_EQ(closing.Type, emulator::FNDoc::CloseFiscalMode);
    EXPECT_EQ(lines[0], "Отчёт о закрытии архива");
    EXPECT_EQ(lines[2], "Тип документа: 3");
    EXPECT_EQ(lines[3], "наименование пользователя: ООО Ромашка");
    EXPECT_EQ(lines[8], "зав. номер ККТ: " + serial);
    // The cashier line holds the registered cashier, not the one typed for the close.
    EXPECT_EQ(lines[11], "кассир: Петров"); // the registered one
    EXPECT_EQ(lines[15], "порядковый номер ФД: " + QString::number(closing.Number));
    EXPECT_EQ(lines[16], "ФП документа: " + QString::number(closing.FiscalSign));
}

// The link drops after the device closed the archive: the page tells the closing done, with the
// lost answer, and offers the customer report of the closing document.
TEST_F(OtherWorkFlowTest, AnArchiveClosedWhoseAnswerIsLostIsShownClosed)
{
    ToCashierInCustomerMode();
    auto& test = TEmulatorTestInterface::Instance();
    test.EnableCallLog(true);
    // The device closes the archive, but the driver gets -1 instead of the answer.
    test.LoseAnswer("FNCloseFiscalMode", -1);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCloseFN>());
    const QString status = w.Child<QLabel>("lblStatus")->text();
    EXPECT_TRUE(status.startsWith("Архив ФН успешно закрыт \r\nОтвет ККТ на закрытие архива потерян (-1, "))
        << status.toStdString();
    // The storage has left the fiscal phase even though the answer was lost.
    EXPECT_NE(Device()->FN().LifeState, emulator::FNPhase::Fiscal);
    EXPECT_EQ(test.CalledMethods().count("FNCloseFiscalMode"), 1);
    EXPECT_TRUE(w.Child<QPushButton>("btnSaveZ8")->isVisible());

    QTemporaryDir dir;
    w.dialogs.AnswerFile(dir.filePath("close.txt"));
    w.Child<QPushButton>("btnSaveZ8")->click();
    QFile file(dir.filePath("close.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = DecodeCP1251(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The customer report is still built from the closing document found in the storage.
    ASSERT_EQ(lines.size(), 17);
    const emulator::TFNDocument& closing = Device()->FN().Documents().last();
    EXPECT_EQ(lines[15], "порядковый номер ФД: " + QString::number(closing.Number));
    EXPECT_EQ(lines[16], "ФП документа: " + QString::number(closing.FiscalSign));
}

// The answer to the closing is lost and the storage is not read at once after it: busy once, or
// the link still down, when the next closing from the work-type list finds the archive closed.
TEST_F(OtherWorkFlowTest, AnArchiveClosedWhoseStorageIsReadLateIsShownClosed)
{
    auto& test = TEmulatorTestInterface::Instance();
    for (const bool linkDown : {false, true}) {
        SCOPED_TRACE(linkDown ? "link down" : "busy once");
        TEmulatorTestInterface::ResetDevices();
        ToCashierInCustomerMode();
        test.EnableCallLog(true);
        test.ClearCallLog();
        test.LoseAnswer("FNCloseFiscalMode", -1);
        // The status reads: the one before the closing, the one after the loss (and, busy, the one of
        // the customer report while the closing report prints).
        test.ScriptResults("FNGetStatus", linkDown ? "0, -1" : "0, 80, 0, 80");
        w.Next();
        ASSERT_TRUE(w.Shows<TfmCloseFN>());
        auto* status = w.Child<QLabel>("lblStatus");
        // With the link down, the first attempt reports an error. Going back through the work-type
        // list and the close path must find the archive already closed, without a second close
        // call.
        if (linkDown) {
            EXPECT_TRUE(status->text().startsWith("Ошибка при закрытии архива ФН: -1, "))
                << status->text().toStdString();
            w.Next();
            w.Choose(TRoad::CloseFN);
            ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeCloseFN>());
            w.Next();
            ASSERT_TRUE(w.Shows<TfmBeforeCloseFN>());
            w.Next();
            ASSERT_TRUE(w.Shows<TfmCloseFN>()) << w.dialogs.MessageTexts().join('|').toStdString();
        }
        // In both cases the page ends up showing the archive closed with the lost answer, after
        // exactly one close call.
        EXPECT_TRUE(status->text().startsWith("Архив ФН успешно закрыт \r\nОтвет ККТ на закрытие архива потерян (-1, "))
            << status->text().toStdString();
        EXPECT_EQ(test.CalledMethods().count("FNCloseFiscalMode"), 1);
        EXPECT_TRUE(w.Child<QPushButton>("btnSaveZ8")->isVisible());
        w.Next();
        ASSERT_TRUE(w.Shows<TfmSelectWorkType>());
    }
}

// A closing the device refused is shown as refused.
TEST_F(OtherWorkFlowTest, AnArchiveCloseTheDeviceRefusedIsShownAsAnError)
{
    ToCashierInCustomerMode();
    // The close call itself returns -1, so the storage stays fiscal and no customer report is
    // offered.
    TEmulatorTestInterface::Instance().ScriptResults("FNCloseFiscalMode", "-1");
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCloseFN>());
    EXPECT_TRUE(w.Child<QLabel>("lblStatus")->text().startsWith("Ошибка при закрытии архива ФН: -1, "));
    EXPECT_EQ(Device()->FN().LifeState, emulator::FNPhase::Fiscal);
    EXPECT_FALSE(w.Child<QPushButton>("btnSaveZ8")->isVisible());
}

// The archive is closed; reading the customer data fails: the page says so and reads again.
TEST_F(OtherWorkFlowTest, AFailureAfterTheArchiveCloseShowsOnTheClosePageAndNeverClosesAgain)
{
    ToCashierInCustomerMode();
    auto& test = TEmulatorTestInterface::Instance();
    test.EnableCallLog(true);
    // Only the lookup of the closing document fails, after the close has succeeded. The failure
    // shows on the page, not in a dialog.
    test.ScriptResults("FNFindDocument", "-1");
    w.dialogs.Clear();
    w.Next();
    ASSERT_TRUE(w.Shows<TfmCloseFN>());
    EXPECT_TRUE(w.dialogs.Log().empty()) << w.dialogs.MessageTexts().join('|').toStdString();
    EXPECT_EQ(w.Child<QLabel>("lblStatus")->text(), "Архив ФН успешно закрыт ");
    auto* failure = w.Child<QLabel>("lblFailure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith("Не удалось прочитать данные закрытия архива: Ошибка -1, "))
        << failure->text().toStdString();
    auto* save = w.Child<QPushButton>("btnSaveZ8");
    EXPECT_FALSE(save->isVisible());
    // Back stays disabled even after the failure, because the archive is already closed.
    EXPECT_FALSE(w.Button("btnPrev")->isEnabled());

    // The single scripted failure was used by the first read, so reading again succeeds and
    // reveals the save button, with still only one close call.
    w.Button("btnReadAgain")->click();
    EXPECT_FALSE(failure->isVisible());
    EXPECT_TRUE(save->isVisible());
    EXPECT_EQ(test.CalledMethods().count("FNCloseFiscalMode"), 1);
}

TEST_F(OtherWorkFlowTest, RNDISSetUpAlwaysWritesAStaticAddressAndChecksIt)
{
    ToNetTypePage();
    w.Choose(TRoad::OFDLinkRNDIS);
    ASSERT_TRUE(w.Shows<wizard::TfmRNDISParams>());
    EXPECT_TRUE(Controller().IsRNDIS);
    // The RNDIS page has no DHCP check box, so a static address is always written.
    EXPECT_FALSE(w.Page<wizard::TfmRNDISParams>()->findChild<QCheckBox*>("chkDHCP"));
    Edit("ipStatic")->setText("127.0.0.1");
    Edit("edtTCPPort")->setText("7778");
    w.Next();
    const emulator::TDeviceTables& tables = Device()->Tables();
    EXPECT_EQ(tables.Int(16, 1, 1), 1);
    EXPECT_EQ(tables.Int(21, 1, 9), 1);
    EXPECT_EQ(Controller().IP, "127.0.0.1");
    EXPECT_EQ(Controller().TCPPort, 7778);
    ASSERT_TRUE(w.Shows<wizard::TfmCheckRNDIS>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Button("btnNext")->isEnabled(); }, 10000));
    EXPECT_EQ(w.Child<QLabel>("lblStatus")->text(), "Связь успешно установлена: 127.0.0.1:7778\r\nНажмите \"Далее\"");
    w.Next();
    EXPECT_TRUE(w.Shows<TfmOFDExchangeState>());
}

} // namespace
