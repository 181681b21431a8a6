#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

class TPrintFlags;

// A bitmap file the driver itself loads into the device's graphics memory, then printed.
class TfmPrintImage2 : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintImage2(QWidget* owner = nullptr);

private:
    void btnOpenClick();
    void btnLoadClick();
    void btnDrawClick();
    void btnDrawExClick();

    TPrintFlags* FFlags;
    QLineEdit* edtFileName;
    QCheckBox* chbCenterImage;
    QCheckBox* chbShowProgress;
    QSpinBox* seFirstLineNumber;
    QSpinBox* seLastLineNumber;
    QLabel* imgPreview;
    QPushButton* btnOpen;
    QPushButton* btnLoad;
    QPushButton* btnDraw;
    QPushButton* btnDrawEx;
};

} // namespace bench
