/*
 * Constructs the page for the report on the current state of settlements, setting its object name
 * and title.
 */
#include "wizard/fmuCalculationStateReport.h"

namespace wizard {

TfmCalculationStateReport::TfmCalculationStateReport(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCalculationStateReport"));
    setWindowTitle(QStringLiteral("Отчет о текущем состоянии расчетов"));
}

} // namespace wizard
