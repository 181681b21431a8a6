#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

class QPlainTextEdit;
class QPushButton;

namespace bench {

// Lines of the operation-register list. Three pairs of registers hold the low and the high 16
// bits of one 32-bit counter; the high one's line shows the whole counter.
class TOperationRegisterLines {
public:
    // The pairs lie one register later on a model with a fiscal storage.
    QString Line(int number, const QString& name, int value, bool capFN);

private:
    int FLowHalf = 0;
};

// Every operation register of the device, as a text report.
class TfmWorkTotalizer : public TPage {
    Q_OBJECT
public:
    explicit TfmWorkTotalizer(QWidget* owner = nullptr);

private:
    void btnReadAllClick();
    void AddAllRegisters();

    QPlainTextEdit* Memo;
    QPushButton* btnReadAll;
    QPushButton* btnStop;
    TReportWriter FReport;
};

} // namespace bench
