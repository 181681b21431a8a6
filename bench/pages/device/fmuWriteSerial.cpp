/*
 * A service-centre page with three independent groups: the serial number, the decimal point
 * position and the service centre password. Each button copies its own group's inputs into the
 * driver's properties and then calls the matching driver method. No group reads back from the
 * device, so the inputs show only what was typed.
 */
#include "bench/pages/device/fmuWriteSerial.h"

#include "bench/frame/PageWidgets.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TStatusMembers, driver::TServiceMembers>();
}
} // namespace

TfmWriteSerial::TfmWriteSerial(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmWriteSerial"));

    auto* gbSerial = new QGroupBox(QStringLiteral("Заводской номер"), this);
    gbSerial->setObjectName(QStringLiteral("gbSerial"));
    // Up to 16 characters; btnSetSerialNumberClick passes the text as typed.
    edtSerialNumber = NewEdit(gbSerial, "edtSerialNumber", QStringLiteral("0"), 16);
    auto* btnSetSerialNumber = NewButton(gbSerial, "btnSetSerialNumber", QStringLiteral("Записать"));
    auto* serial = new QFormLayout(gbSerial);
    serial->addRow(QStringLiteral("Зав. номер:"), edtSerialNumber);
    serial->addRow(QString(), btnSetSerialNumber);

    auto* gbPoint = new QGroupBox(QStringLiteral("Десятичная точка"), this);
    gbPoint->setObjectName(QStringLiteral("gbPoint"));
    cbPointPosition = new QComboBox(gbPoint);
    cbPointPosition->setObjectName(QStringLiteral("cbPointPosition"));
    // Index 0 means no decimal places, and index 1 means two.
    cbPointPosition->addItems({QStringLiteral("0"), QStringLiteral("2")});
    auto* btnSetPointPosition = NewButton(gbPoint, "btnSetPointPosition", QStringLiteral("Установить положение точки"));
    auto* point = new QFormLayout(gbPoint);
    point->addRow(QStringLiteral("Количество знаков:"), cbPointPosition);
    point->addRow(QString(), btnSetPointPosition);

    auto* gbSCPassword = new QGroupBox(QStringLiteral("Пароль ЦТО"), this);
    gbSCPassword->setObjectName(QStringLiteral("gbSCPassword"));
    // Both password edits start at 0 and are read as numbers when the button is pressed.
    edtSCPassword = NewEdit(gbSCPassword, "edtSCPassword", QStringLiteral("0"), 100);
    edtNewSCPassword = NewEdit(gbSCPassword, "edtNewSCPassword", QStringLiteral("0"), 100);
    auto* btnSetSCPassword = NewButton(gbSCPassword, "btnSetSCPassword", QStringLiteral("Установить пароль ЦТО"));
    auto* lblSCNote = new QLabel(QStringLiteral("Установка нового пароля ЦТО длиной до 8 символов"), gbSCPassword);
    lblSCNote->setObjectName(QStringLiteral("lblSCNote"));
    auto* scPassword = new QFormLayout(gbSCPassword);
    scPassword->addRow(QStringLiteral("Пароль ЦТО:"), edtSCPassword);
    scPassword->addRow(QStringLiteral("Новый пароль ЦТО:"), edtNewSCPassword);
    scPassword->addRow(lblSCNote);
    scPassword->addRow(QString(), btnSetSCPassword);

    auto* layout = new QGridLayout(this);
    layout->addWidget(gbSerial, 0, 0);
    layout->addWidget(gbPoint, 0, 1);
    layout->addWidget(gbSCPassword, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);

    ConnectButton(btnSetSerialNumber, &TfmWriteSerial::btnSetSerialNumberClick);
    ConnectButton(btnSetPointPosition, &TfmWriteSerial::btnSetPointPositionClick);
    ConnectButton(btnSetSCPassword, &TfmWriteSerial::btnSetSCPasswordClick);
}

void TfmWriteSerial::btnSetSerialNumberClick()
{
    Driver().SerialNumber = edtSerialNumber->text();
    // SetSerialNumber works on the SerialNumber property set just before it.
    Driver().SetSerialNumber();
}

void TfmWriteSerial::btnSetPointPositionClick()
{
    // Any index past 0 sets PointPosition, a yes/no that stands for the two-place choice.
    Driver().PointPosition = cbPointPosition->currentIndex() > 0;
    Driver().SetPointPosition();
}

void TfmWriteSerial::btnSetSCPasswordClick()
{
    // Both passwords are converted before either property is set; what a non-numeric text gives is
    // up to StrToInt.
    const int password = StrToInt(edtSCPassword->text());
    const int newPassword = StrToInt(edtNewSCPassword->text());
    Driver().SCPassword = password;
    Driver().NewSCPassword = newPassword;
    Driver().SetSCPassword();
}

} // namespace bench
