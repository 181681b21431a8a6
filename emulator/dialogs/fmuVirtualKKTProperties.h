#pragma once
// The virtual KKT's own properties dialog: the virtual devices with the serial port, baud rate
// and TCP address each answers at, the table layout of its model, the delay of its operator's
// tickets, and a reset of a device to its factory state or a replacement of its fiscal storage,
// and the picture of what the chosen device printed. When the store cannot be used it says why: a reset of a damaged
// store keeps the file aside and starts a new one; any other cause is for the user to mend, and nothing can be changed.
#include "emulator/model/VirtualDevice.h"

#include <QDialog>
#include <QSet>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace emulator {

class TfmVirtualKKTProperties : public QDialog {
public:
    // storeError: why the store cannot be used, and whether that is damage a reset mends;
    // lastFailure: why the last command was not stored.
    explicit TfmVirtualKKTProperties(const QVector<TDeviceConfig>& configs, const QString& storeError = {},
        const QString& lastFailure = {}, bool storeDamaged = true, QWidget* parent = nullptr);

    QVector<TDeviceConfig> Configs() const { return FConfigs; }
    // Devices to bring back to factory state when the dialog is accepted.
    QSet<int> ResetIds() const { return FResetIds; }
    // Devices that get a new fiscal storage when the dialog is accepted.
    QSet<int> ReplaceFNIds() const { return FReplaceFNIds; }

    QLabel* lblStoreError;
    QListWidget* lstDevices;
    QSpinBox* seComNumber;
    QComboBox* cbBaudRate;
    QLineEdit* edtHost;
    QSpinBox* seTCPPort;
    QCheckBox* chkFactoryRegistered;
    QCheckBox* chkAltTableLayout;
    // Seconds until the virtual operator's ticket arrives; its lowest value is "никогда".
    QSpinBox* seOFDTicketDelay;
    QCheckBox* chkAnnounce;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnReset;
    QPushButton* btnReplaceFN;
    // The picture of what the chosen device printed last.
    QLabel* imgTape;

private:
    void FillList();
    void ShowDevice(int row);
    void StoreDevice();
    void AddDevice();
    void RemoveDevice();
    void ResetDevice();
    void ReplaceFN();

    QVector<TDeviceConfig> FConfigs;
    QSet<int> FResetIds;
    QSet<int> FReplaceFNIds;
    int FCurrent = -1;
    bool FShowing = false;
    // The store cannot be used for a cause a reset does not mend: nothing is offered to change.
    bool FReadOnly;
};

} // namespace emulator
