/*
 * Reads the device's boot loader version through the driver's status members and shows it on a
 * one-button page. The handler sends ReadLoaderVersion, passes its result to the page's Check,
 * then copies the driver's LoaderVersion text into an output field beside the button.
 */
#include "bench/pages/device/fmuLoader.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Status.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers>(); }
} // namespace

TfmLoader::TfmLoader(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmLoader"));

    auto* btnReadLoaderVersion = NewButton(this, "btnReadLoaderVersion", QStringLiteral("Прочитать версию загрузчика"));
    edtLoaderVersion = NewOutput(this, "edtLoaderVersion");
    // QLineEdit cuts any text set into it at 100 characters, so a longer version string shows
    // truncated.
    edtLoaderVersion->setMaxLength(100);
    // A screen reader names the field after the button that fills it.
    edtLoaderVersion->setAccessibleName(btnReadLoaderVersion->text());
    auto* row = new QHBoxLayout;
    row->addWidget(btnReadLoaderVersion);
    row->addWidget(edtLoaderVersion, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();

    ConnectButton(btnReadLoaderVersion, &TfmLoader::btnReadLoaderVersionClick);
}

void TfmLoader::btnReadLoaderVersionClick()
{
    Check(Driver().ReadLoaderVersion());
    edtLoaderVersion->setText(Driver().LoaderVersion);
}

} // namespace bench
