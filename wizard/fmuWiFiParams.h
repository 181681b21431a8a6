/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmWiFiParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmWiFiParams(QWidget* parent = nullptr);
};

} // namespace wizard
