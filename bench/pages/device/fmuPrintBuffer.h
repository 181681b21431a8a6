#pragma once
#include "bench/pages/device/PrintPageKit.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// The device's print buffer: its line count, one line, all lines, clearing it.
class TfmPrintBuffer : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBuffer(QWidget* owner = nullptr);

private:
    void btnReadPrintBufferLineNumberClick();
    void btnReadPrintBufferLineClick();
    void btnReadPrintBufferClick();
    void btnClearPrintBufferClick();

    QSpinBox* seLineNumber;
    QComboBox* cbPrintBufferFormat;
    QPlainTextEdit* Memo;
    QPushButton* btnReadPrintBufferLineNumber;
    QPushButton* btnReadPrintBufferLine;
    QPushButton* btnReadPrintBuffer;
    QPushButton* btnClearPrintBuffer;
    QPushButton* btnClear;
    QPushButton* btnStop;
};

} // namespace bench
