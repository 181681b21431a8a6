/*
 * Declares the journal page: its three button handlers, two shared display helpers, and pointers
 * to the range inputs and the read-only result edits.
 */
#pragma once
#include "bench/frame/untPages.h"

class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace bench {

// The electronic journal's short reports by shifts or dates and its activation parameters.
class TfmTaxOfficer2 : public TPage {
    Q_OBJECT
public:
    explicit TfmTaxOfficer2(QWidget* owner = nullptr);

private:
    void btnGetShortReportInSessionRangeClick();
    void btnGetShortReportInDatesRangeClick();
    void btnReadEKLZActivizationParamsClick();
    // ShowShortReport runs after a result of 0, and ClearPage after any other result.
    void ShowShortReport();
    void ClearPage();

    QDateEdit* dtpFirstSessionDate;
    QDateEdit* dtpLastSessionDate;
    QSpinBox* seFirstSessionNumber;
    QSpinBox* seLastSessionNumber;
    QSpinBox* seRegistrationNumber;
    QLineEdit* edtSumm1;
    QLineEdit* edtSumm2;
    QLineEdit* edtSumm3;
    QLineEdit* edtSumm4;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtECRDate;
    QLineEdit* edtEKLZNumber;
};

} // namespace bench
