/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmTCPParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmTCPParams(QWidget* parent = nullptr);
};

} // namespace wizard
