/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmOFDExchangeState : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOFDExchangeState(QWidget* parent = nullptr);
};

} // namespace wizard
