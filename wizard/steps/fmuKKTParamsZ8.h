#pragma once
// Customer mode: saves the device's parameters to a file for the customer's head office.
#include "wizard/ParamPage.h"

class QComboBox;
class QLineEdit;

namespace wizard {

class TfmKKTParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmKKTParamsZ8(QWidget* parent = nullptr);

    void Next() override;

private:
    QLineEdit* edtFactoryCode;
    QLineEdit* edtAutomatNumber;
    QComboBox* cbbModelFN;
};

} // namespace wizard
