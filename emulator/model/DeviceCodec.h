#pragma once
// A driver command as the bytes of frame protocol 0. A command is its code as the command table
// gives it, the 4-byte password and the parameter records (commands/PropertyRecords.h); an
// answer is the code, one error byte and the records of what the command changed. A command or
// answer longer than a frame travels in parts under a transaction id: the driver side sends the
// records under ContinueCode and then the command frame referring to them; an answer that does
// not fit names what is left, and the driver side fetches it under FetchCode.
#include <QByteArray>
#include <QList>

namespace emulator {

inline constexpr int MaxFrameData = 255;
// Codes the command table does not use: the parts of a transaction, and the virtual device's own
// commands (a method's DISPID after the code).
inline constexpr char ContinueCode = char(0xE8);
inline constexpr char FetchCode = char(0xE9);
inline constexpr char OwnCommandCode = char(0xEA);
// What follows ContinueCode and FetchCode in the driver side's frames, before the transaction id:
// a record under DISPID 0 of a kind no command carries, so that the device tells its own frames
// from the same codes typed as they are.
QByteArray PartMarker();
// Whether the frame is a part frame of the driver side's: its code, the marker and an id.
bool IsPartFrame(const QByteArray& frame, char code);
// The bytes before a part's data: the code, the marker and the id.
inline constexpr int PartHeadSize = 8;
// The status command, whose answer carries the status record before its records.
inline constexpr char StatusCode = char(0x11);
inline constexpr int StatusRecordSize = 50;
// What the device answers for a result that is no device error byte; the exact result then
// follows as a record.
inline constexpr char DriverResultByte = char(0xFF);
// Whether a result travels as the device error byte itself.
inline constexpr bool IsDeviceResult(int result) { return result >= 0 && result <= 0xFE; }

// The result an answer to typed bytes tells, on either road: its error byte, read as the driver
// reads a device's answer. The own command refuses with the low byte of its result, as on the
// line; a byte there that stands for one of the virtual device's own negative results, and for no
// device error, gives that result back whole, so that its text is not lost.
int TypedAnswerResult(const QByteArray& answer);

// The bytes a transaction may hold, either way.
inline constexpr int MaxTransactionBytes = 64 * 1024;

// A reference to a transaction: its id and the bytes it holds (the parts received, or the
// answer left to fetch). It stands where a record would, under DISPID 0.
struct TTransactionRef {
    quint16 Id = 0;
    quint32 Length = 0;
};
inline constexpr int TransactionRecordSize = 11;
QByteArray TransactionRecord(const TTransactionRef& ref);
// Whether data holds a transaction record at pos; false when it holds anything else there.
bool ReadTransactionRecord(const QByteArray& data, qsizetype pos, TTransactionRef& ref);

// Which of two properties holding one value the caller wrote last: the table value's text rather
// than its number, a 2D barcode's hex data rather than its text. It stands first among every
// command's records, under DISPID 0, so that the device tells the driver side's commands from
// bytes a caller sent as they are.
struct TWrittenLast {
    bool FieldString = false;
    bool BlockData = false;
};
QByteArray WrittenLastRecord(const TWrittenLast& last);
// Takes the record off the front of the records; false when it is not there.
bool TakeWrittenLastRecord(QByteArray& records, TWrittenLast& last);

// The frames of a command: itself when it fits one, else the parts of its records and then the
// command frame under this id.
QList<QByteArray> CommandFrames(const QByteArray& code, qint32 password, const QByteArray& records, quint16 id);
// A whole command, as its handler sees it.
QByteArray EncodeCommand(const QByteArray& code, qint32 password, const QByteArray& records);

// The bytes of an answer before its records: the code, the error byte and any status record.
qsizetype AnswerHeadSize(const QByteArray& answer, qsizetype codeSize);
// An answer's first frame: itself when it fits, else its head, a reference to what is left
// under this id (put in rest) and as much of its records as fits.
QByteArray FirstAnswerFrame(const QByteArray& answer, qsizetype codeSize, quint16 id, QByteArray& rest);

// A part of a long command, or the fetch of an answer's next part.
QByteArray ContinueFrame(quint16 id, const QByteArray& part);
QByteArray FetchFrame(quint16 id);
// How much of an answer one fetch brings.
inline constexpr int FetchPartSize = MaxFrameData - 2;
// The transaction id of a part frame.
quint16 PartFrameId(const QByteArray& frame);

} // namespace emulator
