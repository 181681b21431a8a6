#pragma once
// An FFD 1.05-1.2 receipt through the driver: open (also a correction receipt), items with
// their calculation attributes, optionally with the agent page's tags, the extended close, and
// the service operations around a receipt.
#include "bench/frame/untPages.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;

namespace bench {

class TReportWriter;

// The receipt type for opening: "Приход" 0, "Возврат прихода" 2, "Расход" 1, "Возврат расхода" 3.
int GetCheckType(int listIndex);

class TfmFNOperation : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOperation(QWidget* owner = nullptr);
    ~TfmFNOperation() override;

    void FormShow() override;

private:
    // The constructor's parts: the item's rows, the closing sums' rows (the last ones on taxes),
    // the buttons, and the lists' items.
    QFormLayout* CreateItemRows();
    QFormLayout* CreateCloseRows(QFormLayout* taxes);
    QGridLayout* CreateButtons();
    void FillLists();
    void UpdateForm();
    void UpdateAssignedStatus();
    void UpdateExPayments();
    void SetItemParams();
    void btnOpenCheckClick();
    void btnFNOpenCorrectionReceiptClick();
    void btnFNOperationClick();
    void btnFNOperationAgentClick();
    void btnFNCloseCheckExClick();
    void btnSummExClick();
    void btnSubtotalClick();
    void btnFNGetClearableSummClick();
    void btnCashIncomeClick();
    void btnCashOutcomeClick();
    void btnContinuePrintClick();
    void btnRepeatDocumentClick();
    void btnCancelCheckClick();

    QLineEdit* edtName;
    QLineEdit* edtPrice;
    QLineEdit* edtQuantity;
    QCheckBox* chkSumm1EnabledPosition;
    QLineEdit* edtSumm1Position;
    QCheckBox* chbTaxValue;
    QLineEdit* edtTaxValue;
    QComboBox* cbPaymentTypeSign;
    QComboBox* cbPaymentItemSign;
    QComboBox* cbProductAssignedStatus;
    QComboBox* cbMeasureUnit;
    QCheckBox* chkDivisionalQuantity;
    QLineEdit* edtNumerator;
    QLineEdit* edtDenominator;
    QComboBox* cbTax1;
    QComboBox* cbDepartment;
    QComboBox* cbCheckType;

    QLineEdit* edtStringForPrint;
    QLineEdit* edtSumm1;
    QLineEdit* edtSumm2;
    QLineEdit* edtSumm14;
    QLineEdit* edtSumm15;
    QLineEdit* edtSumm16;
    std::array<QLineEdit*, 10> edtTaxValues;
    QCheckBox* chkAddTaxes;
    QLineEdit* edtRoundingSumm;
    QComboBox* cbTaxSystem;

    QPlainTextEdit* memResult;
    std::unique_ptr<TReportWriter> FReport;
    // The payment sums 3 to 13 of the additional payment sums dialog.
    std::array<qint64, 11> FSumm{};
};

} // namespace bench
