#pragma once
// The end of a run; "Далее >" returns to the start.
#include "wizard/ParamPage.h"

namespace wizard {

class TfmFinalMessage : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFinalMessage(QWidget* parent = nullptr);

    void Next() override;
};

} // namespace wizard
