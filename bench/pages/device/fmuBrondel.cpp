/*
 * Asks the device for the text of an error code. The spin box value becomes the driver's
 * ErrorCode, then ReadErrorDescription runs, and the driver's ErrorDescription is shown only when
 * the result is 0.
 */
#include "bench/pages/device/fmuBrondel.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers>(); }
} // namespace

TfmBrondel::TfmBrondel(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmBrondel"));

    edtErrorCode = NewSpinEdit(this, "edtErrorCode");
    edtErrorDescription = NewOutput(this, "edtErrorDescription");
    auto* btnOpenDrawer = NewButton(this, "btnOpenDrawer", QStringLiteral("Получить описание ошибки"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Код ошибки:"), edtErrorCode);
    layout->addRow(QStringLiteral("Описание:"), edtErrorDescription);
    layout->addRow(QString(), btnOpenDrawer);

    ConnectButton(btnOpenDrawer, &TfmBrondel::btnOpenDrawerClick);
}

void TfmBrondel::btnOpenDrawerClick()
{
    Driver().ErrorCode = edtErrorCode->value();
    // After a failed read the description field keeps whatever it showed before, so old text can
    // sit next to a new code.
    if (Driver().ReadErrorDescription() == 0)
        edtErrorDescription->setText(Driver().ErrorDescription);
}

} // namespace bench
