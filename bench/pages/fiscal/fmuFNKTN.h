#pragma once
// The FFD 1.05 product code of the current receipt item: its type, the code (or for GS1
// DataMatrix its serial number and GTIN), typed as text or as hex bytes.
#include "bench/frame/untPages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace bench {

class TfmFNKTN : public TPage {
    Q_OBJECT
public:
    explicit TfmFNKTN(QWidget* owner = nullptr);

    void FormShow() override;

private:
    void UpdateMarkingType();
    void btnFNSendItemCodeDataClick();

    QComboBox* cbMarkingType;
    QLineEdit* edtGTIN;
    QPlainTextEdit* memBarcode;
    QLabel* lblDataInfo;
    QRadioButton* rbASCII;
    QRadioButton* rbHEX;
};

} // namespace bench
