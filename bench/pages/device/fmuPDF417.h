#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// A PDF417 code printed from a data file with its parameters in their own controls.
class TfmPDF417 : public TPage {
    Q_OBJECT
public:
    explicit TfmPDF417(QWidget* owner = nullptr);

    // The most a PDF417 symbol holds: 2710 digits; a longer data file is refused.
    static constexpr qint64 MaxDataBytes = 2710;

private:
    void btnOpenFileClick();
    void btnPrintPDF417Click();
    void btnCutPaperClick();

    QByteArray FData;

    QComboBox* cbColumnCount;
    QSpinBox* seRowCount;
    QComboBox* cbModuleWidth;
    QComboBox* cbSymbolHeight;
    QSpinBox* seErrorCorrectionLevel;
    QComboBox* cbBarcodeAlignment;
    QCheckBox* chbCutPaper;
    QLineEdit* edtFileStatus;
    QPushButton* btnOpenFile;
    QPushButton* btnPrintPDF417;
    QPushButton* btnCutPaper;
};

} // namespace bench
