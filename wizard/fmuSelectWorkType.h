/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmSelectWorkType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectWorkType(QWidget* parent = nullptr);
};

} // namespace wizard
