#pragma once
#include "bench/frame/StoppableBusyRetry.h"
#include "bench/frame/untPages.h"

class QSpinBox;

namespace bench {

// One scripted long receipt under the port lock: minimal sales, each followed by text lines.
class TfmTestReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmTestReceipt(QWidget* owner = nullptr);

    // How the page waits while the device is busy; tests make it instant.
    TBusyRetry BusyRetry;

private:
    void btnTestReceiptClick();

    QSpinBox* seSaleCount;
    QSpinBox* seLineCount;
};

} // namespace bench
