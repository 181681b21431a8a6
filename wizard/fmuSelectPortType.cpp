/*
 * Lets the user choose how to reach the device, by COM port or TCP, and enter the system
 * administrator password. FormShow fills the password field from the driver. Next writes the
 * password back to the driver as both the administrator and the working password. It then sets the
 * connection flag and next page: TCP parameters for the TCP row, device search otherwise.
 * Double-clicking a list item or the page background advances the wizard.
 */
#include "wizard/fmuSelectPortType.h"

#include "wizard/fmuSearchDevice.h"
#include "wizard/fmuTCPParams.h"

#include "common/untUtil.h"
#include "driver/LumeqLib_TLB.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace wizard {

namespace {

// Row of the TCP item; the COM item is row 0.
constexpr int TCPItem = 1;

} // namespace

TfmSelectPortType::TfmSelectPortType(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectPortType"));
    setWindowTitle(QStringLiteral("Выберите тип подключения к ККТ"));

    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("listBox"));
    listBox->addItems({QStringLiteral("COM-порт"), QStringLiteral("TCP (Ethernet, WiFi, RNDIS)")});
    QFont itemFont = listBox->font();
    // Items are drawn at 1.5 times the list's font size.
    itemFont.setPointSizeF(itemFont.pointSizeF() * 1.5);
    listBox->setFont(itemFont);
    listBox->setSpacing(6);
    listBox->setMinimumWidth(360);
    // Fits exactly two rows with no scrolling: each item has 6 px spacing above and below (4 × 6 =
    // 24), plus the frame at top and bottom. For example, a row height of 30 and a frame of 1 give
    // 60 + 24 + 2 = 86.
    listBox->setFixedHeight(listBox->sizeHintForRow(0) * 2 + 6 * 4 + 2 * listBox->frameWidth());

    lbl1 = new QLabel(QStringLiteral("Пароль системного администратора:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    // The validator accepts digits only, or an empty field. The initial text is replaced by the
    // driver's value on every show.
    edtSysAdminPassword = new QLineEdit(QStringLiteral("47"), this);
    edtSysAdminPassword->setObjectName(QStringLiteral("edtSysAdminPassword"));
    edtSysAdminPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSysAdminPassword));
    lbl1->setBuddy(edtSysAdminPassword);

    // The list is centred; the password row starts at the list's left edge.
    auto* password = new QHBoxLayout;
    password->setSpacing(10);
    password->addWidget(lbl1);
    password->addWidget(edtSysAdminPassword);
    password->addStretch();
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    column->addWidget(listBox);
    column->addLayout(password);
    auto* centred = new QHBoxLayout(this);
    centred->setContentsMargins(16, 24, 16, 16);
    centred->addStretch();
    centred->addLayout(column);
    centred->addStretch();
    // Added after the rows, so the list and password stay at the top of the column.
    column->addStretch();

    // Double-clicking an item advances exactly as the Next button does.
    connect(listBox, &QListWidget::itemDoubleClicked, this, [] { Controller().Next(); });
}

// A double-click on the page outside the list also advances, after the base handling.
void TfmSelectPortType::mouseDoubleClickEvent(QMouseEvent* event)
{
    TParamPage::mouseDoubleClickEvent(event);
    Controller().Next();
}

void TfmSelectPortType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
    // Reads the driver's current value each time, so edits not confirmed by Next are discarded on
    // return.
    edtSysAdminPassword->setText(QString::number(int(GlobalDriver().SysAdminPassword)));
}

void TfmSelectPortType::Next()
{
    driver::TZelvik& d = GlobalDriver();
    d.SysAdminPassword = StrToInt(edtSysAdminPassword->text());
    // The working password follows the administrator one, so later driver commands use what was
    // entered here.
    d.Password = int(d.SysAdminPassword);
    TController& controller = Controller();
    // Any row other than TCPItem, including no selection, selects the COM connection.
    if (listBox->currentRow() == TCPItem) {
        controller.IsComConnection = false;
        controller.NextPageClass = &TfmTCPParams::staticMetaObject;
    } else {
        controller.IsComConnection = true;
        controller.NextPageClass = &TfmSearchDevice::staticMetaObject;
    }
}

} // namespace wizard
