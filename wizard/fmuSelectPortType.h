/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmSelectPortType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectPortType(QWidget* parent = nullptr);
};

} // namespace wizard
