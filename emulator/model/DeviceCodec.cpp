/*
 * Builds and reads the byte layouts of frame protocol 0. Records under DISPID 0 begin with four
 * zero bytes and a kind byte, which the readers check first. A long command travels as continue
 * frames of its records, then a command frame referring to them; a long answer is cut to one frame
 * naming the rest.
 */
#include "emulator/model/DeviceCodec.h"

#include "common/BinUtils.h"
#include "emulator/model/DeviceErrors.h"

namespace emulator {

namespace {
// The kinds of the records under DISPID 0.
constexpr char WrittenLastType = 1;
constexpr char TransactionType = 2;
constexpr char PartType = 3;
constexpr int WrittenLastSize = 6;
} // namespace

QByteArray TransactionRecord(const TTransactionRef& ref)
{
    // Eleven bytes: zero DISPID (4), kind (1), id (2), length (4), matching TransactionRecordSize.
    return IntToBin(0, 4) + TransactionType + IntToBin(ref.Id, 2) + IntToBin(ref.Length, 4);
}

bool ReadTransactionRecord(const QByteArray& data, qsizetype pos, TTransactionRef& ref)
{
    if (data.size() - pos < TransactionRecordSize || BinToInt(data, int(pos) + 1, 4) != 0
        || data[pos + 4] != TransactionType)
        return false;
    ref.Id = quint16(BinToInt(data, int(pos) + 6, 2));
    ref.Length = quint32(BinToInt(data, int(pos) + 8, 4));
    return true;
}

QByteArray WrittenLastRecord(const TWrittenLast& last)
{
    return IntToBin(0, 4) + WrittenLastType + char((last.FieldString ? 1 : 0) | (last.BlockData ? 2 : 0));
}

bool TakeWrittenLastRecord(QByteArray& records, TWrittenLast& last)
{
    if (records.size() < WrittenLastSize || BinToInt(records, 1, 4) != 0 || records[4] != WrittenLastType)
        return false;
    last.FieldString = (records[5] & 1) != 0;
    last.BlockData = (records[5] & 2) != 0;
    records.remove(0, WrittenLastSize);
    return true;
}

QByteArray EncodeCommand(const QByteArray& code, qint32 password, const QByteArray& records)
{
    return code + IntToBin(quint32(password), 4) + records;
}

QList<QByteArray> CommandFrames(const QByteArray& code, qint32 password, const QByteArray& records, quint16 id)
{
    const QByteArray whole = EncodeCommand(code, password, records);
    if (whole.size() <= MaxFrameData)
        return {whole};
    QList<QByteArray> frames;
    // Each part carries 255 - 8 = 247 bytes of records; 600 bytes travel as 247, 247 and 106, then
    // the command frame refers to all 600.
    const qsizetype part = MaxFrameData - PartHeadSize;
    for (qsizetype pos = 0; pos < records.size(); pos += part)
        frames.append(ContinueFrame(id, records.mid(pos, part)));
    frames.append(EncodeCommand(code, password, TransactionRecord({id, quint32(records.size())})));
    return frames;
}

qsizetype AnswerHeadSize(const QByteArray& answer, qsizetype codeSize)
{
    // Only a successful status answer, error byte 0, carries the status record, so its head is 1 +
    // 1 + 50 = 52 bytes; any other answer with a one-byte code has a head of 2.
    const bool status = codeSize == 1 && answer.startsWith(StatusCode) && answer.size() > 1 && answer[1] == 0;
    return codeSize + 1 + (status ? StatusRecordSize : 0);
}

QByteArray FirstAnswerFrame(const QByteArray& answer, qsizetype codeSize, quint16 id, QByteArray& rest)
{
    rest.clear();
    if (answer.size() <= MaxFrameData)
        return answer;
    const qsizetype head = AnswerHeadSize(answer, codeSize);
    // With a 2-byte head, room is 255 - 2 - 11 = 242: a 600-byte answer's first frame is exactly
    // 255 bytes, and the other 356 go to rest.
    const qsizetype room = MaxFrameData - head - TransactionRecordSize;
    rest = answer.mid(head + room);
    return answer.left(head) + TransactionRecord({id, quint32(rest.size())}) + answer.mid(head, room);
}

QByteArray PartMarker() { return IntToBin(0, 4) + PartType; }

bool IsPartFrame(const QByteArray& frame, char code)
{
    return frame.size() >= PartHeadSize && frame[0] == code && frame.mid(1, PartHeadSize - 3) == PartMarker();
}

quint16 PartFrameId(const QByteArray& frame) { return quint16(BinToInt(frame, PartHeadSize - 1, 2)); }

QByteArray ContinueFrame(quint16 id, const QByteArray& part)
{
    return ContinueCode + PartMarker() + IntToBin(id, 2) + part;
}

QByteArray FetchFrame(quint16 id) { return FetchCode + PartMarker() + IntToBin(id, 2); }

int TypedAnswerResult(const QByteArray& answer)
{
    const int code = DeviceAnswerResult(answer);
    // Only a two-byte own-command answer whose error byte is above 0x7F and has no text is read
    // again as a signed byte: 0xF4 gives -12, Err::NotSupported, whose text is kept.
    if (answer.size() != 2 || answer[0] != OwnCommandCode || code <= 0x7F || HasErrorText(code))
        return code;
    const int own = qint8(code);
    return HasErrorText(own) ? own : code;
}

} // namespace emulator
