/*
 * Declares the device-connection page, with only a constructor.
 */
#pragma once
#include "wizard/ParamPage.h"

namespace wizard {

class TfmConnectDevice : public TParamPage {
    Q_OBJECT

public:
    explicit TfmConnectDevice(QWidget* parent = nullptr);
};

} // namespace wizard
