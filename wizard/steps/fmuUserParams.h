#pragma once
// The user's requisites for the registration: organisation, operator, address and place,
// sender's e-mail and the cashier's taxpayer number.
#include "wizard/ParamPage.h"

class QLineEdit;

namespace wizard {

class TfmUserParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmUserParams(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLineEdit* edtUser;
    QLineEdit* edtOperator;
    QLineEdit* edtAddress;
    QLineEdit* edtPaymentPlace;
    QLineEdit* edtSenderEmail;
    QLineEdit* edtCashierINN;
};

} // namespace wizard
