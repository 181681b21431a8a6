#pragma once
// Probes one serial port for a device over the baud rates devices use, in a worker thread
// with a driver object of its own.
#include "wizard/SearchDeviceIntf.h"

#include "common/NotifyThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace driver {
class TZelvik;
}

namespace wizard {

// The driver object of one search.
class TZelvikDevice;

class TZelvikSearchDevice : public ISearchDevice {
public:
    TZelvikSearchDevice();
    // Waits for the worker thread.
    ~TZelvikSearchDevice() override;

    void Search() override;
    void Stop() override;
    void Added() override;
    QString GetName() const override;
    QString GetSerial() const override;
    TSearchState GetState() const override;
    TSearchParamsRec GetParams() const override;
    void SetParams(const TSearchParamsRec& params) override;
    QList<int> GetBaudrates() const override { return FBaudrates; }

    // Called on the creating thread when a search has ended.
    void SetOnFinished(std::function<void()> onFinished) { FOnFinished = std::move(onFinished); }

private:
    void Probe();
    // Returns when the device answered at the rate; raises why not otherwise.
    void ProbeRate(int baudrate);
    void SetText(const QString& text);

    QList<int> FBaudrates;
    std::unique_ptr<TZelvikDevice> FDevice;
    TSearchParamsRec FParams;
    TSearchState FState;
    std::unique_ptr<TNotifyThread> FThread;
    std::atomic<bool> FCancel{false};
    QString Name;
    QString Serial;
    mutable std::mutex FLock; // FState, FParams, Name and Serial
    std::function<void()> FOnFinished;
};

} // namespace wizard
