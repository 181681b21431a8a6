/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmWorkMode : public TParamPage {
    Q_OBJECT

public:
    explicit TfmWorkMode(QWidget* parent = nullptr);
};

} // namespace wizard
