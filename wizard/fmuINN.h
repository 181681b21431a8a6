/*
 * Declares the INN and RNM page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmINN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmINN(QWidget* parent = nullptr);
};

} // namespace wizard
