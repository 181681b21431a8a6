#pragma once
// Customer mode: opens the registration parameters file the head office prepared.
#include "wizard/ParamPage.h"

namespace wizard {

class TfmOpenRegParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOpenRegParamsZ8(QWidget* parent = nullptr);

    void Next() override;

private:
    // The checks of the registration page's road: the INN and the registration number, the
    // lengths the device's tables hold and the OFD port.
    void CheckRequisites(const TRegParams& read);
};

} // namespace wizard
