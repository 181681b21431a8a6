#pragma once
// Prints the report on the current state of settlements.
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCalculationStateReport : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCalculationStateReport(QWidget* parent = nullptr);

    void Next() override;
};

} // namespace wizard
