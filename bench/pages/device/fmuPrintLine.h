#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

class TPrintFlags;

// One raster line given as hex text, or a solid black line, printed a number of times.
class TfmPrintLine : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintLine(QWidget* owner = nullptr);

private:
    void btnPrintLineClick();
    void btnBlackLineClick();

    TPrintFlags* FFlags;
    QLineEdit* edtLineData;
    QSpinBox* seLineNumber;
    QCheckBox* chbLineSwapBytes;
    QSpinBox* seByteCount;
    QSpinBox* seLineCount;
    QPushButton* btnPrintLine;
    QPushButton* btnBlackLine;
};

} // namespace bench
