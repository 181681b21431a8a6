#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bench {

// A raw device command typed as hex and its raw answer, the scan for unsupported command codes
// and the device's ping of a network address.
class TfmCommand : public TPage {
    Q_OBJECT
public:
    explicit TfmCommand(QWidget* owner = nullptr);

private:
    void btnSendClick();
    void btnSupportedCommandsClick();
    void TntBitBtn1Click();

    QLineEdit* edtTxData;
    QLineEdit* edtRxData;
    QLineEdit* edtURL;
    QLineEdit* edtPingResult;
    QLineEdit* edtPingTime;
    QPlainTextEdit* memOut;
    QPushButton* btnSend;
    QPushButton* btnSupportedCommands;
    QPushButton* TntBitBtn1;
};

} // namespace bench
