/*
 * Declares the RNDIS check page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCheckRNDIS : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCheckRNDIS(QWidget* parent = nullptr);
};

} // namespace wizard
