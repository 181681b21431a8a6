#pragma once
#include "bench/frame/untPages.h"

namespace bench {

// Restarts the device.
class TfmReboot : public TPage {
    Q_OBJECT
public:
    explicit TfmReboot(QWidget* owner = nullptr);

private:
    void btnRebootClick();
};

} // namespace bench
