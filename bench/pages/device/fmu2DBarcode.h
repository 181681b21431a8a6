#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// The hex texts of the 64-byte blocks a 2D barcode's data is loaded in, the last one shorter.
QStringList BarcodeDataBlocks(const QByteArray& data);

// Two-dimensional barcodes from a typed string, or from a data file loaded into the device in
// blocks first.
class Tfm2DBarcode : public TPage {
    Q_OBJECT
public:
    explicit Tfm2DBarcode(QWidget* owner = nullptr);

    // The most any of its codes holds: a QR Code's 7089 digits; a longer data file is refused.
    static constexpr qint64 MaxDataBytes = 7089;
    void FormShow() override;

private:
    void btnOpenFileClick();
    void btnLoadBlockDataClick();
    void btnPrint2DBarcodeClick();
    void btnLoadAndPrintClick();
    void UpdateParameterCaptions();
    void SetBarcodeParams();
    void CutPaper();
    int BarcodeTypeCode() const;

    // The captions of the five parameter fields, one list per barcode type.
    QVector<QStringList> FParameters;
    QByteArray FData;

    QComboBox* cbBarcodeType;
    QSpinBox* seBarcodeDataLength;
    QSpinBox* seStartBlockNumber;
    QSpinBox* seBarcodeParameters[5];
    QLabel* lblParameters[5];
    QComboBox* cbBarcodeAlignment;
    QCheckBox* chkDelayedPrint;
    QCheckBox* chbCutPaper;
    QLineEdit* edtBarcode;
    QLineEdit* edtFileStatus;
    QPushButton* btnOpenFile;
    QPushButton* btnLoadBlockData;
    QPushButton* btnPrint2DBarcode;
    QPushButton* btnLoadAndPrint;
};

} // namespace bench
