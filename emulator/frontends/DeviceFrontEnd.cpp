/*
 * Turns one command frame's data into its answer's data. Answer routes by the opening bytes.
 * Continuation parts are gathered per transaction id, and fetch requests hand out the next piece
 * of a long answer. Codes with a device handler run through Run, and any other bytes go to
 * RunRawCommand. Run decodes the property records, runs the handler on the device's own context,
 * and encodes the answer; an answer longer than a frame is split, and its rest is held for
 * fetches. Each pending list holds at most MaxPending transactions and drops its oldest.
 */
#include "emulator/frontends/DeviceFrontEnd.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/commands/PropertyRecords.h"
#include "emulator/commands/RawCommand.h"
#include "emulator/model/DeviceCodec.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/StatusRecord.h"
#include "emulator/model/VirtualDevice.h"

#include <deque>
#include <utility>

namespace emulator {

namespace {

// An answer of only the command's code and one result byte, used for Err::Ok too.
QByteArray Refusal(const QByteArray& code, int error) { return code + char(error); }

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
        // When full, the oldest transaction goes: with MaxPending 8, a ninth id drops the first.
        // Add does not look for an existing id; Continue calls Find first, and NewAnswerId picks
        // an id not held.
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
    QByteArray Raw(const QByteArray& data);
    quint16 NewAnswerId();
};

QByteArray TDeviceFrontEnd::TState::Continue(const QByteArray& data)
{
    const QByteArray code(1, ContinueCode);
    // A part must carry at least one byte after its header; a bare header is refused.
    if (data.size() <= PartHeadSize)
        return Refusal(code, Err::BadParameters);
    const quint16 id = PartFrameId(data);
    QByteArray* held = Commands.Find(id);
    if (!held)
        held = &Commands.Add(id);
    // A part that would take the total past MaxTransactionBytes discards the whole transaction, so
    // the command that later refers to it is refused too.
    if (held->size() + data.size() - PartHeadSize > MaxTransactionBytes) {
        Commands.Remove(id);
        return Refusal(code, Err::BadParameters);
    }
    held->append(data.mid(PartHeadSize));
    return Refusal(code, Err::Ok);
}

QByteArray TDeviceFrontEnd::TState::Fetch(const QByteArray& data)
{
    const QByteArray code(1, FetchCode);
    const quint16 id = PartFrameId(data);
    // A fetch frame is its header alone; extra bytes, or an id with nothing held, are refused.
    QByteArray* rest = data.size() == PartHeadSize ? Answers.Find(id) : nullptr;
    if (!rest)
        return Refusal(code, Err::BadParameters);
    // Each fetch takes at most FetchPartSize bytes from the front. The entry goes once it is
    // empty, so a further fetch of that id is refused.
    const QByteArray part = rest->left(FetchPartSize);
    rest->remove(0, part.size());
    if (rest->isEmpty())
        Answers.Remove(id);
    return Refusal(code, Err::Ok) + part;
}

quint16 TDeviceFrontEnd::TState::NewAnswerId()
{
    // Ids count up and wrap past 65535 back to 1, skipping 0 and any id still held. The loop ends
    // because Answers holds at most MaxPending ids.
    do
        ++LastAnswerId;
    while (LastAnswerId == 0 || Answers.Find(LastAnswerId));
    return LastAnswerId;
}

QByteArray TDeviceFrontEnd::TState::Run(const QByteArray& data, int method, qsizetype codeSize)
{
    const QByteArray code = data.left(codeSize);
    // The four bytes after the code hold the password, which is read below; the records follow
    // them.
    const qsizetype recordsAt = codeSize + 4;
    QByteArray records = data.mid(recordsAt);
    TTransactionRef ref;
    // A transaction record at the start of the records means the command's body came earlier in
    // Continue parts under that id.
    const bool continued = data.size() >= recordsAt && ReadTransactionRecord(data, recordsAt, ref);
    if (continued) {
        const QByteArray* held = Commands.Find(ref.Id);
        // The held bytes must be exactly the announced length. An unknown id or a wrong length
        // discards them and refuses the command.
        if (!held || held->size() != qsizetype(ref.Length)) {
            Commands.Remove(ref.Id);
            return Refusal(code, Err::BadParameters);
        }
        // The held body comes first, followed by any records this frame carries after the
        // transaction record.
        records = *held + data.mid(recordsAt + TransactionRecordSize);
        Commands.Remove(ref.Id);
    }
    // The driver side's commands open their records with this record; without it, the bytes were
    // sent as they are.
    TWrittenLast last;
    // A continued command without this record is refused, while a single frame without it goes to
    // the raw handler.
    if (!TakeWrittenLastRecord(records, last)) {
        if (continued)
            return Refusal(code, Err::BadParameters);
        return Raw(data);
    }
    Context.SetIntegerWrittenLast(!last.FieldString);
    Context.SetBlockDataWrittenLast(last.BlockData);
    TPropertyValues& values = Context.Values;
    // Only the property values are cleared before decoding, so values from an earlier command do
    // not carry over; the rest of Context stays.
    values = TPropertyValues();
    if (!DecodeRecords(records, values))
        return Refusal(code, Err::BadParameters);
    values.Password = qint32(BinToInt(data, int(codeSize) + 1, 4));
    // The values as decoded are passed to EncodeAnswer alongside the values the handler leaves.
    const TPropertyValues before = values;
    const int result = CommandOf(method).Device(Context);
    QByteArray status;
    // Only a status command that succeeds gets a status record, built from the device with no
    // access level and the decoded operator number.
    if (code.startsWith(StatusCode) && result == Err::Ok)
        Context.OnDevice(TAccess::None, [&](TVirtualDevice& d) {
            status = StatusRecord(d, values.OperatorNumber);
            return int(Err::Ok);
        });
    const QByteArray answer = EncodeAnswer(code, result, status, values, before);
    // A longer answer is sent as a first frame, and its rest is held under a new id for Fetch. A
    // rest over MaxTransactionBytes is refused, and nothing is held.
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

QByteArray TDeviceFrontEnd::TState::Raw(const QByteArray& data)
{
    QByteArray answer;
    const int result = RunRawCommand(Context, data, answer);
    // With no answer from the raw command, the refusal repeats its code (two bytes for codes
    // opening with 0xFF, otherwise one) followed by the result.
    return answer.isEmpty() ? Refusal(data.left(data.startsWith('\xFF') ? 2 : 1), result) : answer;
}

TDeviceFrontEnd::TDeviceFrontEnd(int comNumber) : FState(std::make_unique<TState>())
{
    // Every command of this front end runs on the store's device at this port.
    FState->Context.PinToSerialDevice(comNumber);
}

TDeviceFrontEnd::~TDeviceFrontEnd() = default;

QByteArray TDeviceFrontEnd::Answer(const QByteArray& command)
{
    // An empty command has no code to repeat, so the refusal carries a zero code byte.
    if (command.isEmpty())
        return Refusal(QByteArray(1, '\0'), Err::BadParameters);
    // The same codes typed as they are, without the marker, are bytes like any other.
    if (IsPartFrame(command, ContinueCode))
        return FState->Continue(command);
    if (IsPartFrame(command, FetchCode))
        return FState->Fetch(command);
    // Codes unknown to the command table, and those without a device handler, get the built-in
    // device's raw answer.
    const int method = MethodOfCode(command);
    if (method < 0 || !CommandOf(method).Device)
        return FState->Raw(command);
    return FState->Run(command, method, CommandOf(method).Code.size());
}

} // namespace emulator
