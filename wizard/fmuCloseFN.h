#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCloseFN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCloseFN(QWidget* parent = nullptr);
};

} // namespace wizard
