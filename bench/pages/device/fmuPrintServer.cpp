/*
 * Builds a page that points the driver at a KKT server and works a COM port there. A computer-name
 * field with a hint and a COM-port list feed the driver's ComputerName and ComNumber, each just
 * before its connect or lock call. FormShow copies the driver's current values back into the
 * fields, but only when a driver object already exists, so showing the page does not create one.
 * The server buttons come from NewButtons, while the delete and create buttons are wired one by
 * one with ConnectGuarded.
 */
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/fmuPrintServer.h"

#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// Every handler reaches the driver through this accessor, which gives a view holding only its
// connection members.
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }
} // namespace

TfmPrintServer::TfmPrintServer(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintServer"));

    edtComputerName = new QLineEdit(this);
    edtComputerName->setObjectName(QStringLiteral("edtComputerName"));
    edtComputerName->setMaxLength(4096);
    // The server's port goes after the name; without it the server's default port is used. The
    // hint stays in sight: the field is seldom empty, the driver names this computer by default.
    auto* hint = new QLabel(GetRes("имя или имя:порт (порт по умолчанию 211)"), this);
    hint->setObjectName(QStringLiteral("lblComputerNameHint"));
    hint->setWordWrap(true);
    // Screen readers are given the same hint text as the visible label.
    edtComputerName->setAccessibleDescription(hint->text());
    auto* computer = NewComputerNameRow(this, edtComputerName);
    cbCOMNumber = new QComboBox(this);
    cbCOMNumber->setObjectName(QStringLiteral("cbCOMNumber"));
    cbCOMNumber->setMaxVisibleItems(20);

    auto* fields = new QFormLayout;
    fields->addRow(NewBuddyLabel(this, QStringLiteral("Имя компьютера:"), edtComputerName), computer);
    // A null label puts the hint in the field column, directly under the name field.
    fields->addRow(static_cast<QWidget*>(nullptr), hint);
    fields->addRow(QStringLiteral("COM порт:"), cbCOMNumber);

    const TButtonDef<TfmPrintServer> operations[] = {
        {"btnServerConnect", "Подключиться к серверу", &TfmPrintServer::btnServerConnectClick},
        {"btnServerDisconnect", "Отключиться от сервера", &TfmPrintServer::btnServerDisconnectClick},
        {"btnLockPort", "Занять порт", &TfmPrintServer::btnLockPortClick},
        {"btnUnlockPort", "Освободить порт", &TfmPrintServer::btnUnlockPortClick},
        {"btnAdminUnlockPort", "Освободить порт (администратор)", &TfmPrintServer::btnAdminUnlockPortClick},
        {"btnAdminUnlockPorts", "Освободить порты (администратор)", &TfmPrintServer::btnAdminUnlockPortsClick},
    };
    auto* column = new QVBoxLayout;
    for (QPushButton* button : NewButtons(this, operations))
        column->addWidget(button);
    // Freeing and creating the driver object are no operations: they run outside its cycle.
    const TButtonDef<TfmPrintServer> driverButtons[] = {
        {"btnDeleteDriver", "Удалить драйвер", &TfmPrintServer::btnDeleteDriverClick},
        {"btnCreateDriver", "Создать драйвер", &TfmPrintServer::btnCreateDriverClick},
    };
    for (const TButtonDef<TfmPrintServer>& b : driverButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.Caption), this);
        button->setObjectName(QString::fromLatin1(b.Name));
        ConnectGuarded(button, b.Handler);
        column->addWidget(button);
    }
    column->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addLayout(fields, 0, 0);
    grid->addLayout(column, 0, 1);
    // Row 1 is empty and takes the spare height, which keeps both columns at the top; column 0
    // takes the spare width.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
}

void TfmPrintServer::Initialize() { FillComNumbers(cbCOMNumber); }

void TfmPrintServer::FormShow()
{
    if (!driver::DriverExists())
        return;
    // ComNumber counts from 1 and the list from 0, so COM3 selects index 2; btnLockPortClick adds
    // the 1 back.
    cbCOMNumber->setCurrentIndex(Driver().ComNumber - 1);
    edtComputerName->setText(Driver().ComputerName);
}

void TfmPrintServer::btnServerConnectClick()
{
    // The name is sent to the driver only here, on connect, so editing the field alone changes
    // nothing in the driver.
    Driver().ComputerName = edtComputerName->text();
    Driver().ServerConnect();
}

void TfmPrintServer::btnServerDisconnectClick() { Driver().ServerDisconnect(); }

void TfmPrintServer::btnLockPortClick()
{
    // The chosen port is sent only on lock; the unlock buttons send no port and act on whatever
    // the driver already holds.
    Driver().ComNumber = cbCOMNumber->currentIndex() + 1;
    Driver().LockPort();
}

void TfmPrintServer::btnUnlockPortClick() { Driver().UnlockPort(); }

void TfmPrintServer::btnAdminUnlockPortClick() { Driver().AdminUnlockPort(); }

void TfmPrintServer::btnAdminUnlockPortsClick() { Driver().AdminUnlockPorts(); }

// After this, FormShow leaves the fields as they are until a driver object exists again.
void TfmPrintServer::btnDeleteDriverClick() { driver::FreeDriver(); }

// The driver object is created on first use.
void TfmPrintServer::btnCreateDriverClick() { driver::Driver(); }

} // namespace bench
