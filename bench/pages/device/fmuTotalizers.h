#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QSpinBox;

namespace bench {

// One register of the device, chosen by number.
class TfmTotalizers : public TPage {
    Q_OBJECT
public:
    explicit TfmTotalizers(QWidget* owner = nullptr);

private:
    void btnGetOperationRegClick();
    void btnGetCashRegClick();
    void btnGetCashRegExClick();
    void ShowRegister(int resultCode, const QString& name, qint64 amount);

    QSpinBox* seRegisterNumber;
    QLineEdit* edtRegName;
    QLineEdit* edtRegContent;
};

} // namespace bench
