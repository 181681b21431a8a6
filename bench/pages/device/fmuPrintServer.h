#pragma once
#include "bench/frame/untPages.h"

class QComboBox;
class QLineEdit;

namespace bench {

// The driver's client of a KKT server: connect, lock and unlock a port there, unlock ports as
// administrator, and free or create the driver object.
class TfmPrintServer : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintServer(QWidget* owner = nullptr);

    void Initialize() override;
    void FormShow() override;

private:
    void btnServerConnectClick();
    void btnServerDisconnectClick();
    void btnLockPortClick();
    void btnUnlockPortClick();
    void btnAdminUnlockPortClick();
    void btnAdminUnlockPortsClick();
    void btnDeleteDriverClick();
    void btnCreateDriverClick();

    QLineEdit* edtComputerName;
    QComboBox* cbCOMNumber;
};

} // namespace bench
