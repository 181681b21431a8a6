/*
 * Reads one device register, by the number in the spin, and shows its name and contents. There are
 * three kinds: an operation register and two cash register calls. Each button sets RegisterNumber,
 * makes its driver call and passes the result code with the returned name and value to
 * ShowRegister. ShowRegister clears both fields when the call fails.
 */
#include "bench/pages/device/fmuTotalizers.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Receipts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
// Every register call and field this page uses is among the receipt members.
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers>(); }
} // namespace

TfmTotalizers::TfmTotalizers(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTotalizers"));

    seRegisterNumber = NewSpinEdit(this, "seRegisterNumber");
    edtRegName = NewOutput(this, "edtRegName");
    edtRegContent = NewOutput(this, "edtRegContent");
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Номер регистра:"), seRegisterNumber);
    fields->addRow(QStringLiteral("Название регистра:"), edtRegName);
    fields->addRow(QStringLiteral("Содержимое регистра:"), edtRegContent);

    QPushButton* btnGetOperationReg = NewButton(this, "btnGetOperationReg", QStringLiteral("Операционный регистр"));
    QPushButton* btnGetCashReg = NewButton(this, "btnGetCashReg", QStringLiteral("Денежный регистр"));
    QPushButton* btnGetCashRegEx = NewButton(this, "btnGetCashRegEx", QStringLiteral("Денежный регистр (K)"));
    auto* buttons = NewButtonColumn({btnGetOperationReg, btnGetCashReg, btnGetCashRegEx});

    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    ConnectButton(btnGetOperationReg, &TfmTotalizers::btnGetOperationRegClick);
    ConnectButton(btnGetCashReg, &TfmTotalizers::btnGetCashRegClick);
    ConnectButton(btnGetCashRegEx, &TfmTotalizers::btnGetCashRegExClick);
}

// Any nonzero code clears both fields, so a failed read never leaves the previous register's
// values beside the new number.
void TfmTotalizers::ShowRegister(int resultCode, const QString& name, qint64 amount)
{
    if (resultCode != 0) {
        edtRegName->clear();
        edtRegContent->clear();
        return;
    }
    edtRegName->setText(name);
    // The amount is formatted by the driver, in its units. It is not divided here.
    edtRegContent->setText(Driver().AmountToStr(amount));
}

void TfmTotalizers::btnGetOperationRegClick()
{
    Driver().RegisterNumber = seRegisterNumber->value();
    const int code = Driver().GetOperationReg();
    // The count is shown as an amount would be, with decimals when the device uses them.
    ShowRegister(code, Driver().NameOperationReg, static_cast<qint64>(Driver().ContentsOfOperationRegister) * 10000);
}

void TfmTotalizers::btnGetCashRegClick()
{
    Driver().RegisterNumber = seRegisterNumber->value();
    const int code = Driver().GetCashReg();
    // The cash register value goes to ShowRegister unscaled, unlike the operation count.
    ShowRegister(code, Driver().NameCashReg, Driver().ContentsOfCashRegister);
}

void TfmTotalizers::btnGetCashRegExClick()
{
    Driver().RegisterNumber = seRegisterNumber->value();
    const int code = Driver().GetCashRegEx();
    // The extended call reports its name in NameCashRegEx but its value in the same
    // ContentsOfCashRegister field as GetCashReg.
    ShowRegister(code, Driver().NameCashRegEx, Driver().ContentsOfCashRegister);
}

} // namespace bench
