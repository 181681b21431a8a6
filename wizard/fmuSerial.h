/*
 * Declares a wizard page that adds nothing but its constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmEnterSerial : public TParamPage {
    Q_OBJECT

public:
    explicit TfmEnterSerial(QWidget* parent = nullptr);
};

} // namespace wizard
