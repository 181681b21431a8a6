// Raw exchange and the device's own network commands: bytes typed by the caller go to the
// device as they are, and the device answers by its command table.
#include "emulator/CommandTable.h"

#include "common/BinUtils.h"
#include "emulator/DeviceErrors.h"
#include "emulator/VirtualDevice.h"

namespace emulator {

namespace {

// The device command the bytes begin with: the longest code of the table they start with.
QByteArray KnownCode(const QByteArray& bytes)
{
    QByteArray found;
    for (int method = 0; method < M_Count; ++method) {
        const QByteArray& code = CommandOf(method).Code;
        if (!code.isEmpty() && code.size() > found.size() && bytes.startsWith(code))
            found = code;
    }
    return found;
}

// The service command FEh EBh asks the upgrade board for its firmware version, which it gives
// as text after the code and the result.
const char BoardVersionCommand[] = "\xFE\xEB";
const char BoardVersion[] = " 1.3.05 ";

int DoExchangeBytes(TCommandContext& c)
{
    const bool hex = c.Values.BinaryConversion == 1;
    const QByteArray sent = hex ? HexToStr(c.Values.TransferBytes) : c.Values.TransferBytes.toLatin1();
    if (sent.isEmpty())
        return Err::BadParameters;
    return c.OnDevice(TAccess::None, [&c, &sent, hex](TVirtualDevice&) {
        QByteArray code = KnownCode(sent);
        const int result = code.isEmpty() ? Err::NotSupportedByModel : Err::Ok;
        if (code.isEmpty())
            code = sent.left(sent.startsWith('\xFF') ? 2 : 1);
        QByteArray answer = code + char(result);
        if (sent.startsWith(BoardVersionCommand))
            answer += BoardVersion;
        c.Values.TransferBytes = hex ? StrToHex(answer) : QString::fromLatin1(answer);
        return result;
    });
}

int DoPing(TCommandContext& c)
{
    if (c.Values.URL.trimmed().isEmpty())
        return Err::BadParameters;
    return c.OnDevice(TAccess::None, [&c](TVirtualDevice&) {
        c.Values.PingResult = 0;
        c.Values.PingTime = 1;
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> ExchangeCommands()
{
    static const TCommandEntry entries[] = {
        {M_ExchangeBytes, DoExchangeBytes, ""},
        {M_Ping, DoPing, ""},
    };
    return entries;
}

} // namespace emulator
