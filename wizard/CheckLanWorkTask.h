#pragma once
// Checks that the device is reachable over the network once its network settings were written:
// waits for its DHCP address when it takes one, then connects to it over TCP.
#include "wizard/WorkThread.h"

namespace wizard {

class TCheckLANWorkTask : public TWorkThread {
public:
    // How long the device may take to get its address by DHCP.
    int DHCPTimeout = 60000;

protected:
    void DoExecute() override;
    void Cancel() override;

private:
    void Check();
    int WaitForDHCP();
};

} // namespace wizard
