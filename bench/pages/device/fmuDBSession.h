#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;

namespace bench {

// The control tape of a shift from the receipt database: printed, or its receipts' totals listed.
class TfmDBSession : public TPage {
    Q_OBJECT
public:
    explicit TfmDBSession(QWidget* owner = nullptr);

private:
    void btnPrintSessionClick();
    void btnSessionTotalsClick();
    // Queries the shift's documents; false when the database answered non-zero.
    bool QueryDocuments();

    QLineEdit* edtSessionNumber;
    QLineEdit* edtSerialNumber;
    QLineEdit* edtDBFilePath;
    QPlainTextEdit* Memo;
};

} // namespace bench
