#pragma once
// The network check after the RNDIS settings were written.
#include "wizard/CheckLANPage.h"

namespace wizard {

class TfmCheckRNDIS : public TCheckLANPage {
    Q_OBJECT

public:
    explicit TfmCheckRNDIS(QWidget* parent = nullptr);
};

} // namespace wizard
