#pragma once
#include "bench/pages/device/PrintPageKit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// Text lines printed by the driver's string methods, a memo printed line by line, and the
// non-fiscal document around them.
class TfmPrintText : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintText(QWidget* owner = nullptr);
    void FormShow() override;

private:
    void btnPrintStringClick();
    void btnPrintWideStringClick();
    void btnPrintStringWithFontClick();
    void btnPrintStringWithWrapClick();
    void btnPrintClick();
    void btnOpenNonFiscalDocumentClick();
    void btnCloseNonFiscalDocumentClick();
    void UpdateLineCount();

    QLineEdit* edtStringForPrinting;
    QSpinBox* seFontType;
    TPrintFlags* FFlags;
    QPlainTextEdit* Memo;
    QLabel* lblLineCount;
    QPushButton* btnPrintString;
    QPushButton* btnPrintWideString;
    QPushButton* btnPrintStringWithFont;
    QPushButton* btnPrintStringWithWrap;
    QPushButton* btnPrint;
    QPushButton* btnStop;
    QPushButton* btnOpenNonFiscalDocument;
    QPushButton* btnCloseNonFiscalDocument;
    QPushButton* btnOpen;
    QPushButton* btnSave;
};

} // namespace bench
