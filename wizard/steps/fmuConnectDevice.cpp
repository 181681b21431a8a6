/*
 * Checks on each show that the global driver can be created and that its version is at least
 * MinDriverVersion, and keeps Next disabled with a red message when either check fails. FormShow
 * must create the driver before Driver() reads its version fields. A failed creation also disables
 * the settings button, while a version that is too old only blocks Next. Next moves on through
 * GoOn without further checks.
 */
#include "wizard/steps/fmuConnectDevice.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/slip.h"

#include "driver/ZelvikView.h"
#include "driver/members/Settings.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TSettingsMembers>(GlobalDriver()); }

QString MinDriverVersionText()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(MinDriverVersion[0])
        .arg(MinDriverVersion[1])
        .arg(MinDriverVersion[2])
        .arg(MinDriverVersion[3]);
}

} // namespace

TfmConnectDevice::TfmConnectDevice(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmConnectDevice"));
    setWindowTitle(GetRes("Подключите устройство"));

    lbl1 = new QLabel(GetRes("1. Подключите устройство к  ПК\n"
                             "2. Включите устройство, дождитесь звукового сигнала\n"
                             "3. Нажмите \"Далее\""),
        this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    SetTextColor(lblInfo, Qt::red);
    lblInfo->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(lbl1);
    layout->addWidget(lblInfo);
    layout->addStretch();
}

void TfmConnectDevice::FormShow()
{
    // The warning from an earlier show is hidden first, so a check that now passes leaves no stale
    // message on the page.
    lblInfo->hide();
    // Any std::exception while creating the driver is taken as a missing driver, and the page
    // returns before Driver() is touched.
    try {
        CreateGlobalDriver();
    } catch (const std::exception&) {
        lblInfo->setText(
            QStringLiteral(
                "Внимание! Не установлен драйвер ФР\r\nДля корректной работы установите драйвер версии не ниже ")
            + MinDriverVersionText() + GetRes(" и перезапустите приложение"));
        Controller().EnableNext(false);
        Controller().EnableSettings(false);
        lblInfo->show();
        return;
    }
    auto d = Driver();
    const int compared = CompareVersion(quint32(int(d.DriverMajorVersion)), quint32(int(d.DriverMinorVersion)),
        quint32(int(d.DriverRelease)), quint32(int(d.DriverBuild)), MinDriverVersion[0], MinDriverVersion[1],
        MinDriverVersion[2], MinDriverVersion[3]);
    if (compared < 0) {
        lblInfo->setText(GetRes("Внимание! Установленная версия драйвера ФР меньше минимальной\r\nДля "
                                "корректной работы необходима версия не ниже ")
            + MinDriverVersionText());
        lblInfo->show();
        Controller().EnableNext(false);
        return;
    }
    // Next is enabled explicitly because an earlier failed show may have left it disabled.
    Controller().EnableNext(true);
}

void TfmConnectDevice::Next() { GoOn(this); }

} // namespace wizard
