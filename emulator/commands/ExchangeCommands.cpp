// Raw exchange and the device's own network commands: bytes typed by the caller go to the
// device as they are, and the device answers by its command table.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"

#include <algorithm>

namespace emulator {

namespace {

// The device command the bytes begin with: the longest code of the table they start with.
QByteArray KnownCode(const QByteArray& bytes)
{
    const int method = MethodOfCode(bytes);
    return method < 0 ? QByteArray() : CommandOf(method).Code;
}

// The FEh service group: a subcommand byte and four parameter bytes. The OKP key update answers
// its result byte alone; the board firmware request gives its version as text after the code and
// the result; the others answer the code and the result.
const char ServiceGroup = '\xFE';
constexpr int ServiceCommandSize = 6;
const QByteArray OKPKeyUpdateCommand = QByteArray::fromHex("FEE1");
const QByteArray BoardVersionCommand = QByteArray::fromHex("FEEB");
const QByteArray FormatCardCommand = QByteArray::fromHex("FE04");
const char BoardVersion[] = " 1.3.05 ";
const char ServiceSubcommands[] = {'\xE1', '\xED', '\x04', '\x0E', '\xEB', '\xE2'};

bool KnownServiceCommand(const QByteArray& sent)
{
    return sent.size() == ServiceCommandSize && std::find(std::begin(ServiceSubcommands), std::end(ServiceSubcommands), sent.at(1))
                                                    != std::end(ServiceSubcommands);
}

int ServiceCommand(TVirtualDevice& d, const QByteArray& sent, QByteArray& answer)
{
    if (!KnownServiceCommand(sent))
        return Err::NotSupportedByModel;
    if (sent.startsWith(OKPKeyUpdateCommand)) {
        quint8 result = 0;
        if (int code = d.UpdateOKPKeys(sent.mid(OKPKeyUpdateCommand.size()), result))
            return code;
        answer = QByteArray(1, char(result));
        return Err::Ok;
    }
    if (sent.startsWith(FormatCardCommand))
        d.FormatCard();
    answer = QByteArray(1, ServiceGroup) + char(Err::Ok);
    if (sent.startsWith(BoardVersionCommand))
        answer += BoardVersion;
    return Err::Ok;
}

// The bytes sent and answered, as "Передано" and "Принято" show them.
void ShowExchange(TPropertyValues& values, const QByteArray& sent, const QByteArray& answer)
{
    values.ECRInput = StrToHex(sent);
    values.ECROutput = StrToHex(answer);
}

int DoExchangeBytes(TCommandContext& c)
{
    const bool hex = c.Values.BinaryConversion == 1;
    const QByteArray sent = hex ? HexToStr(c.Values.TransferBytes) : c.Values.TransferBytes.toLatin1();
    if (sent.isEmpty())
        return Err::BadParameters;
    if (c.Server.Connected()) {
        QByteArray answer;
        const int code = c.Server.SendData(c.Values.ComNumber, c.Values.BaudRate, c.Values.Timeout, sent, answer);
        ShowExchange(c.Values, sent, answer);
        c.Values.TransferBytes = hex ? StrToHex(answer) : QString::fromLatin1(answer);
        c.ShowServer();
        return code;
    }
    return c.OnDevice(TAccess::None, [&c, &sent, hex](TVirtualDevice& d) {
        QByteArray answer;
        int result = Err::Ok;
        if (sent.startsWith(ServiceGroup)) {
            result = ServiceCommand(d, sent, answer);
            if (result != Err::Ok) {
                ShowExchange(c.Values, sent, {});
                return result;
            }
        } else {
            QByteArray code = KnownCode(sent);
            result = code.isEmpty() ? Err::NotSupportedByModel : Err::Ok;
            if (code.isEmpty())
                code = sent.left(sent.startsWith('\xFF') ? 2 : 1);
            // A password after the code is checked, as the device behind a serial line does.
            else if (sent.size() >= code.size() + 4) {
                int operatorNumber = 0;
                result = d.CheckPassword(int(BinToInt(sent, int(code.size()) + 1, 4)), false, operatorNumber);
            }
            answer = code + char(result);
        }
        ShowExchange(c.Values, sent, answer);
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
