/*
 * Declares that page, a parameter page with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmBeforeCloseFN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmBeforeCloseFN(QWidget* parent = nullptr);
};

} // namespace wizard
