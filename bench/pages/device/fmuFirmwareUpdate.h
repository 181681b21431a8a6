#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace bench {

// Whether the fiscal storage's software version is one for FFD 1.2 firmware (case matters).
bool FNVersionFitsFFD12(const QString& version);

// Starts the device's firmware update after its checks and shows the update's state until it ends.
class TfmFirmwareUpdate : public TPage {
    Q_OBJECT
public:
    explicit TfmFirmwareUpdate(QWidget* owner = nullptr);

private:
    void btnOpenFileClick();
    void btnUpdateFirmwareClick();
    void btnCancelFirmwareUpdateClick();
    void TimerTimer();
    // False when the user cancelled the warning.
    bool Confirmed(const QString& text);
    // True on result 0; false on a device error; a link failure stops the handler.
    bool Answered(int resultCode);
    // The checks of the connection, the fiscal storage's version and the shift; false to stop.
    bool CheckConnection();
    bool CheckFNVersion();
    bool CheckShiftClosed();

    QLineEdit* edtFileName;
    QComboBox* cbUpdateMethod;
    QLineEdit* edtFWUpdateStatus;
    // Off while an update runs: one update at a time.
    QPushButton* btnUpdateFirmware;
    QTimer* Timer;
};

} // namespace bench
