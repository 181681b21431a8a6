#pragma once
// The device's Ethernet settings for its link to the OFD.
#include "wizard/NetParamsPage.h"

namespace wizard {

class TfmEthernetParams : public TNetParamsPage {
    Q_OBJECT

public:
    explicit TfmEthernetParams(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;
};

} // namespace wizard
