/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmSearchDevice : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSearchDevice(QWidget* parent = nullptr);
};

} // namespace wizard
