#pragma once
#include "bench/frame/untPages.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// One row of the sample print: the caption line, the data and the printer's symbology code.
struct TBarcodeParams {
    QString Text;
    QString Barcode;
    int BarcodeType = 0;
};

// Barcodes the printer builds with its own commands, one or a sample of every symbology.
class TfmPrintBarcodePrinter : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBarcodePrinter(QWidget* owner = nullptr);

private:
    void btnPrintBarcodeUsingPrinterClick();
    void btnPrintAllBarcodesClick();
    void SendCommonParams();
    void PrintBarcode(const TBarcodeParams& params);
    void FinishPrint();

    QLineEdit* edtBarcode;
    QSpinBox* seBarWidth;
    QComboBox* cbBarcodeType;
    QSpinBox* seLineNumber;
    QSpinBox* seFontType;
    QSpinBox* seHRIPosition;
    QCheckBox* chbCutPaper;
    QCheckBox* chbPrintMaxWidth;
    QPushButton* btnPrintBarcodeUsingPrinter;
    QPushButton* btnPrintAllBarcodes;
};

} // namespace bench
