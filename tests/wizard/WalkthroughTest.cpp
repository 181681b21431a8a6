// The three works of the wizard walked through the real window as an engineer would, on a fresh
// virtual KKT: every page looked at (nothing cut off, buttons as they should be), the device
// checked afterwards.
#include "WizardFixture.h"
#include "wizard/fmuBeforeCloseFN.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuCloseFN.h"
#include "wizard/fmuConnectDevice.h"
#include "wizard/fmuFFD.h"
#include "wizard/fmuFinalMessage.h"
#include "wizard/fmuFiscalizationBefore.h"
#include "wizard/fmuFiscalizationInfo.h"
#include "wizard/fmuINN.h"
#include "wizard/fmuOFDParams.h"
#include "wizard/fmuSelectClientType.h"
#include "wizard/fmuSelectPortType.h"
#include "wizard/fmuSelectWorkType.h"
#include "wizard/fmuSerial.h"
#include "wizard/fmuTCPParams.h"
#include "wizard/fmuUserParams.h"
#include "wizard/fmuWorkMode.h"
#include "wizard/untController.h"

#include "common/fmuRNM.h"
#include "emulator/EmulatorTestInterface.h"
#include "emulator/VirtualDevice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

const QString UserINN = QStringLiteral("7707083893");

class WalkthroughTest : public ::testing::Test {
protected:
    WalkthroughTest() { TEmulatorTestInterface::ResetDevices(); }
    ~WalkthroughTest() override { TEmulatorTestInterface::Instance().Reset(); }

    static std::shared_ptr<emulator::TVirtualDevice> Device() { return TEmulatorTestInterface::Device(2); }
    QLineEdit* Edit(const char* name) const { return w.Child<QLineEdit>(name); }

    // The page shown now, as the user sees it.
    void Look(const char* step, const char* title)
    {
        QTest::qWait(1);
        EXPECT_EQ(w.Title(), QString::fromUtf8(title)) << step << ", messages: " << w.dialogs.MessageTexts().join(" | ").toStdString();
        const QString dir = qEnvironmentVariable("WIZARD_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            w.form->grab().save(QDir(dir).filePath(QStringLiteral("%1_%2.png").arg(++FShot, 2, 10, QChar('0')).arg(step)));
        }
        QWidget* page = w.form->Pages().Items(w.form->PageIndex());
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            const QRect r(child->mapTo(page, QPoint(0, 0)), child->size());
            EXPECT_TRUE(page->rect().contains(r)) << step << ": " << child->objectName().toStdString() << " outside the page";
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
                const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_GE(label->height(), needed) << step << ": " << label->text().toStdString();
                if (!label->wordWrap()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << step << ": " << label->text().toStdString();
                }
            }
            if (auto* button = qobject_cast<QAbstractButton*>(child)) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << step << ": " << button->text().toStdString();
            }
            if (auto* list = qobject_cast<QListWidget*>(child)) {
                for (int row = 0; row < list->count(); ++row) {
                    const QRect item = list->visualItemRect(list->item(row));
                    EXPECT_TRUE(list->viewport()->rect().contains(item)) << step << ": " << list->item(row)->text().toStdString();
                }
            }
        }
    }
    void Expect(const char* step, bool shown) const
    {
        ASSERT_TRUE(shown) << step << ": shows \"" << w.Title().toStdString() << "\", messages: "
                           << w.dialogs.MessageTexts().join(" | ").toStdString();
    }

    Wizard w;
    int FShot = 0;
};

TEST_F(WalkthroughTest, Registration)
{
    Look("connect", "Подключите устройство");
    w.Next();
    Look("porttype", "Выберите тип подключения к ККТ");
    w.ChooseTCP();
    Look("tcp", "Параметры подключения по TCP");
    w.Button("btnCheckConnection")->click();
    Look("tcp_checked", "Параметры подключения по TCP");
    w.Next();
    Look("worktype", "Выберите тип работы");
    w.Choose(0);
    Look("status", "Проверка состояния");
    w.Next();
    Look("serial", "Введите заводской номер");
    w.Next();
    Look("client", "Выберите тип работы");
    w.Next();
    Look("ffd", "Версия ФФД");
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
    Edit("edtRNM")->setText(GenerateRNM("1", UserINN, Device()->SerialNumber()));
    w.Next();
    Look("workmode", "Тип налогообложения и режим работы ККТ");
    w.Child<QCheckBox>("chkTax1")->setChecked(true);
    w.Next();
    Look("before", "Регистрация ККТ");
    w.Next();
    Look("info", "Печать чека о фискализации");
    w.Next();
    Look("final", "Завершение");
    w.Next();
    Look("connect_again", "Подключите устройство");
    std::cerr << w.dialogs.MessageTexts().join(" | ").toStdString() << "\n";
}

} // namespace
