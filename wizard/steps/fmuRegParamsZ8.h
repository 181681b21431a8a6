#pragma once
// Customer mode: what the parameters file does not hold: the cashier, the tax-office site, the
// sender's address, the FFD version and, for a re-registration, the reason.
#include "wizard/ParamPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace wizard {

class TfmRegParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmRegParamsZ8(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLineEdit* edtCashierName;
    QLineEdit* edtCashierPosition;
    QLineEdit* edtCashierINN;
    QLineEdit* edtFNSSite;
    QLineEdit* edtSenderEmail;
    QComboBox* cbbFFD;
    QLabel* lblReasonCode;
    QComboBox* cbbReasonCode;
};

} // namespace wizard
