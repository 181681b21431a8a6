/*
 * Declares the page that prints barcodes built by the driver. Each of the three click handlers
 * prints and then calls a max-width helper and CutPaper. SendBarcode holds the settings that the
 * line and graphics paths share. Initialize overrides the TPage hook to refill the alignment list
 * and reset the selections.
 */
#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// One-dimensional barcodes built by the driver, as printer lines or as graphics, and EAN-13.
class TfmPrintBarcode : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBarcode(QWidget* owner = nullptr);
    void Initialize() override;

private:
    void btnPrintBarcodeLineClick();
    void btnPrintBarcodeGraphClick();
    void btnPrintBarcodeClick();
    void SendBarcode();
    void PrintMaxWidthLine();
    void PrintMaxWidthGraph();
    void CutPaper();

    QLineEdit* edtBarcode;
    QSpinBox* seBarWidth;
    QComboBox* cbBarcodeType;
    QComboBox* cbBarcodeAlignment;
    QComboBox* cbPrintBarcodeText;
    QSpinBox* seLineNumber;
    QSpinBox* seFirstLineNumber;
    QCheckBox* chbLineSwapBytes;
    QCheckBox* chbPrintMaxWidth;
    QCheckBox* chbCutPaper;
    QPushButton* btnPrintBarcodeLine;
    QPushButton* btnPrintBarcodeGraph;
    QPushButton* btnPrintBarcode;
};

} // namespace bench
