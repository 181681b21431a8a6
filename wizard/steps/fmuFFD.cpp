/*
 * Lets the user pick the FFD version stored in the registration parameters and preselects the
 * version the device reports. Choosing FFD 1.2 on a model other than 152, when ReadModelParam28 is
 * false, checks the firmware string first. If the firmware is not in the known list, the user must
 * confirm; declining throws EAbort, so RegParams is never changed.
 */
#include "wizard/steps/fmuFFD.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "common/Abort.h"
#include "driver/ZelvikView.h"
#include "driver/members/Status.h"
#include "common/LangUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TStatusMembers>(GlobalDriver()); }

// The model number whose devices skip the firmware check in Next.
constexpr int ModelWithFFD12 = 152;

// Firmware that is known to serve FFD 1.2.
bool FirmwareServesFFD12(const QString& version)
{
    // A version counts if it starts with D or is exactly C.4, C.3 or E.3; every other string does
    // not.
    return version.startsWith(QLatin1Char('D')) || version == QLatin1String("C.4") || version == QLatin1String("C.3")
        || version == QLatin1String("E.3");
}

} // namespace

TfmFFD::TfmFFD(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFFD"));
    setWindowTitle(GetRes("Версия ФФД"));
    cbbFFD = new QComboBox(this);
    cbbFFD->setObjectName(QStringLiteral("cbbFFD"));
    // Each item carries its version code as data, which FormShow looks up and Next stores.
    cbbFFD->addItem(GetRes("ФФД 1.05"), int(ffd105));
    cbbFFD->addItem(GetRes("ФФД 1.2"), int(ffd12));
    auto* label = new QLabel(GetRes("Версия ФФД:"), this);
    label->setBuddy(cbbFFD);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(new QLabel(GetRes("Укажите нужные параметры и нажмите \"Далее\""), this), 0, 0, 1, 3);
    layout->addWidget(label, 1, 0);
    layout->addWidget(cbbFFD, 1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);
}

void TfmFFD::FormShow()
{
    TDisconnectOnExit disconnect;
    // findData returns -1 for a code that is not in the list, and qMax turns that into index 0,
    // FFD 1.05.
    cbbFFD->setCurrentIndex(qMax(0, cbbFFD->findData(ReadFFDVersion())));
}

void TfmFFD::Next()
{
    const int code = cbbFFD->currentData().toInt();
    auto d = Driver();
    TDisconnectOnExit disconnect;
    CheckResult(d.GetDeviceMetrics());
    // GetDeviceMetrics must run first so that UModel is current. The firmware is only read when
    // the model is not 152 and ReadModelParam28 returns false.
    if (int(d.UModel) != ModelWithFFD12 && !ReadModelParam28()) {
        CheckResult(d.GetECRStatus());
        // The warning only appears when FFD 1.2 is chosen on firmware outside the list. A false
        // answer throws EAbort, so RegParams.FFD stays unchanged and the page does not move on.
        if (!FirmwareServesFFD12(d.ECRSoftVersion) && code == ffd12
            && !AskWarning(this,
                GetRes("Установленная в ККТ версия прошивки\r\nскорее всего несовместима ФФД 1.2\r\nВы "
                       "уверены, что хотите продолжить?"),
                GetRes("Внимание!"), true))
            throw EAbort();
    }
    Controller().RegParams.FFD = code;
    GoOn(this);
}

} // namespace wizard
