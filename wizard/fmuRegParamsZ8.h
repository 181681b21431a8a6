/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmRegParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmRegParamsZ8(QWidget* parent = nullptr);
};

} // namespace wizard
