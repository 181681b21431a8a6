/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmRNDISParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmRNDISParams(QWidget* parent = nullptr);
};

} // namespace wizard
