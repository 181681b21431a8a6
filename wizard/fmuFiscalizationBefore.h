/*
 * Declares the registration page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmFiscalizationBefore : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFiscalizationBefore(QWidget* parent = nullptr);
};

} // namespace wizard
