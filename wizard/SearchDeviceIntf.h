#pragma once
// The search for a device on one serial port, as the search page sees it.
#include <QList>
#include <QString>

namespace wizard {

struct TSearchParamsRec {
    int PortNumber = 0;
    int Baudrate = 0; // the rate the device was found at
    int Timeout = 0;
};

struct TSearchState {
    bool Finished = false;
    bool Succeded = false;
    QString Text; // the line the page shows
    int DeviceID = 0; // the driver's UModel
    bool Added = false; // already put in the page's list
};

class ISearchDevice {
public:
    virtual ~ISearchDevice() = default;

    // Starts the search in a worker thread, after the previous one has ended.
    virtual void Search() = 0;
    // Asks the search to stop; it ends after the rate it is trying.
    virtual void Stop() = 0;
    virtual void Added() = 0;
    virtual QString GetName() const = 0;
    virtual QString GetSerial() const = 0;
    // Consistent copies, also while the search runs.
    virtual TSearchState GetState() const = 0;
    virtual TSearchParamsRec GetParams() const = 0;
    virtual void SetParams(const TSearchParamsRec& params) = 0;
    virtual QList<int> GetBaudrates() const = 0;
};

} // namespace wizard
