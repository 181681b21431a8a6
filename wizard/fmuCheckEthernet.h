/*
 * Declares the Ethernet check page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmCheckEthernet : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCheckEthernet(QWidget* parent = nullptr);
};

} // namespace wizard
