#pragma once
// What the device and the fiscal storage recorded after a registration: shown, printed for the
// OFD's personal account, saved as text or as the customer's report.
#include "wizard/ParamPage.h"
#include "wizard/slip.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace wizard {

class TReadAgainRow;

// Characters per line of a font: the print width over the character width, rounded; 40 when
// the width is unknown, at least 1.
int CharsPerLine(int printWidth, int charWidth);

class TfmFiscalizationInfo : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFiscalizationInfo(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;
    bool FollowsIrreversibleStep() const override { return true; }

private:
    // Reads and shows the result; a failure shows on the page with the way to read again.
    void ShowResult();
    void ReadResult();
    void BuildText();
    void btnPrintReceiptClick();
    void btnSaveClick();
    void btnSaveZ8Click();

    QLabel* lbl1;
    QPlainTextEdit* Memo;
    QPushButton* btnPrintReceipt;
    QPushButton* btnSave;
    QPushButton* btnSaveZ8;
    TReadAgainRow* rowReadAgain;
    TSlip FSlip{40};
};

} // namespace wizard
