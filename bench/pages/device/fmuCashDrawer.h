#pragma once
#include "bench/frame/untPages.h"

class QSpinBox;

namespace bench {

// Opens one of the device's cash drawers.
class TfmCashDrawer : public TPage {
    Q_OBJECT
public:
    explicit TfmCashDrawer(QWidget* owner = nullptr);

private:
    void btnOpenDrawerClick();

    QSpinBox* seDrawer;
};

} // namespace bench
