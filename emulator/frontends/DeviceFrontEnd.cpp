#include "emulator/frontends/DeviceFrontEnd.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/PropertyRecords.h"
#include "emulator/model/VirtualDevice.h"

#include <deque>
#include <utility>

namespace emulator {

namespace {

QByteArray Refusal(const QByteArray& code, int error) { return code + char(error); }

void PutVersion(QByteArray& out, const QString& version)
{
    out += EncodeCP1251(version).leftJustified(4, '\0', true);
}

void PutDate(QByteArray& out, const QDate& date)
{
    out += char(date.day());
    out += char(date.month());
    out += char(date.year() % 100);
}

// The 50 bytes of the status answer, as a serial client reads them.
QByteArray StatusRecord(const TVirtualDevice& device, int operatorNumber)
{
    const TDeviceStatus s = device.Status();
    QByteArray out;
    out += char(operatorNumber);
    PutVersion(out, device.SoftVersion());
    out += IntToBin(TVirtualDevice::SoftBuild(), 2);
    PutDate(out, TVirtualDevice::SoftDate());
    out += char(s.LogicalNumber);
    out += IntToBin(s.DocumentNumber, 2);
    out += IntToBin(s.Flags, 2);
    out += char((s.Mode & 0x0F) | (s.ModeStatus & 0x0F) << 4);
    out += char(s.AdvancedMode);
    out += char(0); // the port the command came by
    // The fiscal storage's software.
    PutVersion(out, QStringLiteral("1.0"));
    out += IntToBin(1, 2);
    PutDate(out, TVirtualDevice::SoftDate());
    PutDate(out, s.Now.date());
    out += char(s.Now.time().hour());
    out += char(s.Now.time().minute());
    out += char(s.Now.time().second());
    out += char(0); // storage flags
    out += IntToBin(qint64(s.SerialNumber.right(9).toULongLong() & 0xFFFFFFFF), 4);
    out += IntToBin(s.LastClosedSession, 2);
    out += IntToBin(0, 2); // free records of the classic fiscal memory
    out += char(0);
    out += char(0);
    out += IntToBin(s.INN.toLongLong(), 6);
    return out;
}

// Bytes waiting under a transaction id, the oldest first.
class TPendingList {
public:
    QByteArray* Find(quint16 id)
    {
        for (auto& [key, bytes] : FItems)
            if (key == id)
                return &bytes;
        return nullptr;
    }
    QByteArray& Add(quint16 id)
    {
        if (int(FItems.size()) >= TDeviceFrontEnd::MaxPending)
            FItems.pop_front();
        FItems.emplace_back(id, QByteArray());
        return FItems.back().second;
    }
    void Remove(quint16 id)
    {
        std::erase_if(FItems, [id](const auto& item) { return item.first == id; });
    }

private:
    std::deque<std::pair<quint16, QByteArray>> FItems;
};

} // namespace

struct TDeviceFrontEnd::TState {
    TCommandContext Context;
    TPendingList Commands;
    TPendingList Answers;
    quint16 LastAnswerId = 0;

    QByteArray Continue(const QByteArray& data);
    QByteArray Fetch(const QByteArray& data);
    QByteArray Run(const QByteArray& data, int method, qsizetype codeSize);
    quint16 NewAnswerId();
};

QByteArray TDeviceFrontEnd::TState::Continue(const QByteArray& data)
{
    const QByteArray code(1, ContinueCode);
    if (data.size() < 4)
        return Refusal(code, Err::BadParameters);
    const quint16 id = quint16(BinToInt(data, 2, 2));
    QByteArray* held = Commands.Find(id);
    if (!held)
        held = &Commands.Add(id);
    if (held->size() + data.size() - 3 > MaxTransactionBytes) {
        Commands.Remove(id);
        return Refusal(code, Err::BadParameters);
    }
    held->append(data.mid(3));
    return Refusal(code, Err::Ok);
}

QByteArray TDeviceFrontEnd::TState::Fetch(const QByteArray& data)
{
    const QByteArray code(1, FetchCode);
    const quint16 id = quint16(BinToInt(data, 2, 2));
    QByteArray* rest = data.size() == 3 ? Answers.Find(id) : nullptr;
    if (!rest)
        return Refusal(code, Err::BadParameters);
    const QByteArray part = rest->left(FetchPartSize);
    rest->remove(0, part.size());
    if (rest->isEmpty())
        Answers.Remove(id);
    return Refusal(code, Err::Ok) + part;
}

quint16 TDeviceFrontEnd::TState::NewAnswerId()
{
    do
        ++LastAnswerId;
    while (LastAnswerId == 0 || Answers.Find(LastAnswerId));
    return LastAnswerId;
}

QByteArray TDeviceFrontEnd::TState::Run(const QByteArray& data, int method, qsizetype codeSize)
{
    const QByteArray code = data.left(codeSize);
    const qsizetype recordsAt = codeSize + 4;
    if (data.size() < recordsAt)
        return Refusal(code, Err::BadParameters);
    QByteArray records = data.mid(recordsAt);
    TTransactionRef ref;
    if (ReadTransactionRecord(data, recordsAt, ref)) {
        const QByteArray* held = Commands.Find(ref.Id);
        if (!held || held->size() != qsizetype(ref.Length)) {
            Commands.Remove(ref.Id);
            return Refusal(code, Err::BadParameters);
        }
        records = *held + data.mid(recordsAt + TransactionRecordSize);
        Commands.Remove(ref.Id);
    }
    TWrittenLast last;
    TakeWrittenLastRecord(records, last);
    Context.SetIntegerWrittenLast(!last.FieldString);
    Context.SetBlockDataWrittenLast(last.BlockData);
    TPropertyValues& values = Context.Values;
    values = TPropertyValues();
    if (!DecodeRecords(records, values))
        return Refusal(code, Err::BadParameters);
    values.Password = qint32(BinToInt(data, int(codeSize) + 1, 4));
    const TPropertyValues before = values;
    const int result = CommandOf(method).Handler(Context);
    QByteArray status;
    if (code.startsWith(StatusCode) && result == Err::Ok)
        Context.OnDevice(TAccess::None, [&](TVirtualDevice& d) {
            status = StatusRecord(d, values.OperatorNumber);
            return int(Err::Ok);
        });
    const QByteArray answer = EncodeAnswer(code, result, status, EncodeRecords(values, before));
    if (answer.size() <= MaxFrameData)
        return answer;
    const quint16 id = NewAnswerId();
    QByteArray rest;
    const QByteArray first = FirstAnswerFrame(answer, codeSize, id, rest);
    if (rest.size() > MaxTransactionBytes)
        return Refusal(code, Err::BadParameters);
    Answers.Add(id) = rest;
    return first;
}

TDeviceFrontEnd::TDeviceFrontEnd(int comNumber) : FState(std::make_unique<TState>())
{
    FState->Context.PinToSerialDevice(comNumber);
}

TDeviceFrontEnd::~TDeviceFrontEnd() = default;

QByteArray TDeviceFrontEnd::Answer(const QByteArray& command)
{
    if (command.isEmpty())
        return Refusal(QByteArray(1, '\0'), Err::BadParameters);
    if (command[0] == ContinueCode)
        return FState->Continue(command);
    if (command[0] == FetchCode)
        return FState->Fetch(command);
    const int method = MethodOfCode(command);
    if (method < 0 || !CommandOf(method).Handler)
        return Refusal(command.left(command.startsWith('\xFF') ? 2 : 1), Err::NotSupportedByModel);
    return FState->Run(command, method, CommandOf(method).Code.size());
}

} // namespace emulator
