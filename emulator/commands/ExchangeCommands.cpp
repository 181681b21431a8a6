// Raw exchange and the device's own network commands: bytes typed by the caller go to the
// device as they are, and the device answers by its command table.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "emulator/commands/RawCommand.h"
#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/Network.h"
#include "driver/members/Connection.h"

#include <QElapsedTimer>
#include <QUrl>
#include <algorithm>

namespace emulator {

namespace {

// The raw bytes and the answer are the exchange shown, on either road, and the result is read
// from the answer by one rule on both. A frame holds at most MaxFrameData bytes: a longer command
// reaches no device, and is refused as a device refuses wrong parameters.
int DoExchangeBytes(TCommandContext& c)
{
    const bool hex = c.Values.BinaryConversion == 1;
    const QByteArray sent = hex ? HexToStr(c.Values.TransferBytes) : c.Values.TransferBytes.toLatin1();
    if (sent.isEmpty())
        return Err::BadParameters;
    QByteArray answer;
    int code = Err::Ok;
    if (sent.size() > MaxFrameData) {
        code = Err::BadParameters;
    } else if (c.State<TServerClient>().On()) {
        code = c.State<TServerClient>().SendData(c.Values.ComNumber, c.Values.BaudRate, c.Values.Timeout, sent, answer);
        c.ShowServer();
    } else {
        code = RunRawCommand(c, sent, answer);
    }
    if (!answer.isEmpty())
        code = TypedAnswerResult(answer);
    c.Values.ECRInput = StrToHex(sent);
    c.Values.ECROutput = StrToHex(answer);
    c.Values.TransferBytes = hex ? StrToHex(answer) : QString::fromLatin1(answer);
    return code;
}

// The simulated device sends no echo request: it reaches a host when its name resolves, in the
// time the lookup took. The lookup runs on the driver's side, outside the device's transaction,
// once the device answered.
int DoPing(TCommandContext& c)
{
    const QString host = QUrl::fromUserInput(c.Values.URL.trimmed()).host();
    if (host.isEmpty())
        return Err::BadParameters;
    if (int code = c.RunDeviceCommand(M_CheckConnection))
        return code;
    QElapsedTimer timer;
    timer.start();
    if (!platform::Network().HostResolves(host))
        return Err::NoTransportConnection;
    c.Values.PingResult = 0;
    c.Values.PingTime = int(std::max<qint64>(1, timer.elapsed()));
    return Err::Ok;
}

} // namespace

std::span<const TCommandEntry> ExchangeCommands()
{
    static const TCommandEntry entries[] = {
        {M_ExchangeBytes, DoExchangeBytes, "", TRoad::Driver},
        {M_Ping, DoPing, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
