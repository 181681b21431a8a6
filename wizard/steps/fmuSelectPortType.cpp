/*
 * A page that takes the system administrator's password and a choice of serial port or TCP. Each
 * time the page is shown, FormShow selects the first row and fills the password from the driver.
 * Next checks the password, stores it in the driver as SysAdminPassword, copies it to Password,
 * records whether the serial port was chosen and takes that road. A double click on the page
 * itself also calls the controller's Next.
 */
#include "wizard/steps/fmuSelectPortType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "common/InputValues.h"
#include "common/LangUtils.h"
#include "driver/ZelvikView.h"
#include "driver/members/Settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TSettingsMembers>(GlobalDriver()); }
} // namespace

TfmSelectPortType::TfmSelectPortType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectPortType"));
    setWindowTitle(GetRes("Выберите тип подключения к ККТ"));

    // The password row starts at the list's left edge.
    auto* password = new QHBoxLayout;
    password->setSpacing(10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 16);
    listBox = AddChoiceList(this, {}, nullptr, password);
    AddRoadItem(listBox, GetRes("COM-порт"), TRoad::SerialPort);
    AddRoadItem(listBox, QStringLiteral("TCP (Ethernet, WiFi, RNDIS)"), TRoad::Network);

    // Made after the list, as it is shown below it: Tab goes from the list to the password.
    lbl1 = new QLabel(GetRes("Пароль системного администратора:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    // The field shows 47 until FormShow replaces it with the driver's value. The validator admits
    // digits only, and the empty string as well.
    edtSysAdminPassword = new QLineEdit(QStringLiteral("47"), this);
    edtSysAdminPassword->setObjectName(QStringLiteral("edtSysAdminPassword"));
    edtSysAdminPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSysAdminPassword));
    lbl1->setBuddy(edtSysAdminPassword);
    password->addWidget(lbl1);
    password->addWidget(edtSysAdminPassword);
    password->addStretch();
}

void TfmSelectPortType::mouseDoubleClickEvent(QMouseEvent* event)
{
    TParamPage::mouseDoubleClickEvent(event);
    Controller().Next();
}

void TfmSelectPortType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
    edtSysAdminPassword->setText(QString::number(int(Driver().SysAdminPassword)));
}

void TfmSelectPortType::Next()
{
    auto d = Driver();
    const QString field = GetRes("Пароль системного администратора");
    const int password = IntegerField(edtSysAdminPassword->text(), field);
    // A negative result is refused, with the field's name in the message.
    if (password < 0)
        Refuse(InvalidFieldMessage(field));
    d.SysAdminPassword = password;
    // Password is taken from the value just stored, so later driver calls use the administrator's
    // password.
    d.Password = int(d.SysAdminPassword);
    TController& controller = Controller();
    // With no current row the serial port is taken, so this page always moves on rather than
    // returning.
    const TRoad road = CurrentRoad(listBox).value_or(TRoad::SerialPort);
    controller.IsComConnection = road == TRoad::SerialPort;
    TakeRoad(this, road);
}

} // namespace wizard
