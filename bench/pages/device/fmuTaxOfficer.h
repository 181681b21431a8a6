#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace bench {

// The tax inspector's functions of a fiscal-memory device: fiscalization, its parameters, the
// fiscal reports by dates or shifts and the inspector's operational report.
class TfmTaxOfficer : public TPage {
    Q_OBJECT
public:
    explicit TfmTaxOfficer(QWidget* owner = nullptr);

private:
    void btnFiscalizationClick();
    void btnGetFiscalizationParametersClick();
    void btnGetRangeDatesAndSessionsClick();
    void btnFiscalReportForDatesRangeClick();
    void btnFiscalReportForSessionRangeClick();
    void btnInterruptFullReportClick();
    void btnPrintOperationalTaxReportClick();
    void ShowRange();

    QLineEdit* edtNewPasswordTI;
    QLineEdit* edtRNM;
    QLineEdit* edtINN;
    QSpinBox* seRegistrationNumber;
    QLineEdit* edtFreeRegistration;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtDate;
    QDateEdit* dtpFirstSessionDate;
    QDateEdit* dtpLastSessionDate;
    QSpinBox* seFirstSessionNumber;
    QSpinBox* seLastSessionNumber;
    QComboBox* cbReportType;
};

} // namespace bench
