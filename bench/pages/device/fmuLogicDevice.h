/*
 * Declares the logical-device page. Its handlers pass form values to the driver and reload the
 * form, with PutParams and GetParams as the two copy directions. The widget pointers belong to the
 * page, which is their Qt parent.
 */
#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace bench {

// The driver's logical devices: named connection profiles addressed by number, one active.
class TfmLogicDevice : public TPage {
    Q_OBJECT
public:
    explicit TfmLogicDevice(QWidget* owner = nullptr);

    void Initialize() override;

private:
    void PutParams();
    void GetParams();
    void btnAddLDClick();
    void btnDeleteLDClick();
    void btnGetCountLDClick();
    void btnEnumLDClick();
    void btnSetParamLDClick();
    void btnGetParamLDClick();
    void btnSetActiveLDClick();
    void btnGetActiveLDClick();

    QSpinBox* seLDIndex;
    QLineEdit* edtLDCount;
    QSpinBox* seLDNumber;
    QLineEdit* edtLDName;
    // The selected index is one less than the COM port number.
    QComboBox* cbComNumber;
    QComboBox* cbBaudRate;
    QSpinBox* seTimeout;
    QLineEdit* edtComputerName;
};

} // namespace bench
