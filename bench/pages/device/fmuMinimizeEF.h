#pragma once
#include "bench/pages/device/BitMaskPage.h"

namespace bench {

// Which tags the device leaves out of the electronic form of its documents (table 17, field 28).
class TfmMinimizeEF : public TBitMaskPage {
    Q_OBJECT
public:
    explicit TfmMinimizeEF(QWidget* owner = nullptr);
};

} // namespace bench
