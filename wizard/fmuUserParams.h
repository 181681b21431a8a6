/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmUserParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmUserParams(QWidget* parent = nullptr);
};

} // namespace wizard
