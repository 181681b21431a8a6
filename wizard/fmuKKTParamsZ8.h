/*
 * Declares the Z8 parameters page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmKKTParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmKKTParamsZ8(QWidget* parent = nullptr);
};

} // namespace wizard
