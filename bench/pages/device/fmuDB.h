#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;

namespace bench {

// Finds one fiscal document in the driver's receipt database and can print it.
class TfmDB : public TPage {
    Q_OBJECT
public:
    explicit TfmDB(QWidget* owner = nullptr);

private:
    void btnFindDocumentClick();
    void btnPrintDocumentClick();
    void ClearOutputs();
    void SetInputs();

    QLineEdit* edtDocumentNumber;
    QLineEdit* edtSerialNumber;
    QLineEdit* edtDBFilePath;
    QLineEdit* edtFiscalSign;
    QLineEdit* edtDateTime;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtSumm;
    QPlainTextEdit* Memo;
};

} // namespace bench
