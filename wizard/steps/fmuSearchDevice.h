#pragma once
// The serial search page: probes every serial port at once and lists each device found.
#include "wizard/ComportUtils.h"
#include "wizard/ParamPage.h"
#include "wizard/SearchDeviceIntf.h"

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace wizard {

// Devices are not looked for on ports of this USB vendor or product.
inline constexpr quint16 ExcludedVid = 0x0E8D;
inline constexpr quint16 ExcludedPid = 0x2012;
// Firmware older than this is refused.
inline constexpr int MinSoftYear = 2018, MinSoftMonth = 10, MinSoftDay = 24;

class TfmSearchDevice : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSearchDevice(QWidget* parent = nullptr);
    ~TfmSearchDevice() override;

    void FormShow() override;
    void Next() override;
    void Prev() override;
    void Home() override;
    void CloseEvent() override;
    void StopTask() override;

    TSerialPorts& Ports() { return FPorts; }
    const std::vector<std::shared_ptr<ISearchDevice>>& Searches() const { return FSearchDevices; }

private:
    void Start();
    void StopAll();
    void UpdateView();
    void UpdateNext();

    QLabel* lblStatus;
    QListWidget* lvDevices;
    QPushButton* btnStop;
    QPushButton* btnStart;
    QLabel* lblNext;
    QProgressBar* gifProgress;
    QTimer* Timer;
    TSerialPorts FPorts;
    std::vector<std::shared_ptr<ISearchDevice>> FSearchDevices;
};

} // namespace wizard
