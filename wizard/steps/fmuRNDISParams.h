#pragma once
// The device's network settings over the USB cable (RNDIS), always a static address.
#include "wizard/NetParamsPage.h"

namespace wizard {

class TfmRNDISParams : public TNetParamsPage {
    Q_OBJECT

public:
    explicit TfmRNDISParams(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;
};

} // namespace wizard
