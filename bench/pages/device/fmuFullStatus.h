#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

class QPlainTextEdit;
class QPushButton;

namespace bench {

// Everything the device reports, in one stoppable text report: both status requests, the device
// metrics, every table, the cash and the operation registers.
class TfmFullStatus : public TPage {
    Q_OBJECT
public:
    explicit TfmFullStatus(QWidget* owner = nullptr);

private:
    void btnFullEcrStatusClick();
    void btnSaveToFileClick();

    // Processes pending events, ends the report when stopped, then as the page's Check.
    void Check2(int resultCode);
    void AddModeLine();

    void AddLongStatus();
    void AddShortStatus();
    void AddDeviceMetrics();
    void AddTables();
    int AddTable(int tableNumber);
    void AddCashRegisters();
    void AddOperationRegisters();

    QPlainTextEdit* Memo;
    QPushButton* btnFullEcrStatus;
    QPushButton* btnSaveToFile;
    QPushButton* btnInterrupt;
    TReportWriter FReport;
};

} // namespace bench
