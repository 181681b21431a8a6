#pragma once
// Whether the device has sent all its documents to the OFD.
#include "wizard/ParamPage.h"

class QLabel;

namespace wizard {

class TfmOFDExchangeState : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOFDExchangeState(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    void UpdateState();

    QLabel* lblInfo;
};

} // namespace wizard
