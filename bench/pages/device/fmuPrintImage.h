#pragma once
#include "bench/frame/untPages.h"

#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace bench {

class TPrintFlags;

// A picture turned into raster lines here, loaded into the device's graphics memory by one of
// four methods and printed by one of four.
class TfmPrintImage : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintImage(QWidget* owner = nullptr);

    // The picture as the page holds it (tests load one without the dialog).
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }

private:
    void btnOpenPictureClick();
    void btnMonochrome1Click();
    void btnMonochrome2Click();
    void btnLoadImageClick();
    void btnLoadLineDataExClick();
    void btnWideLoadLineDataClick();
    void btnLoadGraphics512Click();
    void btnDrawClick();
    void btnDrawExClick();
    void btnPrintScaleClick();
    void btnPrintGraphics512Click();

    // Connects a button whose work needs a picture: without one the click does nothing.
    void ConnectPictureButton(QPushButton* button, void (TfmPrintImage::*handler)());
    // Asks whether to go on after the failed load call.
    bool ContinueExecution();
    void SendDrawFlags();
    void SendScale();
    void StartProgress(int maximum);
    void ShowPicture();
    int BufferType() const;

    QImage FPicture;
    TPrintFlags* FFlags;
    QLabel* imgPicture;
    QLabel* lblImageSize;
    QProgressBar* ProgressBar;
    QComboBox* cbGraphBufferType;
    QSpinBox* seFirstLineNumber;
    QSpinBox* seLastLineNumber;
    QSpinBox* edtVertScale;
    QSpinBox* edtHorizScale;
    QPushButton* btnOpenPicture;
    QPushButton* btnMonochrome1;
    QPushButton* btnMonochrome2;
    QPushButton* btnLoadImage;
    QPushButton* btnLoadLineDataEx;
    QPushButton* btnWideLoadLineData;
    QPushButton* btnLoadGraphics512;
    QPushButton* btnDraw;
    QPushButton* btnDrawEx;
    QPushButton* btnPrintScale;
    QPushButton* btnPrintGraphics512;
};

} // namespace bench
