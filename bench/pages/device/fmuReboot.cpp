#include "bench/pages/device/fmuReboot.h"

#include "bench/frame/PageWidgets.h"
#include "driver/untDriver.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

TfmReboot::TfmReboot(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmReboot"));

    auto* btnReboot = NewButton(this, "btnReboot", QStringLiteral("Перезагрузить ККТ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnReboot, 0, Qt::AlignLeft);
    layout->addStretch();

    ConnectButton(btnReboot, &TfmReboot::btnRebootClick);
}

void TfmReboot::btnRebootClick() { driver::Driver().RebootKKT(); }

} // namespace bench
