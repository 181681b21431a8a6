#include "emulator/commands/LinkedDevice.h"

#include "emulator/commands/PropertyRecords.h"
#include "emulator/commands/ServerClient.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"

#include <QRandomGenerator>
#include <atomic>

namespace emulator {

namespace {

// Ids differ from one driver object to the next, and from one program to another, so that
// commands of two clients of one device do not meet under one id.
quint16 NewTransactionId()
{
    static std::atomic<quint16> last{quint16(QRandomGenerator::global()->generate())};
    quint16 id = ++last;
    return id == 0 ? ++last : id;
}

// One frame there and its answer back; a device error is the answer's business.
int Exchange(const TFrameLink& link, const QByteArray& frame, QByteArray& answer)
{
    answer.clear();
    if (int failed = link(frame, answer))
        return failed;
    return answer.size() < 2 ? Err::NoConnection : Err::Ok;
}

// The device's refusal of a part, or no connection for an answer that is not to the part.
int PartRefused(const QByteArray& answer, char partCode)
{
    if (answer[0] != partCode)
        return Err::NoConnection;
    return quint8(answer[1]);
}

// Fetches the rest of an answer, exactly as long as the device said, onto its first part.
int FetchRest(const TFrameLink& link, const TTransactionRef& rest, QByteArray& answer)
{
    if (rest.Length > quint32(MaxTransactionBytes))
        return Err::NoConnection;
    qsizetype left = qsizetype(rest.Length);
    QByteArray reply;
    while (left > 0) {
        if (int failed = Exchange(link, FetchFrame(rest.Id), reply))
            return failed;
        if (int refused = PartRefused(reply, FetchCode))
            return refused;
        const QByteArray part = reply.mid(2);
        if (part.isEmpty() || part.size() > left)
            return Err::NoConnection;
        answer += part;
        left -= part.size();
    }
    return Err::Ok;
}

} // namespace

TFrameLink ServerLink(TCommandContext& c)
{
    return [&c](const QByteArray& frame, QByteArray& answer) {
        const int code = c.State<TServerClient>().SendData(c.Values.ComNumber, c.Values.BaudRate, c.Values.Timeout, frame, answer);
        return code == Err::PortBusy || code == Err::NoConnection ? code : int(Err::Ok);
    };
}

QByteArray CommandRecords(const TPropertyValues& values, const TWrittenLast& writtenLast)
{
    static const TPropertyValues defaults;
    return WrittenLastRecord(writtenLast) + EncodeRecords(values, defaults);
}

int RunOnLinkedDevice(
    TCommandContext& c, const QByteArray& code, const TFrameLink& link, QByteArray& sent, QByteArray& answer)
{
    TPropertyValues& values = c.Values;
    const QList<QByteArray> frames
        = CommandFrames(code, values.Password, CommandRecords(values, c.WrittenLast()), NewTransactionId());
    sent = frames.last();
    answer.clear();
    QByteArray reply;
    for (const QByteArray& frame : frames) {
        if (int failed = Exchange(link, frame, reply))
            return failed;
        if (&frame != &frames.last())
            if (int refused = PartRefused(reply, ContinueCode))
                return refused;
    }
    if (!reply.startsWith(code) || reply.size() <= code.size())
        return Err::NoConnection;
    const qsizetype head = AnswerHeadSize(reply, code.size());
    if (reply.size() < head)
        return Err::NoConnection;
    QByteArray whole = reply;
    TTransactionRef more;
    if (ReadTransactionRecord(reply, head, more)) {
        whole = reply.left(head) + reply.mid(head + TransactionRecordSize);
        if (int failed = FetchRest(link, more, whole))
            return failed;
    }
    TPropertyValues result = values;
    result.ResultCode = quint8(whole[code.size()]);
    if (!DecodeRecords(whole.mid(head), result))
        return Err::NoConnection;
    answer = whole;
    const int resultCode = result.ResultCode;
    values = std::move(result);
    return resultCode;
}

} // namespace emulator
