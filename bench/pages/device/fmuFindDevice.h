#pragma once
#include "bench/frame/untPages.h"

class QPlainTextEdit;

namespace bench {

// Looks for the device on the computer's serial ports and tells where it answered.
class TfmFindDevice : public TPage {
    Q_OBJECT
public:
    explicit TfmFindDevice(QWidget* owner = nullptr);

private:
    void btnReadClick();

    QPlainTextEdit* Memo;
};

} // namespace bench
