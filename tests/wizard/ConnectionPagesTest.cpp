/*
 * Drives the wizard's opening pages through the real window against the emulated driver: the
 * device page's driver-version check, the port-type page's password and connection choice, and the
 * TCP page's device discovery and connection check. Devices are discovered by sending UDP
 * announcements from Announcer.h to the port the TCP page's search object has bound, and the page
 * lists them. The global driver, the Controller() and the emulator's singleton test interface
 * outlive each Wizard, so tests read their results there. Tests that change emulator state undo it
 * themselves, through ClearCreationFailure or Reset.
 */
#include "Announcer.h"
#include "WizardFixture.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/fmuMain.h"
#include "wizard/steps/fmuSearchDevice.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuTCPParams.h"
#include "wizard/untController.h"

#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"
#include "emulator/commands/EmulatorTestInterface.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Gives a view over the wizard's global driver with its connection and settings members, so tests
// can read what the pages wrote, such as the passwords and the connection type.
auto Driver()
{
    return driver::TZelvikView<driver::TConnectionMembers, driver::TSettingsMembers>(wizard::GlobalDriver());
}
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// The cases sit on both sides of 4.13.0.594. Version 4.12.9.9999 still warns because its second
// part, 12, is below 13, so the large build number never counts.
TEST(ConnectDevicePageTest, WarnsOfADriverOlderThanTheOldestSupported)
{
    const struct {
        std::array<int, 4> version;
        bool warns;
    } cases[] = {
        {{4, 13, 0, 593}, true},
        {{4, 13, 0, 594}, false},
        {{4, 14, 0, 0}, false},
        {{4, 12, 9, 9999}, true},
        {{5, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.version));
        // Each case builds a fresh Wizard with its own version, so no page state carries over from
        // the previous case.
        Wizard w(c.version);
        QLabel* info = w.Child<QLabel>("lblInfo");
        ASSERT_TRUE(w.Shows<TfmConnectDevice>());
        EXPECT_EQ(info->isVisible(), c.warns);
        // Next is enabled exactly when no warning is shown, while the menu button stays usable in
        // both cases.
        EXPECT_EQ(w.Button("btnNext")->isEnabled(), !c.warns);
        if (c.warns) {
            EXPECT_EQ(info->text(),
                "Внимание! Установленная версия драйвера ФР меньше минимальной\r\n"
                "Для корректной работы необходима версия не ниже 4.13.0.594");
        }
        EXPECT_TRUE(w.Button("btnMenu")->isEnabled());
    }
}

TEST(ConnectDevicePageTest, WithoutADriverTellsToInstallOneAndGoesNowhere)
{
    // Driver creation is made to fail only while the Wizard is being built. The failure is cleared
    // at once, before any expectation can stop the test, so later tests get a driver again.
    TEmulatorTestInterface::Instance().FailCreation("no driver");
    Wizard w;
    TEmulatorTestInterface::Instance().ClearCreationFailure();
    // The label is looked up on the first page directly rather than through w.Child.
    QLabel* info = w.form->Pages().Items(0)->findChild<QLabel*>("lblInfo");
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->text(),
        "Внимание! Не установлен драйвер ФР\r\nДля корректной работы установите драйвер версии "
        "не ниже 4.13.0.594 и перезапустите приложение");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    EXPECT_FALSE(w.Button("btnMenu")->isEnabled());
    // Without a driver, the warning appears only on the page and no dialog is shown.
    EXPECT_TRUE(w.dialogs.Log().empty());
}

TEST(SelectPortTypePageTest, TakesThePasswordAndLeadsToTheChosenConnection)
{
    Wizard w;
    w.Next();
    ASSERT_TRUE(w.Shows<TfmSelectPortType>());
    auto* password = w.Child<QLineEdit>("edtSysAdminPassword");
    auto* list = w.Child<QListWidget>("listBox");
    // The starting value, 30, is read from the driver.
    EXPECT_EQ(password->text(), "30"); // the driver's
    EXPECT_EQ(list->currentRow(), 0);

    for (const char* wrong : {"", "4a7", "-5"}) {
        password->setText(wrong);
        // The dialog log is cleared before each attempt, so MessageTexts holds only the message
        // for that attempt.
        w.dialogs.Clear();
        w.Next();
        EXPECT_TRUE(w.Shows<TfmSelectPortType>());
        EXPECT_EQ(
            w.dialogs.MessageTexts(), QStringList{"Некорректное значение в поле \"Пароль системного администратора\""});
    }

    password->setText("47");
    w.Next();
    EXPECT_TRUE(w.Shows<TfmSearchDevice>());
    EXPECT_TRUE(Controller().IsComConnection);
    // One valid entry sets both the system administrator password and the working password.
    EXPECT_EQ(int(Driver().SysAdminPassword), 47);
    EXPECT_EQ(int(Driver().Password), 47);

    // Going back keeps the entered password. Row 1 of the list selects TCP, while row 0, the
    // default, selects a COM connection.
    w.Prev();
    ASSERT_TRUE(w.Shows<TfmSelectPortType>());
    EXPECT_EQ(password->text(), "47");
    list->setCurrentRow(1);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmTCPParams>());
    EXPECT_FALSE(Controller().IsComConnection);
}

// Each test starts on the TCP parameters page. The helpers find widgets by object name on the
// current page.
class TCPParamsPageTest : public ::testing::Test {
protected:
    TCPParamsPageTest() { w.ToTCPPage(); }

    TTCPDeviceSearch& Search() { return w.Page<TfmTCPParams>()->Search(); }
    // The announcement goes to the port this page's search actually bound, so it reaches this
    // listener and no other.
    void Send(const QByteArray& datagram) { Announce(Search().BoundPort(), datagram); }
    QTreeWidget* List() { return w.Child<QTreeWidget>("ListView"); }
    QLineEdit* IP() { return w.Child<QLineEdit>("edtIP"); }
    QLineEdit* Port() { return w.Child<QLineEdit>("edtTCPPort"); }
    QLabel* Info() { return w.Page<TfmTCPParams>()->findChild<QLabel*>("lblInfo"); }
    void Check() { w.Button("btnCheckConnection")->click(); }
    // The click is sent to the viewport at the centre of the row, so the page reacts as it would
    // to a user's click rather than to a programmatic change of the current item.
    void ClickRow(int row)
    {
        QTreeWidget* list = List();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    Wizard w;
};

TEST_F(TCPParamsPageTest, ListsAnnouncedDevicesOnceAndAClickFillsTheAddress)
{
    ASSERT_TRUE(w.Shows<TfmTCPParams>());
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    EXPECT_EQ(IP()->text(), "localhost"); // the driver's
    EXPECT_EQ(Port()->text(), "7778");
    EXPECT_TRUE(Search().Active());

    Send(Announcement("0012345678", "127.0.0.1", 7790));
    // This announcement repeats the serial of the first one with another address. The list ends
    // with two rows, so a repeated serial is not listed a second time.
    Send(Announcement("0012345678", "127.0.0.2", 7791));
    Send(Announcement("0099", "10.1.2.3", 7000));
    // The device found after the first joins the list at the end of an interval.
    ASSERT_TRUE(QTest::qWaitFor([this] { return List()->topLevelItemCount() == 2; }));
    EXPECT_EQ(Search().Items().Count(), 2);
    const QTreeWidgetItem* first = List()->topLevelItem(0);
    EXPECT_EQ(QStringList({first->text(0), first->text(1), first->text(2)}),
        QStringList({"0012345678", "127.0.0.1", "7790"}));

    // Row 1 holds the device with serial 0099, because the duplicate announcement was dropped.
    ClickRow(1);
    EXPECT_EQ(IP()->text(), "10.1.2.3");
    EXPECT_EQ(Port()->text(), "7000");
    EXPECT_TRUE(Info()->text().isEmpty()); // a click does not test the connection
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
}

TEST_F(TCPParamsPageTest, ATestedDeviceOpensTheWayToTheWorkTypePage)
{
    auto& test = TEmulatorTestInterface::Instance();
    // The device is announced at port 7778, where the emulator answers, so the check succeeds.
    Send(Announcement("0012345678", "127.0.0.1", 7778));
    ClickRow(0);
    Check();
    EXPECT_TRUE(Info()->text().startsWith("Найдено устройство ")) << Info()->text().toStdString();
    EXPECT_FALSE(Controller().KKTSN.isEmpty());
    EXPECT_TRUE(
        Info()->text().endsWith(", Зав. номер: " + Controller().KKTSN + "\r\nДля продолжения нажмите \"Далее\""));
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    // A successful check leaves the driver disconnected.
    EXPECT_FALSE(Driver().Connected);

    // A port that is no port closes the way, and says which field is wrong.
    for (const char* wrong : {"", "0", "70000"}) {
        Port()->setText(wrong);
        w.dialogs.Clear();
        Check();
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Поле \"Порт\": допустимы числа от 1 до 65535"});
        EXPECT_FALSE(w.Button("btnNext")->isEnabled());
        Port()->setText("7778");
        Check();
    }

    // Another address that does not answer closes the way again.
    Port()->setText("7000");
    Check();
    EXPECT_EQ(Info()->text(), "Нет связи с устройством");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());

    Port()->setText("7778");
    // Call logging starts just before this check, so the first logged call belongs to it. Its
    // recorded properties show the page's settings applied before GetECRStatus: the typed address
    // as ComputerName, UseIPAddress off, the typed port and a 2000 timeout.
    test.EnableCallLog(true);
    Check();
    const auto log = test.CallLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.front().Method, "GetECRStatus");
    EXPECT_EQ(log.front().Property("ConnectionType").toInt(), 6);
    EXPECT_EQ(log.front().Property("ComputerName").toString(), "127.0.0.1");
    EXPECT_FALSE(log.front().Property("UseIPAddress").toBool());
    EXPECT_EQ(log.front().Property("TCPPort").toInt(), 7778);
    EXPECT_EQ(log.front().Property("TCPConnectionTimeout").toInt(), 2000);
    EXPECT_EQ(test.CalledMethods().last(), "Disconnect");

    w.Next();
    EXPECT_EQ(w.Title(), "Выберите тип работы");
    EXPECT_TRUE(w.Shows<TfmSelectWorkType>());
    // Leaving the page stops the announcement listener.
    EXPECT_FALSE(Search().Active());
    EXPECT_EQ(int(Driver().ConnectionType), 6); // the following pages use it
    // Resets the emulator state, including the call log, for the tests that follow.
    test.Reset();
}

// The way on is open only while the page shows what the last test reached.
TEST_F(TCPParamsPageTest, AnAddressChangedAfterTheTestAsksForANewTest)
{
    // After a successful check, any edit of the IP or port disables Next. Typing the old value
    // back does not enable it again, because only a new check does.
    IP()->setText("127.0.0.1");
    Port()->setText("7778");
    Check();
    ASSERT_TRUE(w.Button("btnNext")->isEnabled());
    IP()->setText("127.0.0.2");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    EXPECT_EQ(Info()->text(), "Адрес изменен: проверьте связь с ККТ еще раз");
    IP()->setText("127.0.0.1");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    Check();
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    Port()->setText("7000");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());

    // No address is refused by name, not tried.
    IP()->clear();
    Port()->setText("7778");
    w.dialogs.Clear();
    Check();
    EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Введите значение \"IP адрес\"!"});
    EXPECT_FALSE(Info()->text().startsWith("Найдено устройство"));
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
}

// The device's own answer to a wrong password, and a cashier's password named at the check.
TEST_F(TCPParamsPageTest, APasswordWithoutTheRightsIsNamedAtTheCheck)
{
    // Password 1 is named as a cashier's password. Password 12345 gets the device's error 79, and
    // the size check proves a description follows that prefix.
    const struct {
        const char* password;
        QString info;
    } cases[] = {
        {"1",
            "Пароль 1 - пароль кассира 1, а не системного администратора.\r\n"
            "Вернитесь и введите пароль системного администратора"},
        {"12345", "Ошибка 79, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // Each case goes back to set the password and returns through ChooseTCP, so the new
        // password reaches the driver before the check.
        w.Prev();
        w.Child<QLineEdit>("edtSysAdminPassword")->setText(c.password);
        w.ChooseTCP();
        ASSERT_TRUE(w.Shows<TfmTCPParams>());
        Check();
        EXPECT_TRUE(Info()->text().startsWith(c.info)) << Info()->text().toStdString();
        EXPECT_GT(Info()->text().size(), QString("Ошибка 79, ").size());
        EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    }
}

TEST_F(TCPParamsPageTest, LeavingStopsTheListenerSoTheNextVisitListsTheDevicesAgain)
{
    // The page is left once by Back and once by Home. In both cases a return to the page shows an
    // empty list.
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "back");
        Send(Announcement("0012345678", "127.0.0.1", 7778));
        // No waiting is needed here: a single announcement, given Announce's 50 ms of event
        // processing, is already listed.
        ASSERT_EQ(List()->topLevelItemCount(), 1);
        if (home) {
            w.Button("btnHome")->click();
            EXPECT_TRUE(w.Shows<TfmConnectDevice>());
            w.ToTCPPage();
        } else {
            w.Prev();
            EXPECT_TRUE(w.Shows<TfmSelectPortType>());
            EXPECT_TRUE(w.Button("btnNext")->isEnabled());
            w.ChooseTCP();
        }
        ASSERT_TRUE(w.Shows<TfmTCPParams>());
        EXPECT_EQ(List()->topLevelItemCount(), 0);
    }
    // After the last visit a fresh announcement is listed again, so returning to the page restarts
    // the listener.
    Send(Announcement("0012345678", "127.0.0.1", 7778));
    EXPECT_EQ(List()->topLevelItemCount(), 1);
}

} // namespace
