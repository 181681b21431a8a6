#pragma once
#include "bench/frame/untPages.h"

namespace bench {

// The device's resets: the general clearing, the technological reset and the EEPROM initialisation.
class TfmResetSettings : public TPage {
    Q_OBJECT
public:
    explicit TfmResetSettings(QWidget* owner = nullptr);

private:
    void btnResetSummaryClick();
    void btnResetSettingsClick();
    void btnInitEEPROMClick();
};

} // namespace bench
