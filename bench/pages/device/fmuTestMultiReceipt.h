/*
 * Declares the load-test page. It holds the inputs, the mode lists, the run's last state and the
 * two buttons. The generator types come from ReceiptLoadGenerator.h.
 */
#pragma once
#include "bench/pages/device/ReceiptLoadGenerator.h"
#include "bench/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// The receipt load generator's page: its inputs, the run's counters and elapsed time.
class TfmTestMultiReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmTestMultiReceipt(QWidget* owner = nullptr);

    // Paints FState. It is called after each receipt and once more when a run ends, however it
    // ends.
    void UpdatePage() override;
    void FormShow() override;
    // The inputs as the run takes them; a quantity or price that does not convert raises.
    TTestReceiptParams ReadParams() const;

private:
    void btnStartClick();
    // Enables each input from its mode list or random box, and the shift count from both shift
    // boxes.
    void OnUpdatePage();
    QComboBox* NewApplyTypeList(const char* name);

    // The generator's state as last handed over: start time, receipt count and shift count. It is
    // reset at each start.
    TReceiptTestState FState;

    QComboBox* cbReceiptType;
    QComboBox* cbReceiptTypeApplyType;
    QComboBox* cbDepartment;
    QComboBox* cbDepartmentApplyType;
    QLineEdit* edtQuantity;
    QCheckBox* chbRandomQuantity;
    QLineEdit* edtPrice;
    QCheckBox* chbRandomPrice;
    QSpinBox* seOperationCount;
    QCheckBox* chbRandomOperationCount;
    QSpinBox* seReceiptCount;
    QCheckBox* chbRandomReceiptCount;
    QCheckBox* chbCloseDay;
    QSpinBox* seDayCount;
    QCheckBox* chbUnlimitedDayCount;
    QComboBox* cbPaymentType;
    QComboBox* cbPaymentApplyType;
    QComboBox* cbSNO;
    QComboBox* cbSNOApplyType;
    QLineEdit* edtPositionName;
    QCheckBox* chbPositionAddNumber;
    QComboBox* cbTax;
    QComboBox* cbTaxApplyType;
    QComboBox* cbItemType;
    QComboBox* cbItemTypeApplyType;
    QComboBox* cbItemSign;
    QComboBox* cbItemSignApplyType;
    QCheckBox* chbRequestDocumentStatus;
    QLineEdit* edtTimeElapsed;
    QLineEdit* edtReceiptCount;
    QLineEdit* edtDayCount;
    QPushButton* btnStart;
    QPushButton* btnStop;
};

} // namespace bench
