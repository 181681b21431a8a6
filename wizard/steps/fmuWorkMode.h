#pragma once
// Tax systems, work modes, extended work modes and agent kinds, the vending-machine number,
// the time zone and, for a re-registration, the reasons.
#include "wizard/ParamPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

// The extended reasons typed as a decimal mask: refused, naming the field, when it is not a
// number of 32 bits or has a bit that names no reason.
quint32 ReasonCodesField(const QString& text);

class TfmWorkMode : public TParamPage {
    Q_OBJECT

public:
    explicit TfmWorkMode(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    void UpdateControls();
    void ReadDevice();
    void CheckOSU();
    void btnSelectReasonCodesClick();

    // Indexed by bit; the tax systems have no box for bit 3.
    std::array<QCheckBox*, 6> chkTax{};
    std::array<QCheckBox*, 8> chkWorkMode{};
    std::array<QCheckBox*, 8> chkWorkModeEx{};
    std::array<QCheckBox*, 7> chkAgent{};
    QLabel* lblAgent;
    QLabel* lblReasonCode;
    QLabel* lblReasonCodexEx;
    QLineEdit* edtAutomatNumber;
    QComboBox* cbReasonCode;
    QLineEdit* edtReasonCodes;
    QPushButton* btnSelectReasonCodes;
    QComboBox* cbTimeZone;
};

} // namespace wizard
