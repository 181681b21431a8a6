#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace bench {

// Records of the device's ware base and a ware's cash registers.
class TfmWares : public TPage {
    Q_OBJECT
public:
    explicit TfmWares(QWidget* owner = nullptr);

private:
    void btnReadWareClick();
    void btnUpdateWareClick();
    void btnRemoveWareClick();
    void btnGetWareBaseCashRegsClick();

    QSpinBox* edtWareCode;
    QSpinBox* edtDepartment;
    QLineEdit* edtPrice;
    QLineEdit* edtStringForPrinting;
    QComboBox* cbTax[4];
    QPlainTextEdit* memOut;
};

} // namespace bench
