/*
 * Starts a firmware update of the device from a chosen file and tracks it until it ends. Pressing
 * the start button runs three checks in turn: the connection, the fiscal storage's version and the
 * shift state. Each check either passes silently or asks for a confirmation, and the first cancel
 * stops the start. Once the checks pass, the method index and the file name are written into the
 * driver and UpdateFirmware is called. A 300 ms timer then polls UpdateFirmwareStatus until it is
 * no longer 1, and the cancel button calls CancelFirmwareUpdate at any time.
 */
#include "bench/pages/device/fmuFirmwareUpdate.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TGraphicsMembers,
        driver::TTablesMembers, driver::TServiceMembers, driver::TFNMembers>();
}

const int PortRS232 = 0;
const int PortWiFi = 3;
const int ModeShiftClosed = 4;
const int UpdateRunning = 1;

} // namespace

// Plain substring search: "fn 1.2.3" fits and "fn_v_1_2_x" fits, but "FN 1.2" does not.
bool FNVersionFitsFFD12(const QString& version)
{
    return version.contains(QStringLiteral("fn 1.2")) || version.contains(QStringLiteral("fn_v_1_2"));
}

TfmFirmwareUpdate::TfmFirmwareUpdate(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFirmwareUpdate"));

    edtFileName = NewEdit(this, "edtFileName", QString(), 100);
    QPushButton* btnOpenFile = NewChooserButton(this, "btnOpenFile", QStringLiteral("Выбрать файл"));
    cbUpdateMethod = new QComboBox(this);
    cbUpdateMethod->setObjectName(QStringLiteral("cbUpdateMethod"));
    // The item order is the value sent: index 0 is DFU and index 1 is XMODEM, copied straight into
    // UpdateFirmwareMethod.
    cbUpdateMethod->addItems(
        {QStringLiteral("DFU (подключение по USB)"), QStringLiteral("XMODEM (подключение по RS-232)")});
    edtFWUpdateStatus = NewOutput(this, "edtFWUpdateStatus");
    btnUpdateFirmware = NewButton(this, "btnUpdateFirmware", QStringLiteral("Начать обновление прошивки"));
    auto* btnCancelFirmwareUpdate
        = NewButton(this, "btnCancelFirmwareUpdate", QStringLiteral("Прервать обновление прошивки"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFileName);
    fileRow->addWidget(btnOpenFile);
    auto* form = new QFormLayout;
    form->addRow(NewBuddyLabel(this, QStringLiteral("Файл прошивки:"), edtFileName), fileRow);
    form->addRow(QStringLiteral("Метод обновления прошивки:"), cbUpdateMethod);
    form->addRow(QStringLiteral("Состояние обновления:"), edtFWUpdateStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUpdateFirmware);
    buttons->addWidget(btnCancelFirmwareUpdate);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Poll period of the update's state, in milliseconds.
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TfmFirmwareUpdate::TimerTimer);
    ConnectGuarded(btnOpenFile, &TfmFirmwareUpdate::btnOpenFileClick);
    ConnectButton(btnUpdateFirmware, &TfmFirmwareUpdate::btnUpdateFirmwareClick);
    ConnectButton(btnCancelFirmwareUpdate, &TfmFirmwareUpdate::btnCancelFirmwareUpdateClick);
}

void TfmFirmwareUpdate::btnOpenFileClick()
{
    platform::TFileDialogParams params;
    params.DefaultExt = QStringLiteral(".bin");
    // The dialog starts at the edit's current path, or at upd_app.bin when the edit is empty.
    params.FileName = edtFileName->text().isEmpty() ? QStringLiteral("upd_app.bin") : edtFileName->text();
    params.Filter = QStringLiteral("*.bin|*.bin|*.*|*.*");
    if (auto name = platform::Dialogs::Current().OpenFile(this, params))
        edtFileName->setText(*name);
}

bool TfmFirmwareUpdate::Confirmed(const QString& text)
{
    // Cancel is the default button, so pressing Enter on the warning stops the operation.
    return platform::MessageBox(this, text, GetRes("Внимание!"), QMessageBox::Warning,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

// A link failure stops the handler; an error the device answers only skips the check it feeds.
bool TfmFirmwareUpdate::Answered(int resultCode)
{
    if (resultCode < 0)
        Check(resultCode);
    return resultCode == 0;
}

bool TfmFirmwareUpdate::CheckConnection()
{
    // If the state cannot be read, this check passes and the next check decides.
    if (!Answered(Driver().GetECRStatus()))
        return true;
    const int port = Driver().PortNumber;
    // An RS-232 link always asks, since it does not support DFU.
    if (port == PortRS232)
        return Confirmed(GetRes("Данный тип подключения не поддерживает прошивку по dfu.\n"
                                "Выберите xmodem или подключите аппарат по USB.\nВсе равно продолжить?"));
    // Ports other than RS-232 and Wi-Fi pass without a question.
    if (port != PortWiFi)
        return true;
    // The value at table 14, row 1, field 1 picks the wording of the warning. A failed read and a
    // non-zero value give the first text, and zero gives the second. Both texts still ask for a
    // confirmation.
    Driver().TableNumber = 14;
    Driver().RowNumber = 1;
    Driver().FieldNumber = 1;
    if (!Answered(Driver().ReadTable()) || Driver().ValueOfFieldInteger != 0)
        return Confirmed(GetRes("Данный тип подключения не поддерживает прошивку по dfu.\n"
                                "Следует подключиться к УМ напрямую по MicroUSB\nили установите карту памяти\n"
                                "и прошейте через меню \"10. Сервис - SD-Карта\".\nВсе равно продолжить?"));
    return Confirmed(GetRes("Данный тип подключения не поддерживает прошивку по dfu.\n"
                            "Прошейте через меню \"10. Сервис - SD-Карта\n"
                            "или подключите напрямую к УМ кабель MicroUSB\nВсе равно продолжить?"));
}

bool TfmFirmwareUpdate::CheckFNVersion()
{
    // An unreadable version, or one that fits FFD 1.2, passes without a question.
    if (!Answered(Driver().FNGetVersion()) || FNVersionFitsFFD12(Driver().FNSoftVersion))
        return true;
    return Confirmed(GetRes("Установленная в ККТ версия ФН скорее всего\nнесовместима c прошивкой для ФФД 1.2.\n"
                            "Если вы пытаетесь установить прошивку \nдля ФФД 1.2, то это может привести к \n"
                            "блокировке ККТ.\nВы уверены, что хотите продолжить?"));
}

bool TfmFirmwareUpdate::CheckShiftClosed()
{
    // An unreadable state, or mode 4 (shift closed), passes without a question.
    if (!Answered(Driver().GetECRStatus()) || Driver().ECRMode == ModeShiftClosed)
        return true;
    return Confirmed(GetRes("Смена не закрыта. Продолжить?"));
}

// A failed start ends the handler with its result: there is no update to poll.
void TfmFirmwareUpdate::btnUpdateFirmwareClick()
{
    // The checks short-circuit: after a cancel, the later checks send no requests to the device.
    if (!CheckConnection() || !CheckFNVersion() || !CheckShiftClosed())
        return;
    // The driver properties must be set before UpdateFirmware reads them.
    Driver().UpdateFirmwareMethod = cbUpdateMethod->currentIndex();
    Driver().FileName = edtFileName->text();
    Check(Driver().UpdateFirmware());
    // The timer is started before the first immediate poll, so polling continues until the status
    // leaves 1.
    Timer->start();
    // At once, after the operation has given the page's buttons back.
    QTimer::singleShot(0, this, &TfmFirmwareUpdate::TimerTimer);
}

void TfmFirmwareUpdate::btnCancelFirmwareUpdateClick() { Driver().CancelFirmwareUpdate(); }

void TfmFirmwareUpdate::TimerTimer()
{
    driver::TDriverOperation operation;
    // The status is read once and used for both the text and the button, so the two always agree.
    const int status = Driver().UpdateFirmwareStatus;
    edtFWUpdateStatus->setText(
        QString::number(status) + QStringLiteral(", ") + static_cast<QString>(Driver().UpdateFirmwareStatusMessage));
    // Any status other than 1 re-enables the start button and stops polling, so the last state
    // text stays in the edit.
    btnUpdateFirmware->setEnabled(status != UpdateRunning);
    if (status != UpdateRunning)
        Timer->stop();
}

} // namespace bench
