/*
 * Declares the completion page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmFinalMessage : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFinalMessage(QWidget* parent = nullptr);
};

} // namespace wizard
