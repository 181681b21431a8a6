#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

#include <QString>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace bench {

// Status requests of the device, written as aligned text reports.
class TfmDeviceStatus : public TPage {
    Q_OBJECT
public:
    explicit TfmDeviceStatus(QWidget* owner = nullptr);

private:
    void btnEcrStatusClick();
    void btnShortEcrStatusClick();
    void btnDeviceMetricsClick();
    void btnResetPrinterClick();
    void btnGetModelParamsClick();
    void btnDriverVersionClick();
    void btnTablesClick();
    void btnErrorListClick();
    void btnSerialClick();

    enum class TReportPlace { Replace, Append };
    // Runs a report into the cleared memo, the caret ending at its start, or below what the memo
    // holds, the caret ending after it.
    void WriteReport(const std::function<void()>& report, TReportPlace place = TReportPlace::Replace);

    QPlainTextEdit* Memo;
    std::unique_ptr<TReportWriter> FReport;
    QPushButton* btnEcrStatus;
    QPushButton* btnShortEcrStatus;
    QPushButton* btnDeviceMetrics;
    QPushButton* btnResetPrinter;
    QPushButton* btnGetModelParams;
    QPushButton* btnDriverVersion;
    QPushButton* btnTables;
    QPushButton* btnErrorList;
    QPushButton* btnSerial;
};

} // namespace bench
