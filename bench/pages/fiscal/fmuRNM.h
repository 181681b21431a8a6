#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QPushButton;

namespace bench {

// Computes a cash register's registration number from its number, the user's INN and its serial
// number; the serial number can be read from the device.
class TfmRNM : public TPage {
    Q_OBJECT
public:
    explicit TfmRNM(QWidget* owner = nullptr);

private:
    void btnOpenDrawerClick();
    void btnGetSerialClick();

    QLineEdit* edtNumber;
    QLineEdit* edtINN;
    QLineEdit* edtSerial;
    QLineEdit* edtRNM;
    QPushButton* btnOpenDrawer;
    QPushButton* btnGetSerial;
};

} // namespace bench
