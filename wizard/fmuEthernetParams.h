/*
 * Declares the Ethernet parameters page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmEthernetParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmEthernetParams(QWidget* parent = nullptr);
};

} // namespace wizard
