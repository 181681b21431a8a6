#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

class QPlainTextEdit;
class QPushButton;

namespace bench {

// The 256 cash registers or the extended registers as a text report, and the synchronisation of
// the registers with the fiscal storage counters.
class TfmCashTotalizer : public TPage {
    Q_OBJECT
public:
    explicit TfmCashTotalizer(QWidget* owner = nullptr);

private:
    void btnReadAllClick();
    void btnReadExCashRegClick();
    void btnReadFNCountersClick();
    void AddAllRegisters();
    void AddExRegisters();

    QPlainTextEdit* Memo;
    QPushButton* btnReadAll;
    QPushButton* btnReadExCashReg;
    QPushButton* btnReadFNCounters;
    QPushButton* btnStop;
    TReportWriter FReport;
};

} // namespace bench
