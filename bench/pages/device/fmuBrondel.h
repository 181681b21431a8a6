#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QSpinBox;

namespace bench {

// The device's text for an error code of the cash-handling module.
class TfmBrondel : public TPage {
    Q_OBJECT
public:
    explicit TfmBrondel(QWidget* owner = nullptr);

private:
    void btnOpenDrawerClick();

    QSpinBox* edtErrorCode;
    QLineEdit* edtErrorDescription;
};

} // namespace bench
