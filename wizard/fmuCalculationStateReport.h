/*
 * Declares that report page, a parameter page with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCalculationStateReport : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCalculationStateReport(QWidget* parent = nullptr);
};

} // namespace wizard
