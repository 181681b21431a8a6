/*
 * Declares the receipt page: input widgets whose values are copied into the driver's properties
 * before each call, one handler per button, and a template that serves every item registration
 * through a pointer to a receipt member method.
 */
#pragma once
#include "bench/frame/untPages.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace driver {
class TReceiptsMembers;
}

namespace bench {

// The classic receipt methods of the driver, one button each.
class TfmReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmReceipt(QWidget* owner = nullptr);

    void UpdatePage() override;

private:
    void FormCreate();
    void cbNumberChange();
    // Item registrations and closes share these property steps.
    void SetParams();
    void SetCloseParams();
    void SetTaxes();
    void CheckCloseTexts();
    void SetSumms1To4();
    void UpdateExPayments();
    // Instantiated once per item operation; Method is a receipts member that takes no arguments
    // and returns an int, which the instantiation discards.
    template <int (driver::TReceiptsMembers::*Method)()> void ItemOperation();

    void btnCheckSubTotalClick();
    void btnCashInComeClick();
    void btnCashOutComeClick();
    void btnOpenCheckClick();
    void btnCloseCheckClick();
    void btnCloseCheckKPKClick();
    void btnCloseCheckExClick();
    void btnCloseCheckBelClick();
    void btnCancelCheckClick();
    void btnSysAdminCancelCheckClick();
    void btnRepeatDocumentClick();
    void btnContinuePrintClick();
    void btnBeepClick();
    void btnExciseOperationClick();
    void btnSummExClick();

    // Filled only by UpdateExPayments and read only by the extended close, at index type minus 5.
    std::array<qint64, 12> FSumm{}; // payment types 5 to 16

    QLineEdit* edtPrice;
    QSpinBox* seDepartment;
    QComboBox* cbCheckType;
    std::array<QComboBox*, 4> cbTax;
    QLineEdit* edtQuantity;
    std::array<QLineEdit*, 4> edtSumm;
    QLineEdit* edtDiscountOnCheck;
    QLineEdit* edtStringForPrint;
    QLineEdit* edtName;
    QComboBox* cbNumber;
    QSpinBox* seNumber;
    QLineEdit* edtBarcode;
    QComboBox* cbOperationType;
    QSpinBox* seExciseCode;
    QSpinBox* edtWareCode;
    QCheckBox* cbUseWareCode;
    QLineEdit* edtDiscountValue;
    QLineEdit* edtChargeValue;
    QLineEdit* edtCheckSubTotal;
    QLineEdit* edtChange;
    QLineEdit* edtKPKStr;
    QPushButton* btnStorno;
    QPushButton* btnStornoCharge;
    QPushButton* btnStornoDiscount;
    QPushButton* btnCancelCheck;
};

} // namespace bench
