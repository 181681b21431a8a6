/*
 * Builds a page that computes a registration number from the cash register's number, the user's
 * INN and the serial number, using GenerateRNM locally. The serial number edit can be filled by
 * reading it from the device. The result goes to a read-only edit.
 */
#include "bench/pages/fiscal/fmuRNM.h"

#include "bench/frame/PageWidgets.h"
#include "common/RegistrationNumbers.h"
#include "driver/DriverView.h"
#include "driver/members/Status.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers>(); }
} // namespace

TfmRNM::TfmRNM(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmRNM"));

    // The last argument matches each label's maximum: 10, 12 and 20 characters.
    edtNumber = NewNumberEdit(this, "edtNumber", QString(), 10);
    edtINN = NewNumberEdit(this, "edtINN", QString(), 12);
    edtSerial = NewNumberEdit(this, "edtSerial", QString(), 20);
    edtRNM = new QLineEdit(this);
    edtRNM->setObjectName(QStringLiteral("edtRNM"));
    // Read-only: only the generate button writes the result.
    edtRNM->setReadOnly(true);
    btnOpenDrawer = NewButton(this, "btnOpenDrawer", QStringLiteral("Сгенерировать РНМ"));
    btnGetSerial = NewButton(this, "btnGetSerial", QStringLiteral("Запросить зав. номер"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Номер ККТ (макс. 10 симв.):"), edtNumber);
    fields->addRow(QStringLiteral("ИНН (макс. 12 симв.):"), edtINN);
    fields->addRow(QStringLiteral("Зав. Номер ККТ (макс 20 симв.):"), edtSerial);
    fields->addRow(QStringLiteral("РНМ:"), edtRNM);
    auto* buttons = NewButtonColumn({btnOpenDrawer, btnGetSerial});
    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    // Tab moves through the three inputs in the order of the form.
    setTabOrder(edtNumber, edtINN);
    setTabOrder(edtINN, edtSerial);

    // Generating asks the device nothing: it is no operation of the page.
    ConnectGuarded(btnOpenDrawer, &TfmRNM::btnOpenDrawerClick);
    ConnectButton(btnGetSerial, &TfmRNM::btnGetSerialClick);
}

void TfmRNM::btnOpenDrawerClick()
{
    // Each press recomputes the number from the current texts of all three edits.
    edtRNM->setText(GenerateRNM(edtNumber->text(), edtINN->text(), edtSerial->text()));
}

void TfmRNM::btnGetSerialClick()
{
    Check(Driver().ReadSerialNumber());
    // Any serial number typed into the edit is replaced by the one the device reports.
    edtSerial->setText(Driver().SerialNumber);
}

} // namespace bench
