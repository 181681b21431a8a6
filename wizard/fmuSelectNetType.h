/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmSelectNetType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectNetType(QWidget* parent = nullptr);
};

} // namespace wizard
