#pragma once
#include "bench/frame/untPages.h"

class QPlainTextEdit;

namespace bench {

// The receipt presenter: hand out or hold the receipt, its shutter, its paper sensors.
class TfmPresenter : public TPage {
    Q_OBJECT
public:
    explicit TfmPresenter(QWidget* owner = nullptr);

private:
    void OutputReceipt(int outputType);
    void btnOpenScreenClick();
    void btnCloseScreenClick();
    void btnGetECRStatusClick();

    QPlainTextEdit* Memo;
};

} // namespace bench
