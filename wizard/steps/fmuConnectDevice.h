#pragma once
// The first page: checks that the driver is installed and recent enough, and tells the user to
// connect and switch on the device.
#include "wizard/ParamPage.h"

class QLabel;

namespace wizard {

// The oldest driver the wizard works with: major, minor, release, build.
inline constexpr quint32 MinDriverVersion[4] = {4, 13, 0, 594};

class TfmConnectDevice : public TParamPage {
    Q_OBJECT

public:
    explicit TfmConnectDevice(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLabel* lbl1;
    QLabel* lblInfo;
};

} // namespace wizard
