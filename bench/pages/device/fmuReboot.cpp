/*
 * Builds a page with one button that asks the driver to restart the device. The click handler
 * makes the single driver call and does nothing with what it returns.
 */
#include "bench/pages/device/fmuReboot.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Service.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// Views the driver through its service members, which hold RebootKKT.
auto& Driver() { return driver::DriverWith<driver::TServiceMembers>(); }
} // namespace

TfmReboot::TfmReboot(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmReboot"));

    auto* btnReboot = NewButton(this, "btnReboot", QStringLiteral("Перезагрузить ККТ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnReboot, 0, Qt::AlignLeft);
    layout->addStretch();

    ConnectButton(btnReboot, &TfmReboot::btnRebootClick);
}

void TfmReboot::btnRebootClick() { Driver().RebootKKT(); }

} // namespace bench
