#pragma once
// The device's WiFi settings for its link to the OFD.
#include "wizard/NetParamsPage.h"

class QLineEdit;

namespace wizard {

class TfmWiFiParams : public TNetParamsPage {
    Q_OBJECT

public:
    explicit TfmWiFiParams(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLineEdit* edtWiFiSSID;
    QLineEdit* edtWiFiPass;
};

} // namespace wizard
