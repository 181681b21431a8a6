#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmOpenRegParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOpenRegParamsZ8(QWidget* parent = nullptr);
};

} // namespace wizard
