// Connection commands: connecting, finding the device, exchange parameters and port locks.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Connection.h"
#include "driver/members/Settings.h"

#include <algorithm>

namespace emulator {

namespace {

// Dropping first makes Connect go where the properties point now, not to a device connected
// earlier.
int DoConnect(TCommandContext& c)
{
    c.DropConnection();
    return c.ConnectNow();
}

int DoDisconnect(TCommandContext& c)
{
    c.DropConnection();
    return Err::Ok;
}

int DoCheckConnection(TCommandContext& c)
{
    // A no-op command with no password: the result only says whether the device is reached and
    // answers, after connecting if needed.
    return c.OnDevice(TAccess::None, [](TVirtualDevice&) { return Err::Ok; });
}

int DoWaitConnection(TCommandContext& c) { return DoCheckConnection(c); }

int DoFindDevice(TCommandContext& c)
{
    // The search starts from no connection and leaves the properties pointing at the last device
    // tried when none answers.
    c.DropConnection();
    auto configs = TDeviceSet::Instance().Configs();
    // Ports are tried in ascending order, so configurations at ports 5 and 3 try port 3 first; the
    // first that connects wins.
    std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.ComNumber < b.ComNumber; });
    for (const auto& config : configs) {
        // Configurations with no positive port number are skipped.
        if (config.ComNumber <= 0)
            continue;
        c.Values.ConnectionType = 0;
        c.Values.ComNumber = config.ComNumber;
        c.Values.BaudRate = config.BaudCode;
        if (c.ConnectNow() == Err::Ok)
            return Err::Ok;
    }
    return Err::NoConnection;
}

int DoGetExchangeParam(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        TExchangeParams params;
        // A device refusal is returned unchanged and leaves BaudRate, Timeout and TCPPort as they
        // were.
        if (int code = d.GetExchangeParams(c.Values.PortNumber, params))
            return code;
        c.Values.BaudRate = params.BaudCode;
        c.Values.Timeout = params.Timeout;
        c.Values.TCPPort = params.TcpPort;
        return Err::Ok;
    });
}

int DoSetExchangeParam(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const int code = d.SetExchangeParams(
            c.Values.PortNumber, TExchangeParams{c.Values.BaudRate, c.Values.Timeout, c.Values.TCPPort});
        // Only port 0 over a serial connection is the line in use, so only then is the connected
        // rate changed.
        if (code == Err::Ok && c.Values.PortNumber == 0 && !c.Values.ByTcp())
            c.SetConnectedBaud(c.Values.BaudRate); // both ends of the line switch to the new rate
        return code;
    });
}

int DoLockPort(TCommandContext& c)
{
    // Without a server, the lock is the local port lock; with one, the server holds the lock and
    // PortLocked mirrors whether it agreed.
    if (!c.State<TServerClient>().On())
        return c.LockPort();
    const int code = c.State<TServerClient>().LockPort(c.Values.ComNumber);
    c.Values.PortLocked = code == Err::Ok;
    c.ShowServer();
    return code;
}

int DoUnlockPort(TCommandContext& c)
{
    if (!c.State<TServerClient>().On())
        return c.UnlockPort();
    const int code = c.State<TServerClient>().UnlockPort();
    // A failed unlock leaves PortLocked as it was, since the server may still hold the lock.
    if (code == Err::Ok)
        c.Values.PortLocked = false;
    c.ShowServer();
    return code;
}

// Nothing to clear: it always succeeds without touching the device.
int DoClearResult(TCommandContext&) { return Err::Ok; }

} // namespace

std::span<const TCommandEntry> ConnectionCommands()
{
    // Connect, CheckConnection, WaitConnection and FindDevice carry codes for the exchange
    // properties; the port locks, Disconnect and ClearResult are the driver's own work with an
    // empty code.
    static const TCommandEntry entries[] = {
        {M_Connect, DoConnect, "FE00"},
        {M_Disconnect, DoDisconnect, "", TRoad::Driver},
        {M_CheckConnection, DoCheckConnection, "FE10"},
        {M_WaitConnection, DoWaitConnection, "FE11"},
        {M_FindDevice, DoFindDevice, "FE01"},
        {M_GetExchangeParam, DoGetExchangeParam, "15"},
        {M_SetExchangeParam, DoSetExchangeParam, "14"},
        {M_LockPort, DoLockPort, "", TRoad::Driver},
        {M_LockPortTimeout, DoLockPort, "", TRoad::Driver},
        {M_UnlockPort, DoUnlockPort, "", TRoad::Driver},
        {M_ClearResult, DoClearResult, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
