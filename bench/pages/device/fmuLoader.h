#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;

namespace bench {

// The version of the device's boot loader.
class TfmLoader : public TPage {
    Q_OBJECT
public:
    explicit TfmLoader(QWidget* owner = nullptr);

private:
    void btnReadLoaderVersionClick();

    QLineEdit* edtLoaderVersion;
};

} // namespace bench
