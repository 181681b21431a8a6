#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

class QPlainTextEdit;

namespace bench {

// Opening and closing the shift and the device's reports, one button per driver method.
class TfmReports : public TPage {
    Q_OBJECT
public:
    explicit TfmReports(QWidget* owner = nullptr);

private:
    void btnOpenSessionClick();
    void btnBuildCalculationStateReportClick();
    QPlainTextEdit* memResult;
    TReportWriter FReport;
};

} // namespace bench
