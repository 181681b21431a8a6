/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmOFDParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOFDParams(QWidget* parent = nullptr);
};

} // namespace wizard
