#pragma once
// How the device reaches the OFD: Ethernet, WiFi or RNDIS.
#include "wizard/ParamPage.h"

class QListWidget;

namespace wizard {

class TfmSelectNetType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectNetType(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QListWidget* listBox;
};

} // namespace wizard
