/*
 * Declares the connection page, whose edits mirror the driver's connection settings and whose
 * handlers write them back before each driver call. Initialize fills the port and interface boxes
 * and sets the enabled state of the TCP fields, so it has to run before the interface box is read.
 * UpdatePage shows the driver's Connected state in the check box without writing it.
 */
#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// Connection parameters of the driver, connect and disconnect, the device's exchange parameters
// and the driver's wait operations.
class TfmConnection : public TPage {
    Q_OBJECT
public:
    explicit TfmConnection(QWidget* owner = nullptr);

    void Initialize() override;
    void UpdatePage() override;
    // Fills the parameters from the driver.
    void FormShow() override;

private:
    void btnConnectClick();
    void btnDisconnectClick();
    void btnGetExchangeParamClick();
    void btnSetExchangeParamClick();
    void chkConnectedClick();
    void btnWaitConnectionClick();
    void btnWaitForPrintingClick();
    void btnWaitForCheckCloseClick();
    void cbPortNumberChange();
    // The device's code for the chosen interface, taken from item data as listed in Interfaces.
    int PortNumberCode() const;
    void SetConnectionTimeout();

    QGroupBox* gbParams;
    QComboBox* cbCOMNumber;
    QComboBox* cbBaudRate;
    QSpinBox* seTimeout;
    QComboBox* cbPortNumber;
    // Labels owned by the form layout, kept so they can be enabled or disabled along with their
    // TCP fields.
    QLabel* lblTCPPortCode;
    QSpinBox* seTCPPortCode;
    QLabel* lblTCPPortReal;
    QLineEdit* edtTCPPortReal;
    QCheckBox* chkConnected;
    QSpinBox* seConnectionTimeout;
    QPushButton* btnConnect;
    QPushButton* btnDisconnect;
    QPushButton* btnGetExchangeParam;
    QPushButton* btnSetExchangeParam;
    QPushButton* btnWaitConnection;
    QPushButton* btnWaitForPrinting;
    QPushButton* btnWaitForCheckClose;
};

} // namespace bench
