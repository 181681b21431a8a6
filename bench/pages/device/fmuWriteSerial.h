#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QLineEdit;

namespace bench {

// Service-centre programming: the serial number, the decimal point of prices, the service
// centre's password.
class TfmWriteSerial : public TPage {
    Q_OBJECT
public:
    explicit TfmWriteSerial(QWidget* owner = nullptr);

private:
    void btnSetSerialNumberClick();
    void btnSetPointPositionClick();
    void btnSetSCPasswordClick();

    QLineEdit* edtSerialNumber;
    QComboBox* cbPointPosition;
    QLineEdit* edtSCPassword;
    QLineEdit* edtNewSCPassword;
};

} // namespace bench
