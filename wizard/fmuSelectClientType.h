/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmSelectClientType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectClientType(QWidget* parent = nullptr);
};

} // namespace wizard
