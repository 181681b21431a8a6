// The server's window: settings applied to the transport with the question before clients are
// dropped, the port and client lists kept current by queued notifications, the controls' rules,
// and the program started with a TCP port serving a remote client.
#include "platform/ObjectLayer.h"
#include "common/LangUtils.h"
#include "common/forms/fmuAbout.h"
#include "common/forms/untTranslate.h"
#include "common/VersionInfo.h"
#include "platform/PrivilegedPorts.h"
#include "platform/Registry.h"
#include "server/oleMain.h"
#include "server/tray/fmuMain.h"
#include "server/untDcom.h"
#include "common/DataBlockClient.h"
#include "desktop/DesktopProgram.h"
#include "tests/fixtures/ScriptedDialogs.h"
#include "tests/fixtures/ToggleWays.h"
#include "tests/fixtures/WidgetFit.h"
#include "tests/server/ServerTestSupport.h"
#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <functional>
#include <string>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTcpServer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using datablock::DataBlockClient;
using hubrik::TfmMain;
using namespace server;
using namespace servertest;

namespace {

// Runs the window's queued work until the condition holds; false after timeoutMs.
bool ProcessUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    // WaitUntil calls this check repeatedly until it holds or timeoutMs passes. Events are
    // processed before every check so that queued notifications from the server reach the window;
    // without that the lists would never change while the test waits.
    return WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        timeoutMs);
}

// Returns one text per column of a top-level row. The list is empty when the row does not exist,
// so comparing it with an expected row fails instead of dereferencing null.
QStringList RowTexts(QTreeWidget* list, int row)
{
    QStringList texts;
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        for (int i = 0; i < list->columnCount(); ++i)
            texts.append(item->text(i));
    return texts;
}

// The width the list's delegate needs for the widest value of a column.
int NeededWidth(QTreeWidget* list, int column)
{
    // The option is built from the list's viewport, font and metrics so that the delegate measures
    // each value as the list draws it.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    // HasDisplay makes the delegate count the text in its size hint; the loop then keeps the
    // widest row. An empty list gives 0.
    option.features = QStyleOptionViewItem::HasDisplay;
    int width = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QModelIndex index = list->model()->index(row, column);
        option.text = index.data().toString();
        width = std::max(width, list->itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed text replace the field instead of being inserted
    // at the cursor. keyClicks sends real key events, so validators and the window's change
    // handlers run as they do for a user.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class TrayWindowTest : public ServerTest {
protected:
    // The stored server settings are deleted before each test so that every window starts from
    // defaults and not from what an earlier test applied. The simulator is mapped to kCom, the
    // port that the tests below lock, open and send to.
    void SetUp() override
    {
        ServerTest::SetUp();
        platform::TRegistry().DeleteKey(ServerParamsKey);
        device.MapTo(kCom);
    }
    void TearDown() override
    {
        // The settings are deleted again before the base teardown so that a test's Apply does not
        // carry into the next test.
        platform::TRegistry().DeleteKey(ServerParamsKey);
        ServerTest::TearDown();
    }

    // Records each message box the window shows (Log, Last) and answers it with whatever
    // AnswerMessage set, so Apply's questions and errors can be checked without a user.
    ScriptedDialogs dialogs;
    TDcomFactory factory;
    fixtures::DeviceSimulator device;
};

TEST_F(TrayWindowTest, WithoutATrayTheWindowShowsTheCommandLineSettings)
{
    const int port = FreePort();
    // /t sets the TCP port and turns TCP on, /a ticks auto-unlock and /p30 sets the timeout to 30;
    // the asserts below read each of these back from the controls.
    TfmMain form({QStringLiteral("/t%1").arg(port), QStringLiteral("/a"), QStringLiteral("/p30")});
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Hubrik ") + GetFileVersionInfoStr()));
    // The window is visible exactly when no tray icon is shown, so one of the two is always on
    // screen.
    EXPECT_NE(form.TrayShown(), form.isVisible()) << "shown exactly when there is no tray";
    EXPECT_TRUE(form.chbTCPEnabled->isChecked());
    EXPECT_EQ(form.edtTCPPort->text(), QString::number(port));
    EXPECT_EQ(form.udTimeout->value(), 30);
    EXPECT_TRUE(form.chbAutoUnlock->isChecked());
    // Settings taken from the command line are not a user change, so Apply starts disabled.
    EXPECT_FALSE(form.btnApply->isEnabled());
    EXPECT_TRUE(form.Server().Listening());
    EXPECT_EQ(DataBlockClient(port).Ping().Status, 0);
    EXPECT_FALSE(platform::TRegistry().KeyExists(ServerParamsKey)) << "the command line never reaches the store";
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(TrayWindowTest, TheWindowAndTheTrayShowTheServersOwnIcon)
{
    TfmMain form({});
    // The icons are compared as 32-pixel images, and then by the set of sizes each offers, so the
    // same picture at a different size set would still fail.
    const QImage own = ProgramIcon(ServerProgram).pixmap(32).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(form.windowIcon().pixmap(32).toImage(), own);
    EXPECT_EQ(form.TrayIcon().pixmap(32).toImage(), own);
    EXPECT_EQ(form.windowIcon().availableSizes(), ProgramIcon(ServerProgram).availableSizes());
}

TEST_F(TrayWindowTest, ChangingThePortWithClientsAsksFirst)
{
    const int port = FreePort();
    TfmMain form({QStringLiteral("/t%1").arg(port)});
    DataBlockClient client(port);
    // Creating an object over TCP makes this client count as connected, which is what makes a port
    // change ask before dropping it.
    const quint32 handle = client.Create(CLSID_Hubrik).Handle;
    ASSERT_GE(handle, 1u);

    // Apply with nothing changed asks nothing and leaves the client connected.
    form.btnApply->click();
    EXPECT_TRUE(dialogs.Log().empty()) << "Apply without changes";
    EXPECT_EQ(client.Ping().Status, 0);

    const int other = FreePort();
    TypeInto(form.edtTCPPort, QString::number(other));
    EXPECT_TRUE(form.btnApply->isEnabled());
    // Answering No leaves everything as it was: the transport still listens on the old port, the
    // parameters keep it, and the client's object still answers.
    dialogs.AnswerMessage(QMessageBox::No);
    form.btnApply->click();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(
        dialogs.Last().Text, QStringLiteral("К серверу подключены клиенты и они будут отключены.\r\nВы уверены ?"));
    EXPECT_EQ(dialogs.Last().Caption, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.Last().Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(form.Server().Server()->Port(), port);
    EXPECT_EQ(GetServerParams().TCPPort, port);
    EXPECT_EQ(client.Invoke(handle, DISPID_ResultCode, DataBlockClient::PropertyGet).Status, 0);

    // Answering Yes drops the client, moves the transport to the new port and stores both the port
    // and TCPEnabled=1.
    dialogs.AnswerMessage(QMessageBox::Yes);
    form.btnApply->click();
    EXPECT_TRUE(client.WaitClosed(5000));
    EXPECT_FALSE(form.btnApply->isEnabled());
    EXPECT_EQ(DataBlockClient(other).Ping().Status, 0);
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(ServerParamsKey));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TCPPort")), other);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TCPEnabled")), 1);
}

TEST_F(TrayWindowTest, FailedApplyShowsTheErrorAndTheTransportAsItIs)
{
    // Without /t TCP starts off, so each case below first ticks the box.
    TfmMain form({QStringLiteral("/a")});
    QTcpServer occupant;
    // Port 0 lets the system pick a free port, which the occupant then holds so that binding to it
    // fails.
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    struct Case {
        QString port;
        const char* message; // contained in the error shown
        // Whether the box stays ticked after the failure: a bad number keeps it ticked, while a
        // failed bind unticks it.
        bool checkedAfter;
        int portAfter; // a text that is no number changes nothing
    } cases[] = {
        {QStringLiteral("abc"), "'abc' is not a valid integer value", true, 211},
        {QString::number(occupant.serverPort()), "'bind'", false, occupant.serverPort()},
    };
    for (const Case& c : cases) {
        dialogs.Clear();
        // The previous case ended with setChecked(false), so this click always ticks the box.
        form.chbTCPEnabled->click();
        ASSERT_TRUE(form.chbTCPEnabled->isChecked());
        TypeInto(form.edtTCPPort, c.port);
        form.btnApply->click();
        ASSERT_EQ(dialogs.Log().size(), 1u) << c.message;
        EXPECT_TRUE(dialogs.Last().Text.contains(QLatin1String(c.message))) << dialogs.Last().Text.toStdString();
        EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Critical);
        EXPECT_EQ(form.chbTCPEnabled->isChecked(), c.checkedAfter) << c.message;
        EXPECT_FALSE(form.Server().Listening()) << c.message;
        EXPECT_FALSE(GetServerParams().TCPEnabled) << c.message;
        // For "abc" the port stays at 211, the value in force before. For the occupied port the
        // new number is kept but TCP is recorded as off.
        EXPECT_EQ(GetServerParams().TCPPort, c.portAfter) << c.message;
        // Resetting the box without a click lets the next case tick it with a click again.
        form.chbTCPEnabled->setChecked(false);
    }
}

// A save that fails is shown with the file it could not write, and "Применить" stays enabled
// for the settings that the next start would not have; "OK" then leaves the window shown. Root
// writes into any folder, so a file stands where the settings folder should be.
TEST_F(TrayWindowTest, FailedSaveIsShownWithItsFileAndApplyStaysEnabled)
{
    // The settings folder is moved aside and an ordinary file is created under its name, so
    // writing the settings file fails even for a user who may write anywhere.
    const QString file = platform::TRegistry::FileNameOfKey(ServerParamsKey);
    const QString folder = QFileInfo(file).absolutePath();
    const QString kept = folder + QStringLiteral(".kept");
    QDir().mkpath(folder);
    ASSERT_TRUE(QDir().rename(folder, kept));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        // The window lives in its own block so that it is destroyed before the folder is restored
        // below.
        TfmMain form({QStringLiteral("/a")});
        form.chbAutoCancel->click();
        ASSERT_TRUE(form.btnApply->isEnabled());
        form.btnApply->click();
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_TRUE(dialogs.Last().Text.startsWith(GetRes("Настройки не сохранены")))
            << dialogs.Last().Text.toStdString();
        EXPECT_TRUE(dialogs.Last().Text.contains(file)) << dialogs.Last().Text.toStdString();
        EXPECT_TRUE(form.btnApply->isEnabled());
        // A failed save still applies the setting to the running server; only the stored copy is
        // missing.
        EXPECT_TRUE(GetServerParams().AutoRecCancel) << "in force for this run";
        form.ShowWindow();
        // OK tries the save again, shows the same error a second time, and does not hide the
        // window.
        form.btnOK->click();
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_TRUE(dialogs.Last().Text.startsWith(GetRes("Настройки не сохранены")));
        EXPECT_TRUE(form.isVisible()) << "OK hid the window after the error";
    }
    // The blocking file is removed and the real folder moved back, so later tests write to the
    // usual place.
    QFile::remove(folder);
    EXPECT_TRUE(QDir().rename(kept, folder));
}

// Why no client can connect is said beside the setting: the transport off, or a port this user
// may not open.
TEST_F(TrayWindowTest, TheHintSaysWhyClientsCannotConnect)
{
    TfmMain form({});
    form.show();
    const QString off = QStringLiteral("TCP выключен: клиенты других компьютеров не подключатся.");
    // The privileged-port hint names the first port this user may open; the number comes from the
    // platform, not from a constant.
    const QString privileged = QStringLiteral("Порт ниже %1 может открыть только администратор: выберите порт от %1.")
                                   .arg(platform::FirstUnprivilegedPort());
    EXPECT_FALSE(form.chbTCPEnabled->isChecked()) << "the transport starts off";
    EXPECT_EQ(form.lblTCPHint->text(), off);
    EXPECT_TRUE(form.lblTCPHint->isVisible());

    form.chbTCPEnabled->click();
    struct Case {
        QString port;
        QString hint;
    } cases[] = {
        {QStringLiteral("211"), platform::MayListenOn(211) ? QString() : privileged},
        {QStringLiteral("2211"), QString()},
        {QStringLiteral("abc"), QString()},
    };
    for (const Case& c : cases) {
        TypeInto(form.edtTCPPort, c.port);
        EXPECT_EQ(form.lblTCPHint->text(), c.hint) << c.port.toStdString();
        EXPECT_EQ(form.lblTCPHint->isVisible(), !c.hint.isEmpty()) << c.port.toStdString();
    }
    // Unticking the box brings back the "off" hint, whatever port was typed.
    form.chbTCPEnabled->click();
    EXPECT_EQ(form.lblTCPHint->text(), off);
}

TEST_F(TrayWindowTest, ControlsCarryTheirNamesAndTexts)
{
    TfmMain form({});
    const std::pair<const char*, const char*> texts[] = {
        {"chbTCPEnabled", "Использовать TCP"},
        {"lblTCPPort", "Порт TCP:"},
        {"lblTimeout", "Таймаут блокировки COM порта, c:"},
        {"chbAutoUnlock", "Разблокировать порт при таймауте"},
        {"chbAutoCancel", "Отменить чек при таймауте"},
        {"btnUnlockPort", "Разблокировать порт"},
        {"btnOK", "OK"},
        {"btnCancel", "Отмена"},
        {"btnApply", "Применить"},
    };
    for (const auto& [name, text] : texts) {
        QWidget* control = form.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        // A control that is not a label is read as a button; every name in the table is one or the
        // other.
        const QString shown = qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text()
                                                             : qobject_cast<QAbstractButton*>(control)->text();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
    }
    // These labels have no fixed name, so they are found by their text among all the window's
    // labels.
    for (const char* label : {"Подключение", "COM порт", "Количество клиентов:"}) {
        const auto labels = form.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
            return l->text() == QString::fromUtf8(label);
        })) << label;
    }
    const std::pair<QWidget*, const char*> tabs[]
        = {{form.tsCommon, "Параметры"}, {form.tsPorts, "Порты"}, {form.tsClients, "Клиенты"}};
    // The tabs are checked by position, so this also fixes their order.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.PageControl->widget(i), tabs[i].first) << i;
        EXPECT_EQ(form.PageControl->tabText(i), QString::fromUtf8(tabs[i].second)) << i;
    }
    const auto headers = [](QTreeWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->columnCount(); ++i)
            texts.append(list->headerItem()->text(i));
        return texts;
    };
    EXPECT_EQ(headers(form.lvPorts), (QStringList{"Порт", "Состояние", "Компьютер", "PID", "Приложение"}));
    EXPECT_EQ(headers(form.lvClients), (QStringList{"№", "Компьютер", "PID", "Приложение"}));
    // A screen reader names each list as its tab.
    for (const auto& [list, name] : {std::pair{form.lvPorts, "Порты"}, std::pair{form.lvClients, "Клиенты"}})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QString::fromUtf8(name));
    EXPECT_TRUE(form.edtClientCount->isReadOnly());
    EXPECT_EQ(form.edtTimeout->maxLength(), 5);
    EXPECT_EQ(form.udTimeout->maximum(), 32767);

    // Separators appear as "-", other actions as objectName=text, so both the order and the
    // accelerators are checked.
    QStringList menu;
    for (QAction* action : form.TrayMenu->actions())
        menu.append(action->isSeparator() ? QStringLiteral("-") : action->objectName() + '=' + action->text());
    EXPECT_EQ(menu, (QStringList{"miClose=&Закрыть", "-", "miProperties=&Свойства", "miAbout=О программе..."}));
}

TEST_F(TrayWindowTest, ControlRules)
{
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ServerParamsKey, true));
    // The timeout is stored as 10500 and shown as 10: the stored value is divided down to seconds
    // and the remainder dropped.
    reg.WriteInteger(QStringLiteral("CloseTimeout"), 10500);
    // AutoPortClose=1 loads with auto-unlock ticked, which is what lets the click below untick it.
    reg.WriteInteger(QStringLiteral("AutoPortClose"), 1);
    TfmMain form({});
    EXPECT_EQ(form.udTimeout->value(), 10) << "seconds, truncated";
    const auto background = [&] { return form.edtTCPPort->palette().color(QPalette::Base); };
    EXPECT_FALSE(form.edtTCPPort->isEnabled());
    EXPECT_FALSE(form.lblTCPPort->isEnabled());
    // While TCP is off, the port field is painted in the button colour as well as being disabled.
    EXPECT_EQ(background(), QGuiApplication::palette().color(QPalette::Button)) << "button face while off";

    ASSERT_TRUE(form.chbAutoCancel->isEnabled());
    // Unticking auto-unlock disables auto-cancel, because cancelling on timeout goes with
    // unlocking on timeout.
    form.chbAutoUnlock->click();
    EXPECT_FALSE(form.chbAutoCancel->isEnabled());
    EXPECT_TRUE(form.btnApply->isEnabled());
    form.btnApply->click();
    EXPECT_FALSE(form.btnApply->isEnabled());

    // Pressing Up on the spin box steps 10 to 11 and writes the new value into the edit.
    QTest::keyClick(form.udTimeout, Qt::Key_Up);
    EXPECT_EQ(form.edtTimeout->text(), QStringLiteral("11"));
    EXPECT_TRUE(form.btnApply->isEnabled());
    // Typing "7x" leaves "7": the edit refuses letters, so only digits reach the timeout.
    TypeInto(form.edtTimeout, QStringLiteral("7x"));
    EXPECT_EQ(form.edtTimeout->text(), QStringLiteral("7")) << "letters are refused";
    form.chbTCPEnabled->click();
    EXPECT_TRUE(form.edtTCPPort->isEnabled());
    EXPECT_TRUE(form.lblTCPPort->isEnabled());
    EXPECT_EQ(background(), QGuiApplication::palette().color(QPalette::Base)) << "window colour while on";
    // Cancel drops the unapplied 7 and the TCP tick. Showing the window reloads the stored
    // settings: timeout 10, and auto-unlock unticked as applied above.
    form.btnCancel->click();
    form.ShowWindow();
    EXPECT_EQ(form.udTimeout->value(), 10) << "showing reloads the settings";
    EXPECT_FALSE(form.chbAutoUnlock->isChecked());
}

// A click, the space key and assistive technology's "Toggle" all reach a box's rules and offer
// "Применить"; the settings the window shows are no change of the user's.
TEST_F(TrayWindowTest, EveryWayOfChangingABoxIsAChange)
{
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ServerParamsKey, true));
    // Both boxes are stored as ticked, so auto-cancel starts enabled and unticking auto-unlock
    // visibly disables it.
    reg.WriteInteger(QStringLiteral("AutoPortClose"), 1);
    reg.WriteInteger(QStringLiteral("AutoRecCancel"), 1);
    const struct {
        const char* box;
        // What the box's own rule changes beside "Применить", where it has one.
        std::function<bool(const TfmMain&)> rule;
    } cases[] = {
        {"chbTCPEnabled", [](const TfmMain& f) { return f.edtTCPPort->isEnabled() && f.lblTCPPort->isEnabled(); }},
        {"chbAutoUnlock", [](const TfmMain& f) { return f.chbAutoCancel->isEnabled(); }},
        {"chbAutoCancel", {}},
    };
    for (const auto& c : cases) {
        for (const TToggleWay way : ToggleWays) {
            SCOPED_TRACE(std::string(c.box) + " by " + ToggleWayName(way));
            // Each box and each way gets a new window, so every toggle starts from the loaded
            // settings.
            TfmMain form({});
            ASSERT_TRUE(form.chbAutoUnlock->isChecked());
            // Settings loaded into the window are not a change, so Apply is off until the toggle.
            EXPECT_FALSE(form.btnApply->isEnabled());
            // Boxes without a rule record false and are only checked for enabling Apply.
            const bool before = c.rule && c.rule(form);
            Toggle(form.findChild<QCheckBox*>(QLatin1String(c.box)), way);
            EXPECT_TRUE(form.btnApply->isEnabled());
            if (c.rule) {
                EXPECT_NE(c.rule(form), before);
            }
        }
    }
}

TEST_F(TrayWindowTest, ListsFollowClientsAndLocks)
{
    TfmMain form({});
    // The object is created in this process, with no TCP client, yet it still appears in both
    // lists.
    auto object = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
    auto* client = dynamic_cast<THubrik*>(object.get());
    // Connect supplies the PID, application and computer shown in the rows. Locking kCom fills the
    // port row's state and owner columns.
    ASSERT_EQ(client->Connect(4321, QStringLiteral("Касса 1"), QStringLiteral("SHOP-1")), 0);
    ASSERT_EQ(client->LockPort(kCom), 0);
    const QStringList lockedRow{"COM 41", "занят", "SHOP-1", "4321", "Касса 1"};
    // The rows are filled by queued notifications, so the test waits for them rather than reading
    // at once.
    ASSERT_TRUE(ProcessUntil([&] { return RowTexts(form.lvPorts, 0) == lockedRow; }));
    EXPECT_EQ(RowTexts(form.lvClients, 0), (QStringList{"1", "SHOP-1", "4321", "Касса 1"}));
    EXPECT_EQ(form.edtClientCount->text(), QStringLiteral("1"));

    // Selecting a row enables Unlock; once the port is free, the button is disabled again.
    form.lvPorts->setCurrentItem(form.lvPorts->topLevelItem(0));
    ASSERT_TRUE(form.btnUnlockPort->isEnabled());
    form.btnUnlockPort->click();
    ASSERT_TRUE(ProcessUntil([&] { return RowTexts(form.lvPorts, 0).value(1) == QStringLiteral("свободен"); }));
    EXPECT_EQ(RowTexts(form.lvPorts, 0), (QStringList{"COM 41", "свободен", "", "", ""}));
    EXPECT_FALSE(form.btnUnlockPort->isEnabled());
    // The unlock reaches the shared port list, not only the row's text.
    EXPECT_FALSE(TPrinterPortsLink().Ports().ItemByPortNumber(kCom)->Locked());

    // A window created now fills its lists from what exists, and takes over the notifications.
    TfmMain second({});
    EXPECT_EQ(RowTexts(second.lvPorts, 0).value(1), QStringLiteral("свободен"));
    // The new window selects the first client row when it fills its lists.
    EXPECT_EQ(second.lvClients->currentItem(), second.lvClients->topLevelItem(0));
    EXPECT_EQ(second.edtClientCount->text(), QStringLiteral("1"));

    // Releasing the object removes its client and its port, and the lists of the window that now
    // holds the notifications empty.
    object.reset();
    ASSERT_TRUE(ProcessUntil([&] { return second.lvPorts->topLevelItemCount() == 0; }));
    ASSERT_TRUE(ProcessUntil([&] { return second.lvClients->topLevelItemCount() == 0; }));
    EXPECT_EQ(second.edtClientCount->text(), QStringLiteral("0"));
}

TEST_F(TrayWindowTest, EveryTabShowsItsTextsAndListValuesWholeAtTheDefaultSizeInEitherLanguage)
{
    BindTranslationDomain("Hubrik");
    auto object = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
    auto* client = dynamic_cast<THubrik*>(object.get());
    // A PID of 4194304 and a long computer name give the widest values the columns must hold.
    ASSERT_EQ(client->Connect(4194304, QStringLiteral("Касса"), QStringLiteral("SHOP-PC-01")), 0);
    ASSERT_EQ(client->LockPort(kCom), 0);
    // The window takes the language of the run when it is made; English comes after.
    for (const QString& lang : {LangRU, LangEN}) {
        TfmMain form({});
        form.show();
        // The language is switched after the window is made and then applied with
        // TranslateComponent, as happens when the language changes at run time.
        UseLanguage(lang);
        TranslateComponent(&form);
        EXPECT_EQ(
            form.lvPorts->headerItem()->text(0), lang == LangEN ? QStringLiteral("Port") : QStringLiteral("Порт"));
        auto* tabs = form.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Events are processed after each tab change so that the layout has settled before the
            // texts are measured.
            QCoreApplication::processEvents();
            ExpectTextsFit(&form, lang + QStringLiteral(" / ") + tabs->tabText(tab));
        }
        for (QTreeWidget* list : {form.lvPorts, form.lvClients}) {
            tabs->setCurrentWidget(list->parentWidget());
            QCoreApplication::processEvents();
            // Every column but the last must hold its widest value and its caption; the last only
            // has to start and fit within the viewport.
            const int last = list->columnCount() - 1;
            for (int i = 0; i < last; ++i) {
                EXPECT_GE(list->columnWidth(i), NeededWidth(list, i))
                    << lang.toStdString() << " " << list->objectName().toStdString() << " column " << i;
                EXPECT_GE(list->columnWidth(i), list->header()->sectionSizeHint(i))
                    << lang.toStdString() << " " << list->objectName().toStdString() << " caption " << i;
            }
            EXPECT_LE(list->header()->sectionPosition(last) + list->header()->sectionSizeHint(last),
                list->viewport()->width())
                << lang.toStdString() << " " << list->objectName().toStdString() << " the last column shows";
        }
    }
    // Russian is restored and the object released, so later tests see the default language and no
    // client.
    UseLanguage(LangRU);
    object.reset();
}

// The about box the tray menu opens speaks the server's language; the program's name is its own.
TEST_F(TrayWindowTest, TheAboutBoxShowsInEnglish)
{
    BindTranslationDomain("Hubrik");
    TfmAbout about;
    // The box is made first and then translated to English, as the tray menu's box would be.
    UseLanguage(LangEN);
    TranslateComponent(&about);
    QStringList texts{about.windowTitle(), about.btnOK->text()};
    for (const QLabel* label : about.findChildren<QLabel*>())
        if (label != about.lblProduct)
            texts << label->text();
    UseLanguage(LangRU);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")))) << text.toStdString();
}

// The program as started by the user with a TCP port, reached by a remote client.
TEST_F(TrayWindowTest, ProgramServesARemoteClient)
{
    const int port = FreePort();
    QProcess hubrik;
    // The server binary next to the test executable is started with /t, so it listens on the
    // chosen port.
    hubrik.start(QCoreApplication::applicationDirPath() + "/hubrik", {QStringLiteral("/t%1").arg(port)});
    ASSERT_TRUE(hubrik.waitForStarted(10000));
    std::unique_ptr<DataBlockClient> client;
    // The server takes time to start listening, so a new client is tried until one connects or ten
    // seconds pass.
    ASSERT_TRUE(WaitUntil(
        [&] {
            client = std::make_unique<DataBlockClient>(port);
            return client->Connected();
        },
        10000));

    const quint32 handle = client->Create(CLSID_Hubrik).Handle;
    ASSERT_GE(handle, 1u);
    struct Step {
        int dispid;
        QList<DataBlockClient::TArg> args;
        QVariant value;
    } steps[] = {
        {DISPID_Connect, {77, "remote", "PC-2"}, 0},
        {DISPID_OpenPort, {kCom, 6, int(kByteTimeout)}, 0},
        {DISPID_LockPort, {kCom}, 0},
        {DISPID_SendData, {int(kCommandTimeout), "2100ab", {QVariant(-1), true}}, QStringLiteral("2100ab")},
        {DISPID_UnlockPort, {}, 0},
    };
    for (const Step& s : steps) {
        // Every step must succeed with the expected value, and afterwards the object's result
        // description is read.
        const auto r = client->Invoke(handle, s.dispid, DataBlockClient::Method, s.args);
        EXPECT_EQ(r.Status, 0) << s.dispid << r.Message.toStdString();
        EXPECT_EQ(r.Value, s.value) << s.dispid;
        const auto description = client->Invoke(handle, DISPID_ResultDescription, DataBlockClient::PropertyGet);
        // After SendData the description is an empty string; after every other step it is the
        // no-error text.
        EXPECT_EQ(description.Value,
            s.dispid == DISPID_SendData ? QVariant(QString()) : QVariant(QStringLiteral("Ошибок нет")));
    }
    // The simulated device received exactly one command, the bytes of the hex text that was sent.
    EXPECT_EQ(device.Commands(), QList<QByteArray>{QByteArray::fromHex("2100ab")});
    client.reset();
    // The client is closed first and the process is then terminated and waited for, so no server
    // outlives the test.
    hubrik.terminate();
    EXPECT_TRUE(hubrik.waitForFinished(10000));
}

} // namespace

namespace {

TEST_F(TrayWindowTest, StopThatTimesOutClearsTheSwitchOnceNobodyIsAccepted)
{
    const int port = FreePort();
    TfmMain form({QStringLiteral("/t%1").arg(port)});
    ASSERT_TRUE(form.Server().Listening());
    // An in-process object is held, so stopping TCP cannot finish its COM call and times out.
    auto held = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
    form.chbTCPEnabled->click();
    form.btnApply->click();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    // Exactly one message, the timeout, is shown, with no question about connected clients.
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("Истек таймаут. Не удается закрыть COM вызов"));
    EXPECT_FALSE(form.chbTCPEnabled->isChecked());
    EXPECT_FALSE(GetServerParams().TCPEnabled);
    // After the timeout the box and the parameters say off, and a new client cannot connect.
    EXPECT_FALSE(DataBlockClient(port).Connected()) << "shown off while still accepting";

    // With the object released, turning TCP back on succeeds without a message and the port
    // answers.
    held.reset();
    form.chbTCPEnabled->click();
    form.btnApply->click();
    EXPECT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(DataBlockClient(port).Ping().Status, 0);
}

} // namespace
