#pragma once
// The network check after the Ethernet settings were written.
#include "wizard/CheckLANPage.h"

namespace wizard {

class TfmCheckEthernet : public TCheckLANPage {
    Q_OBJECT

public:
    explicit TfmCheckEthernet(QWidget* parent = nullptr);
};

} // namespace wizard
