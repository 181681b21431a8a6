#pragma once
// Correction receipts of FFD 1.05: with every payment and tax sum, the same after the tags of
// the basis document, and the older one-sum form.
#include "bench/frame/untPages.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace bench {

class TReportWriter;

class TfmFNOperation2 : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOperation2(QWidget* owner = nullptr);
    ~TfmFNOperation2() override;

private:
    int CalculationSign() const;
    void BuildCorrection2();
    void SendTags();
    void AddResult();
    void btnFNBeginCorrectionReceiptClick();
    void btnFNBuildCorrectionReceipt2Click();
    void btnCorrectionReceiptWithTagsClick();
    void btnFNBuildCorrectionReceiptClick();

    QComboBox* cbCorrectionType;
    QComboBox* cbCalculationSign;
    QComboBox* cbTaxSystem;
    // Summ1 to Summ12, then Summ17 to Summ20
    std::array<QLineEdit*, 16> edtSumm;
    QCheckBox* chkAddTaxes;
    QLineEdit* edtDocNumber;
    QDateEdit* dtpDate;
    QPlainTextEdit* Memo;
    std::unique_ptr<TReportWriter> FReport;
};

} // namespace bench
