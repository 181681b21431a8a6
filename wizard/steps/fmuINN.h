#pragma once
// The user's taxpayer number and the device's registration number, checked against the
// device's serial number.
#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

namespace wizard {

class TfmINN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmINN(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLineEdit* edtINN;
    QLineEdit* edtRNM;
    QLabel* lblInfo;
};

} // namespace wizard
