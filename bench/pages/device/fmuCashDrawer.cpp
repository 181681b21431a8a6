/*
 * Opens the cash drawer whose number is in the spin box. The number is set as the driver's
 * DrawerNumber before OpenDrawer is called. The page neither checks nor shows the result of the
 * call.
 */
#include "bench/pages/device/fmuCashDrawer.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Peripherals.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPeripheralsMembers>(); }
} // namespace

TfmCashDrawer::TfmCashDrawer(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmCashDrawer"));

    seDrawer = NewSpinEdit(this, "seDrawer");
    auto* btnOpenDrawer = NewButton(this, "btnOpenDrawer", QStringLiteral("Открыть денежный ящик"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Номер денежного ящика:"), seDrawer);
    layout->addRow(QString(), btnOpenDrawer);

    ConnectButton(btnOpenDrawer, &TfmCashDrawer::btnOpenDrawerClick);
}

void TfmCashDrawer::btnOpenDrawerClick()
{
    // The number goes through unchanged; the spin box's range is the only limit on it.
    Driver().DrawerNumber = seDrawer->value();
    Driver().OpenDrawer();
}

} // namespace bench
