#pragma once
// Tags as the fiscal storage keeps them: their value types and their TLV bytes (tag and length
// two bytes each, least significant first, then the value).
#include "emulator/FiscalStorage.h"

#include <QByteArray>

namespace emulator {

// The driver's TagType values; an STLV container holds its members' TLV bytes.
namespace FNTagType {
constexpr int Byte = 0;
constexpr int UInt16 = 1;
constexpr int UInt32 = 2;
constexpr int VLN = 3;
constexpr int FVLN = 4;
constexpr int UnixTime = 6;
constexpr int String = 7;
constexpr int Binary = 8;
constexpr int STLV = 9;
} // namespace FNTagType

// The value's bytes, least significant first, without the zero bytes on top.
QByteArray VLNBytes(qint64 value);
// A decimal of four places (a Currency): the count of places kept, then the digits as VLN;
// trailing zero places are dropped.
QByteArray FVLNBytes(qint64 tenThousandths);
QByteArray UnixTimeBytes(const QDateTime& when);
// One TLV item: tag, length and value.
QByteArray TLVItem(int tag, const QByteArray& value);
// The value bytes of a tag (strings in CP866, times as Unix seconds).
QByteArray TagValueBytes(const TFNTag& tag);
inline QByteArray TagTLV(const TFNTag& tag) { return TLVItem(tag.Number, TagValueBytes(tag)); }

// Tags kept with values in the forms above.
TFNTag VLNTag(int number, qint64 value);
TFNTag FVLNTag(int number, qint64 tenThousandths);
TFNTag IntTag(int number, int type, qint64 value);
TFNTag StringTag(int number, const QString& value);
// A container of the members' TLV items, in order.
TFNTag STLVTag(int number, const QVector<TFNTag>& members);

} // namespace emulator
