#pragma once
// The TCP connection page: the device's address, typed or picked from the devices that announce
// themselves on the network, and a connection test.
#include "wizard/ParamPage.h"
#include "wizard/TCPDeviceSearch.h"

#include <QList>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace wizard {

class TfmTCPParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmTCPParams(QWidget* parent = nullptr);
    ~TfmTCPParams() override;

    void FormShow() override;
    void Next() override;
    void Prev() override;
    void Home() override;

    TTCPDeviceSearch& Search() { return *FSearch; }

private:
    void DeviceFound(const TTCPSearchItem& item);
    // Adds the devices found since the last rows were added, and waits the interval before the next.
    void AddFoundRows();
    void ClearRows();
    void ListViewClick(QTreeWidgetItem* row);
    // An address or port changed after a successful test asks for a new one.
    void AddressChanged();
    void btnCheckConnectionClick();
    void StopSearch();

    QLineEdit* edtIP;
    QLineEdit* edtTCPPort;
    QPushButton* btnCheckConnection;
    QLabel* lblInfo;
    QTreeWidget* ListView;
    QProgressBar* gifProgress;
    TTCPDeviceSearch* FSearch;
    QTimer* FRowsTimer;
    QList<QTreeWidgetItem*> FFoundRows;
    // The address and port shown are the ones the last successful test reached.
    bool FTested = false;
};

} // namespace wizard
