// The three works of the wizard walked through the real window as an engineer would, on a fresh
// virtual KKT: every page looked at (nothing cut off, buttons as they should be), the device
// checked afterwards. WIZARD_SHOTS=<folder> keeps a picture of every page looked at.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/steps/fmuBeforeCloseFN.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuCloseFN.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/steps/fmuFFD.h"
#include "wizard/steps/fmuFinalMessage.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuFiscalizationInfo.h"
#include "wizard/steps/fmuINN.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuSelectClientType.h"
#include "wizard/steps/fmuSelectPortType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuSerial.h"
#include "wizard/steps/fmuTCPParams.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/steps/fmuWorkMode.h"
#include "wizard/untController.h"

#include "common/RegistrationNumbers.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Views the wizard's global driver through its connection members; the tests use it only to
// disconnect after a direct registration.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

const QString UserINN = QStringLiteral("7707083893");

class WalkthroughTest : public WizardTest {
protected:
    // The virtual device the tests register and inspect, index 2 in the test interface.
    static std::shared_ptr<emulator::TVirtualDevice> Device() { return TEmulatorTestInterface::Device(2); }
    QLineEdit* Edit(const char* name) const { return w.Child<QLineEdit>(name); }

    // The page shown now, as the user sees it.
    void Look(const char* step, const char* title)
    {
        // Lets pending events such as layout and painting run before the page is measured.
        QTest::qWait(1);
        // On a wrong page, the messages shown so far are attached, since they usually say why the
        // wizard went elsewhere.
        EXPECT_EQ(w.Title(), QString::fromUtf8(title))
            << step << ", messages: " << w.dialogs.MessageTexts().join(" | ").toStdString();
        const QString dir = qEnvironmentVariable("WIZARD_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // Files are named by the first 12 characters of the test name, a two-digit shot
            // counter and the step, for example "ANewDeviceIs_03_tcp.png".
            const QString test
                = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(12);
            w.form->grab().save(
                QDir(dir).filePath(QStringLiteral("%1_%2_%3.png").arg(test).arg(++FShot, 2, 10, QChar('0')).arg(step)));
        }
        // Only the page now shown is checked; hidden children are skipped, so controls the page
        // hides for this road do not count.
        QWidget* page = w.form->Pages().Items(w.form->PageIndex());
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            // Mapped into page coordinates, so a child nested deep inside must still lie within
            // the page's own rectangle.
            const QRect r(child->mapTo(page, QPoint(0, 0)), child->size());
            EXPECT_TRUE(page->rect().contains(r))
                << step << ": " << child->objectName().toStdString() << " outside the page";
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
                // A wrapping label needs the height its text takes at its actual width. A
                // non-wrapping one needs its size hint, both in height and, below, in width.
                const int needed
                    = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_GE(label->height(), needed) << step << ": " << label->text().toStdString();
                if (!label->wordWrap()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << step << ": " << label->text().toStdString();
                }
            }
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                // A button narrower than its size hint would clip its text.
                EXPECT_GE(button->width(), button->sizeHint().width()) << step << ": " << button->text().toStdString();
            }
            // What the user cannot scroll through must show whole.
            if (auto* edit = qobject_cast<QLineEdit*>(child); edit && (!edit->isEnabled() || edit->isReadOnly())) {
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width() - 8)
                    << step << ": " << edit->objectName().toStdString() << " " << edit->text().toStdString();
            }
            // Every row must lie inside the viewport, so the list never needs scrolling.
            if (auto* list = qobject_cast<QListWidget*>(child)) {
                for (int row = 0; row < list->count(); ++row) {
                    const QRect item = list->visualItemRect(list->item(row));
                    EXPECT_TRUE(list->viewport()->rect().contains(item))
                        << step << ": " << list->item(row)->text().toStdString();
                }
            }
        }
    }
    // A registration made before the run, straight through the registration procedure on the
    // device the TCP page reaches.
    void Registered()
    {
        // ToWorkTypePage first takes the wizard to the work-type page, so the registration below
        // runs on the device the wizard is connected to.
        w.ToWorkTypePage();
        // The sample is overridden with the values that later pages are expected to show back,
        // such as the OFD server.
        TRegParams p = SampleRegistration(UserINN, Device()->SerialNumber());
        p.PayPlace = "Магазин";
        p.SenderEmail = "shop@example.org";
        p.OFDUrl = "www.ofd.example.org";
        p.OFDServer = "ofd.example.org";
        p.OFDPort = 7777;
        p.OFDEnabled = true;
        RegisterKKT(p);
        // Disconnecting lets each later Connect begin from the first page, the way a new run
        // would.
        Driver().Disconnect();
    }
    // From the first page over TCP to the work-type list.
    void Connect(const char* step)
    {
        // btnHome returns to the first page, whichever page the wizard was on.
        w.Button("btnHome")->click();
        Look(step, "Подключите устройство");
        w.ToWorkTypePage();
        Look(step, "Выберите тип работы");
    }
    // The status check with the documents the operator has not confirmed yet: waiting for them.
    void WaitForTheOperator(const char* step)
    {
        Look(step, "Проверка состояния");
        // A disabled Next means unsent documents are waiting. After the scripted OFD delay the
        // state is refreshed, and then Next must be enabled.
        if (!w.Button("btnNext")->isEnabled()) {
            EXPECT_TRUE(w.Child<QLabel>("lblOFDStatus")->text().contains("неотправленные сообщения"));
            Wizard::OFDTicketDelay(2, 0);
            w.Child<QPushButton>("btnUpdataState")->click();
            Look(step, "Проверка состояния");
        }
        ASSERT_TRUE(w.Button("btnNext")->isEnabled()) << w.Child<QLabel>("lblOFDStatus")->text().toStdString();
    }

    // Counts shots across the whole test, so the picture files sort in the order the pages were
    // seen.
    int FShot = 0;
};

TEST_F(WalkthroughTest, ANewDeviceIsRegisteredFromTheFirstPageToTheLast)
{
    Look("connect", "Подключите устройство");
    // On the first page there is nowhere to go back to.
    EXPECT_FALSE(w.Button("btnPrev")->isEnabled());
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    w.Next();
    Look("porttype", "Выберите тип подключения к ККТ");
    w.ChooseTCP();
    Look("tcp", "Параметры подключения по TCP");
    // Next stays disabled until the connection check has reached the device.
    EXPECT_FALSE(w.Button("btnNext")->isEnabled()); // until the device answered
    w.Button("btnCheckConnection")->click();
    Look("tcp_checked", "Параметры подключения по TCP");
    EXPECT_TRUE(w.Child<QLabel>("lblInfo")->text().contains(Device()->SerialNumber()));
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    w.Next();
    Look("worktype", "Выберите тип работы");
    w.Choose(TRoad::Registration);
    Look("status", "Проверка состояния");
    w.Next();
    Look("serial", "Введите заводской номер");
    w.Next();
    Look("client", "Выберите тип работы");
    w.Next();
    Look("ffd", "Версия ФФД");
    // The FFD page's message box is answered in advance, before the Next that shows it.
    w.dialogs.AnswerMessage(QMessageBox::Ok); // firmware C.1 and FFD 1.2
    w.Next();
    Look("ofd", "Настройки ОФД");
    Edit("edtServerKM")->setText("km.example.org");
    Edit("edtPortKM")->setText("8888");
    Edit("edtOFDServer")->setText("ofd.example.org");
    Edit("edtOFDPort")->setText("7777");
    Edit("edtOFDName")->setText("ОФД");
    Edit("edtOFDUrl")->setText("www.ofd.example.org");
    Edit("edtINNOFD")->setText("7704358518");
    Edit("edtSenderEmail")->setText("shop@example.org");
    w.Next();
    Look("user", "Настройки места установки ККТ");
    Edit("edtUser")->setText("ООО Ромашка");
    Edit("edtOperator")->setText("Иванов");
    Edit("edtAddress")->setText("Москва, ул. Ленина, 1");
    Edit("edtPaymentPlace")->setText("Магазин");
    w.Next();
    Look("inn", "Введите ИНН и РНМ ККТ");
    Edit("edtINN")->setText(UserINN);
    // The RNM is generated from the same INN and the device's serial, so the registration accepts
    // it.
    const QString rnm = GenerateRNM("1", UserINN, Device()->SerialNumber());
    Edit("edtRNM")->setText(rnm);
    w.Next();
    Look("workmode", "Тип налогообложения и режим работы ККТ");
    // Only chkTax1 is checked, and the registration is expected to record TaxType 2.
    w.Child<QCheckBox>("chkTax1")->setChecked(true);
    w.Next();
    Look("before", "Регистрация ККТ");
    w.Next();
    Look("info", "Печать чека о фискализации");
    // The Next on the before page runs the registration, so the storage must now be fiscal and
    // hold exactly one registration.
    const emulator::TFiscalStorage& fn = Device()->FN();
    EXPECT_EQ(fn.LifeState, emulator::FNPhase::Fiscal);
    ASSERT_EQ(fn.Registrations().size(), 1);
    const emulator::TFNDocument* registration = fn.Registrations().front();
    EXPECT_EQ(registration->RNM, rnm);
    EXPECT_EQ(registration->TaxType, 2);
    // The wizard has written the user's name and the KM server into the device tables.
    EXPECT_EQ(Device()->Tables().Str(18, 1, 7), "ООО Ромашка");
    EXPECT_EQ(Device()->Tables().Str(19, 1, 5), "km.example.org");
    // The controller keeps the new document's number, and the report memo shows it.
    EXPECT_EQ(Controller().RegParams.DocNumber, registration->Number);
    EXPECT_TRUE(w.Child<QPlainTextEdit>("Memo")->toPlainText().contains(QString::number(registration->Number)));
    QTemporaryDir dir;
    // The save dialog is answered in advance with a path in a temporary folder, which is removed
    // when the test ends.
    w.dialogs.AnswerFile(dir.filePath("report.txt"));
    w.Child<QPushButton>("btnSave")->click();
    QFile saved(dir.filePath("report.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(UserINN));
    w.Next();
    Look("final", "Завершение");
    w.Next();
    // Next on the final page starts the wizard over from the first page.
    Look("connect_again", "Подключите устройство");
}

TEST_F(WalkthroughTest, ReregistrationWithNewDetailsThenWithANewFiscalStorage)
{
    Registered();
    // The registration is the last document, so the reregistration must be numbered one after it.
    const int registration = Device()->FN().LastDocumentNumber();
    Connect("connect");
    w.Choose(TRoad::Reregistration);
    WaitForTheOperator("status");
    w.Next();
    Look("client", "Выберите тип работы");
    w.Next();
    Look("ffd", "Версия ФФД");
    // Preselected from the registration stored on the device, not from the wizard's default.
    EXPECT_EQ(w.Child<QComboBox>("cbbFFD")->currentText(), "ФФД 1.05"); // as registered
    w.Next();
    Look("ofd", "Настройки ОФД");
    EXPECT_EQ(Edit("edtOFDName")->text(), "ОФД");
    EXPECT_EQ(Edit("edtOFDServer")->text(), "ofd.example.org");
    w.Next();
    Look("user", "Настройки места установки ККТ");
    EXPECT_EQ(Edit("edtUser")->text(), "ООО Ромашка");
    // The address read back is the one from the earlier registration, before it is changed here.
    EXPECT_EQ(Edit("edtAddress")->text(), "Москва");
    Edit("edtAddress")->setText("Тверь, ул. Советская, 2");
    w.Next();
    Look("inn", "Введите ИНН и РНМ ККТ");
    // With the same storage, the INN shows but cannot be changed.
    EXPECT_FALSE(Edit("edtINN")->isEnabled());
    EXPECT_EQ(Edit("edtINN")->text(), UserINN);
    w.Next();
    Look("workmode", "Тип налогообложения и режим работы ККТ");
    EXPECT_TRUE(w.Child<QCheckBox>("chkTax0")->isChecked()); // from the device
    w.Child<QComboBox>("cbReasonCode")->setCurrentIndex(1); // "3. Изменение реквизитов"
    w.Next();
    Look("before", "Регистрация ККТ");
    EXPECT_TRUE(w.Child<QLabel>("lbl1")->text().startsWith("Будет произведена перерегистрация ККТ"));
    w.Next();
    Look("info", "Печать чека о фискализации");
    const emulator::TFNDocument* changed = Device()->FN().Registrations().last();
    EXPECT_EQ(changed->Type, emulator::FNDoc::Reregistration);
    EXPECT_EQ(changed->ReasonCode, 3);
    // The reregistration follows the registration directly, with no document in between.
    EXPECT_EQ(changed->Number, registration + 1);
    EXPECT_EQ(Controller().RegParams.DocNumber, changed->Number);
    EXPECT_EQ(Device()->Tables().Str(18, 1, 9), "Тверь, ул. Советская, 2");
    w.Next();
    Look("final", "Завершение");

    {
        auto device = Device();
        // The device is locked while its storage is replaced; the block releases the lock before
        // the wizard talks to the device again.
        std::lock_guard guard(device->Lock());
        device->ReplaceFiscalStorage();
    }
    Connect("connect_newfn");
    w.Choose(TRoad::ReregistrationNewFN);
    WaitForTheOperator("status_newfn");
    w.Next();
    // The client-type page is passed without a look, having been checked in the first half.
    w.Next(); // client type
    Look("ffd_newfn", "Версия ФФД");
    w.Next();
    Look("ofd_newfn", "Настройки ОФД");
    w.Next();
    Look("user_newfn", "Настройки места установки ККТ");
    w.Next();
    Look("inn_newfn", "Введите ИНН и РНМ ККТ");
    // With a new storage, the INN can be edited again and is prefilled from the earlier
    // registration.
    EXPECT_TRUE(Edit("edtINN")->isEnabled());
    EXPECT_EQ(Edit("edtINN")->text(), UserINN);
    w.Next();
    Look("workmode_newfn", "Тип налогообложения и режим работы ККТ");
    // A reason code applies only to reregistration on the same storage, so the new-storage road
    // hides it.
    EXPECT_FALSE(w.Child<QComboBox>("cbReasonCode")->isVisible());
    w.Child<QCheckBox>("chkTax0")->setChecked(true); // a new storage holds no registration to take them from
    w.Next();
    Look("before_newfn", "Регистрация ККТ");
    w.Next();
    Look("info_newfn", "Печать чека о фискализации");
    const emulator::TFiscalStorage& fn = Device()->FN();
    EXPECT_EQ(fn.LifeState, emulator::FNPhase::Fiscal);
    ASSERT_EQ(fn.Registrations().size(), 1);
    EXPECT_EQ(fn.Registrations().front()->INN, UserINN);
    EXPECT_EQ(fn.Registrations().front()->Number, 1); // the new storage counts from the start
    // The controller takes the new storage's serial as the device tables report it.
    EXPECT_EQ(Controller().RegParams.FNSerial, Device()->Tables().Str(18, 1, 4));
    w.Next();
    Look("final_newfn", "Завершение");
}

TEST_F(WalkthroughTest, ClosingTheFiscalModeAfterTheShiftAndTheOperator)
{
    Registered();
    {
        auto device = Device();
        std::lock_guard guard(device->Lock());
        // Zero from the device is success; the open session and receipt are what the close road
        // must deal with.
        ASSERT_EQ(device->OpenSession(), 0);
        ASSERT_EQ(device->OpenReceipt(emulator::TReceiptKind::Sale, false), 0); // left open by the cashier
    }
    Connect("connect");
    w.Choose(TRoad::CloseFN);
    Look("status_shift", "Проверка состояния");
    // The exact text is compared, including the CR LF the label puts between its two lines.
    EXPECT_EQ(w.Child<QLabel>("lblOFDStatus")->text(), "Внимание! Смена не закрыта.\r\nПродолжение невозможно");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    // Closing the shift from the status page also closes the receipt left open.
    w.Child<QPushButton>("btnCloseSession")->click();
    EXPECT_FALSE(Device()->ReceiptOpen());
    EXPECT_FALSE(Device()->FN().SessionOpen);
    // A device clock that went wrong is set from the computer's.
    TEmulatorTestInterface::AdvanceClock(2, 125);
    w.Child<QPushButton>("btnUpdataState")->click();
    EXPECT_TRUE(w.Child<QLabel>("lblTimeDiff")->text().startsWith("2 мин. "))
        << w.Child<QLabel>("lblTimeDiff")->text().toStdString();
    w.Child<QPushButton>("btnSyncDateTime")->click();
    // The clocks may straddle a second.
    EXPECT_TRUE(QStringList({"время совпадает", " 1 сек."}).contains(w.Child<QLabel>("lblTimeDiff")->text()))
        << w.Child<QLabel>("lblTimeDiff")->text().toStdString();
    WaitForTheOperator("status");
    w.Next();
    Look("cashier", "Закрытие архива ФН");
    Edit("edtCashier")->setText("Старший кассир Иванов");
    // Closing the fiscal mode must add exactly one document after this one.
    const int before = Device()->FN().LastDocumentNumber();
    w.Next();
    Look("closed", "Закрытие архива ФН");
    // The trailing space is part of the text the page sets.
    EXPECT_EQ(w.Child<QLabel>("lblStatus")->text(), "Архив ФН успешно закрыт ");
    const emulator::TFiscalStorage& fn = Device()->FN();
    EXPECT_EQ(fn.LifeState, emulator::FNPhase::PostFiscal);
    EXPECT_EQ(fn.Documents().last().Type, emulator::FNDoc::CloseFiscalMode);
    EXPECT_EQ(fn.Documents().last().Number, before + 1);
    EXPECT_EQ(Device()->Tables().Str(2, 30, 2), "Старший кассир Иванов");
    w.Next();
    // After the archive is closed, Next returns to the work-type list.
    Look("worktype", "Выберите тип работы");
}

} // namespace
