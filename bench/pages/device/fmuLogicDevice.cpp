/*
 * Edits the driver's logical devices through their LD properties, which the form's fields mirror.
 * Each button writes into the driver only the inputs its operation needs, calls that operation,
 * then reloads every field from the driver through GetParams. Setting parameters is the one
 * operation that skips the reload. PutParams and GetParams are the two copy directions, and both
 * map the COM combo index to a port number one higher. The COM list is filled in Initialize, not
 * in the constructor.
 */
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/fmuLogicDevice.h"

#include "common/BaudRates.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }

// Cap on the text the name, count and computer-name edits accept.
const int MaxTextLength = 4096;

} // namespace

TfmLogicDevice::TfmLogicDevice(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmLogicDevice"));

    seLDIndex = NewSpinEdit(this, "seLDIndex", 0);
    edtLDCount = NewEdit(this, "edtLDCount", QString(), MaxTextLength);
    edtLDCount->setReadOnly(true);
    seLDNumber = NewSpinEdit(this, "seLDNumber", 1);
    edtLDName = NewEdit(this, "edtLDName", QString(), MaxTextLength);
    cbComNumber = new QComboBox(this);
    cbComNumber->setObjectName(QStringLiteral("cbComNumber"));
    cbComNumber->setMaxVisibleItems(20);
    cbBaudRate = new QComboBox(this);
    cbBaudRate->setObjectName(QStringLiteral("cbBaudRate"));
    // The combo index is written to LDBaudrate and read back unchanged, so this list's order must
    // match the driver's baud rate codes.
    cbBaudRate->addItems(BaudRateTexts());
    seTimeout = NewSpinEdit(this, "seTimeout", 1);
    edtComputerName = NewEdit(this, "edtComputerName", QString(), MaxTextLength);
    auto* computer = NewComputerNameRow(this, edtComputerName);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Индекс:"), seLDIndex);
    fields->addRow(QStringLiteral("Количество:"), edtLDCount);
    fields->addRow(QStringLiteral("Номер:"), seLDNumber);
    fields->addRow(QStringLiteral("Название:"), edtLDName);
    fields->addRow(QStringLiteral("СOM порт:"), cbComNumber);
    fields->addRow(QStringLiteral("Скорость:"), cbBaudRate);
    fields->addRow(QStringLiteral("Таймаут:"), seTimeout);
    fields->addRow(NewBuddyLabel(this, QStringLiteral("Компьютер:"), edtComputerName), computer);

    // Each entry pairs a button's object name and caption with its handler.
    const TButtonDef<TfmLogicDevice> buttons[] = {
        {"btnAddLD", "Добавить ЛУ", &TfmLogicDevice::btnAddLDClick},
        {"btnDeleteLD", "Удалить ЛУ", &TfmLogicDevice::btnDeleteLDClick},
        {"btnGetCountLD", "Количество ЛУ", &TfmLogicDevice::btnGetCountLDClick},
        {"btnEnumLD", "Перечислить ЛУ", &TfmLogicDevice::btnEnumLDClick},
        {"btnSetParamLD", "Установить параметры ЛУ", &TfmLogicDevice::btnSetParamLDClick},
        {"btnGetParamLD", "Получить параметры ЛУ", &TfmLogicDevice::btnGetParamLDClick},
        {"btnSetActiveLD", "Установить активное ЛУ", &TfmLogicDevice::btnSetActiveLDClick},
        {"btnGetActiveLD", "Получить активное ЛУ", &TfmLogicDevice::btnGetActiveLDClick},
    };
    auto* column = NewButtonColumn(NewButtons(this, buttons));

    auto* grid = new QGridLayout(this);
    grid->addLayout(fields, 0, 0);
    grid->addLayout(column, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
}

void TfmLogicDevice::Initialize() { FillComNumbers(cbComNumber); }

// The COM check runs before any property is written, so a rejected call leaves the driver as it
// was. Index 2 becomes COM 3. LDNumber is not set here; the callers that need it set it
// themselves.
void TfmLogicDevice::PutParams()
{
    // A list left without a selection would make a device on COM 0.
    if (cbComNumber->currentIndex() < 0)
        throw std::runtime_error(GetRes("Не выбран COM порт").toStdString());
    Driver().LDName = edtLDName->text();
    Driver().LDBaudrate = cbBaudRate->currentIndex();
    Driver().LDComNumber = cbComNumber->currentIndex() + 1;
    Driver().LDComputerName = edtComputerName->text();
    Driver().LDTimeout = seTimeout->value();
}

// Reverse of PutParams: LDComNumber 3 selects index 2, and LDComNumber 0 gives index -1, which
// clears the selection, so PutParams refuses until a port is picked.
void TfmLogicDevice::GetParams()
{
    edtLDName->setText(Driver().LDName);
    seLDNumber->setValue(Driver().LDNumber);
    cbComNumber->setCurrentIndex(Driver().LDComNumber - 1);
    cbBaudRate->setCurrentIndex(Driver().LDBaudrate);
    edtLDCount->setText(QString::number(Driver().LDCount));
    seLDIndex->setValue(Driver().LDIndex);
    edtComputerName->setText(Driver().LDComputerName);
    seTimeout->setValue(Driver().LDTimeout);
}

// The new device is built from the form's settings, and the reload shows the driver's properties
// after the call.
void TfmLogicDevice::btnAddLDClick()
{
    PutParams();
    Driver().AddLD();
    GetParams();
}

// Only the number is needed to delete.
void TfmLogicDevice::btnDeleteLDClick()
{
    Driver().LDNumber = seLDNumber->value();
    Driver().DeleteLD();
    GetParams();
}

void TfmLogicDevice::btnGetCountLDClick()
{
    Driver().GetCountLD();
    GetParams();
}

// LDIndex picks which entry EnumLD reads, and the reload then shows that entry's properties.
void TfmLogicDevice::btnEnumLDClick()
{
    Driver().LDIndex = seLDIndex->value();
    Driver().EnumLD();
    GetParams();
}

// LDNumber is written before PutParams, so it stays set even when PutParams throws and SetParamLD
// never runs. With no reload, the fields keep what was typed.
void TfmLogicDevice::btnSetParamLDClick()
{
    Driver().LDNumber = seLDNumber->value();
    PutParams();
    Driver().SetParamLD();
}

void TfmLogicDevice::btnGetParamLDClick()
{
    Driver().LDNumber = seLDNumber->value();
    Driver().GetParamLD();
    GetParams();
}

// Only the number is needed to make a device active; the reload shows the driver's state
// afterwards.
void TfmLogicDevice::btnSetActiveLDClick()
{
    Driver().LDNumber = seLDNumber->value();
    Driver().SetActiveLD();
    GetParams();
}

void TfmLogicDevice::btnGetActiveLDClick()
{
    Driver().GetActiveLD();
    GetParams();
}

} // namespace bench
