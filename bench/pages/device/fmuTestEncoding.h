#pragma once
#include "bench/frame/untPages.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// Character tables or a text file in a memo, printed line by line in a device font, to see how
// each character range reaches the printout.
class TfmTestEncoding : public TPage {
    Q_OBJECT
public:
    explicit TfmTestEncoding(QWidget* owner = nullptr);
    void FormShow() override;

private:
    void btnPrintClick();
    void btnFont1Click();
    void UpdateLineCount();

    QPlainTextEdit* Memo;
    QLabel* lblLineCount;
    QSpinBox* seFontType;
    QPushButton* btnPrint;
    QPushButton* btnStop;
    QPushButton* btnOpen;
    QPushButton* btnSave;
    QPushButton* edtFontCodepage;
    QPushButton* btnArmenianText;
    QPushButton* edtEcrCodePage;
    QPushButton* btnFont1;
};

} // namespace bench
