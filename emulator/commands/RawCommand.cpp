#include "emulator/commands/RawCommand.h"

#include "common/BinUtils.h"
#include "emulator/commands/CommandContext.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/StatusRecord.h"
#include "emulator/model/VirtualDevice.h"

#include <algorithm>

namespace emulator {

namespace {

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
constexpr int PasswordSize = 4;

bool KnownServiceCommand(const QByteArray& sent)
{
    return sent.size() == ServiceCommandSize
        && std::find(std::begin(ServiceSubcommands), std::end(ServiceSubcommands), sent.at(1))
        != std::end(ServiceSubcommands);
}

QByteArray Answer(const QByteArray& code, int result) { return code + char(result); }

// How a device refuses bytes it does not run as a command of its table: the first byte of the
// code (two under FFh) and its error byte.
QByteArray Refused(const QByteArray& sent, int result)
{
    return Answer(sent.left(sent.startsWith('\xFF') ? 2 : 1), result);
}

int ServiceCommand(TVirtualDevice& d, const QByteArray& sent, QByteArray& answer)
{
    const QByteArray code(1, ServiceGroup);
    if (!KnownServiceCommand(sent)) {
        answer = Answer(code, Err::NotSupportedByModel);
        return Err::NotSupportedByModel;
    }
    if (sent.startsWith(OKPKeyUpdateCommand)) {
        quint8 result = 0;
        if (int refused = d.UpdateOKPKeys(sent.mid(OKPKeyUpdateCommand.size()), result)) {
            answer = Answer(code, refused);
            return refused;
        }
        answer = QByteArray(1, char(result));
        return Err::Ok;
    }
    if (sent.startsWith(FormatCardCommand))
        d.FormatCard();
    answer = Answer(code, Err::Ok);
    if (sent.startsWith(BoardVersionCommand))
        answer += BoardVersion;
    return Err::Ok;
}

// Default parameters on the line the properties name.
TPropertyValues RawParameters(const TPropertyValues& values, qint32 password)
{
    TPropertyValues raw;
    raw.ComNumber = values.ComNumber;
    raw.BaudRate = values.BaudRate;
    raw.Timeout = values.Timeout;
    raw.ConnectionType = values.ConnectionType;
    raw.IPAddress = values.IPAddress;
    raw.ComputerName = values.ComputerName;
    raw.UseIPAddress = values.UseIPAddress;
    raw.TCPPort = values.TCPPort;
    raw.ProtocolType = values.ProtocolType;
    raw.Connected = values.Connected;
    raw.Password = password;
    raw.SysAdminPassword = password;
    return raw;
}

} // namespace

int RunRawCommand(TCommandContext& c, const QByteArray& sent, QByteArray& answer)
{
    answer.clear();
    if (sent.startsWith(ServiceGroup))
        return c.OnDevice(
            TAccess::None, [&sent, &answer](TVirtualDevice& d) { return ServiceCommand(d, sent, answer); });
    const int method = MethodOfCode(sent);
    if (method < 0 || !CommandOf(method).Device) {
        answer = Refused(sent, Err::NotSupportedByModel);
        return Err::NotSupportedByModel;
    }
    const QByteArray code = CommandOf(method).Code;
    // An own command answers under its first byte, so that its error byte stands where a one-byte
    // code's does and is read by the same rule on either road.
    const QByteArray head = code.startsWith(OwnCommandCode) ? code.left(1) : code;
    // A code alone is taken and answered: a device runs nothing without its password.
    if (sent.size() < code.size() + PasswordSize) {
        answer = Answer(head, Err::Ok);
        return Err::Ok;
    }
    const TPropertyValues saved = c.Values;
    c.Values = RawParameters(saved, qint32(BinToInt(sent, int(code.size()) + 1, PasswordSize)));
    int result = CommandOf(method).Device(c);
    QByteArray status;
    if (code.startsWith(StatusCode) && result == Err::Ok)
        result = c.QueryDevice(TAccess::None, [&](const TVirtualDevice& d) {
            status = StatusRecord(d, c.Values.OperatorNumber);
            return int(Err::Ok);
        });
    const bool connected = c.Values.Connected;
    c.Values = saved;
    c.Values.Connected = connected;
    if (result >= 0 && result <= 0xFF)
        answer = Answer(head, result) + status;
    // A refusal beyond an error byte's range goes on the line as its low byte, as the device
    // behind a serial line sends it; only a device that was not reached gives no answer.
    else if (result != Err::NoConnection && result != Err::PortBusy)
        answer = Refused(sent, result);
    return result;
}

} // namespace emulator
