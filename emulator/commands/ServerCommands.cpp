// KKT server commands: connecting to a server as its remote client and unlocking its ports as
// administrator. Port locks and the raw exchange use the connection in their own families. While
// the connection is on, the connection type says that the device is reached through a server.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceErrors.h"
#include "driver/members/Connection.h"

namespace emulator {

namespace {

constexpr int ServerRoute = 1;

int DoServerConnect(TCommandContext& c)
{
    const int code = c.State<TServerClient>().Connect(c.Values.ComputerName);
    c.ShowServer();
    if (c.State<TServerClient>().On())
        c.Values.ConnectionType = ServerRoute;
    return code;
}

int DoServerDisconnect(TCommandContext& c)
{
    c.State<TServerClient>().Disconnect();
    c.ShowServer();
    if (c.Values.ConnectionType == ServerRoute)
        c.Values.ConnectionType = 0;
    return Err::Ok;
}

int DoAdminUnlockPort(TCommandContext& c)
{
    const int code = c.State<TServerClient>().AdminUnlockPort(c.Values.ComNumber);
    c.ShowServer();
    return code;
}

int DoAdminUnlockPorts(TCommandContext& c)
{
    const int code = c.State<TServerClient>().AdminUnlockPorts();
    c.ShowServer();
    return code;
}

} // namespace

std::span<const TCommandEntry> ServerCommands()
{
    static const TCommandEntry entries[] = {
        {M_ServerConnect, DoServerConnect, "", TRoad::Driver},
        {M_ServerDisconnect, DoServerDisconnect, "", TRoad::Driver},
        {M_AdminUnlockPort, DoAdminUnlockPort, "", TRoad::Driver},
        {M_AdminUnlockPorts, DoAdminUnlockPorts, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
