#pragma once
// The common form of the Ethernet, WiFi and RNDIS settings pages: the four address edits, the
// device's TCP port and, where the link may take its address by DHCP, the DHCP box.
#include "wizard/ParamPage.h"

#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace wizard {

class TNetParamsPage : public TParamPage {
    Q_OBJECT

public:
    TNetParamsPage(bool withDHCP, const QString& hint, QWidget* parent = nullptr);

protected:
    enum TAddress { adStatic, adMask, adGateway, adDNS };

    // The address edits are enabled exactly when DHCP is not chosen.
    void ApplyDHCP();
    // Table 16's address, mask, gateway and DNS bytes into the edits; table 21's port.
    void ReadTable16();
    bool UsesDHCP() const;
    // What the edits hold, checked: each address four numbers 0 to 255 (none with DHCP, which
    // writes none), the port 1 to 65535. A field that is wrong refuses the step, naming it,
    // before anything is written.
    std::array<std::array<int, 4>, 4> Addresses() const;
    int Port() const;
    // The four addresses, one byte each, into table 16.
    void WriteTable16(const std::array<std::array<int, 4>, 4>& addresses);
    // Sets the fields of table 21 that choose the link: field 3 on, field 6 the WiFi flag,
    // field 9 the RNDIS flag, field 4 the port.
    void WriteLink(bool wifi, bool rndis, int port);

    QGridLayout* Grid() const { return FGrid; }

    QCheckBox* chkDHCP = nullptr;
    std::array<QLineEdit*, 4> FAddress{};
    std::array<QLabel*, 4> FAddressLabel{};
    QLineEdit* edtTCPPort;

private:
    QGridLayout* FGrid;
};

} // namespace wizard
