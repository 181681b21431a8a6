#pragma once
#include "bench/pages/device/BitMaskPage.h"

namespace bench {

// Which receipt attributes the device prints (table 17, field 12).
class TfmPrintCheckAttributeParams : public TBitMaskPage {
    Q_OBJECT
public:
    explicit TfmPrintCheckAttributeParams(QWidget* owner = nullptr);
};

} // namespace bench
