/*
 * Declares the FFD version page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmFFD : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFFD(QWidget* parent = nullptr);
};

} // namespace wizard
