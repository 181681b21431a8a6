#include "wizard/steps/fmuCalculationStateReport.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers>(GlobalDriver()); }
} // namespace

TfmCalculationStateReport::TfmCalculationStateReport(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCalculationStateReport"));
    setWindowTitle(GetRes("Отчет о текущем состоянии расчетов"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(new QLabel(GetRes("Нажмите \"Далее\" чтобы распечатать отчет о состоянии расчетов"), this));
    layout->addStretch();
}

void TfmCalculationStateReport::Next()
{
    GoOn(this);
    {
        TDisconnectOnExit disconnect;
        // A report whose answer was lost is printed when the storage shows it, now or on the
        // next attempt.
        if (!AskedDocumentMade(TDocumentWork::CalculationReport))
            MakeDocument(TDocumentWork::CalculationReport, FNLastDocument(),
                [] { CheckResult(Driver().FNBuildCalculationStateReport()); });
    }
    platform::ShowMessage(GetRes("Отчет успешно распечатан"));
}

} // namespace wizard
