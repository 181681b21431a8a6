/*
 * Declares the receipt printing page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmFiscalizationInfo : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFiscalizationInfo(QWidget* parent = nullptr);
};

} // namespace wizard
