#pragma once
// Tags as the fiscal storage keeps them: their value types and their TLV bytes (tag and length
// two bytes each, least significant first, then the value).
#include "emulator/model/FiscalStorage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace emulator {

// The driver's TagType values. Kept values: integers as numbers, VLN as decimal text of the
// integer, FVLN as decimal text ("1.5"), times as ISO text, strings as text, and the bit field,
// STLV (its members' TLV bytes) and byte array as bytes, one Latin-1 character each.
namespace FNTagType {
constexpr int Byte = 0;
constexpr int UInt16 = 1;
constexpr int UInt32 = 2;
constexpr int VLN = 3;
constexpr int FVLNCurrency = 4; // FVLN from a Currency value
constexpr int Bits = 5;
constexpr int UnixTime = 6;
constexpr int String = 7;
constexpr int STLV = 8;
constexpr int ByteArray = 9;
constexpr int FVLN = 11;
} // namespace FNTagType

// The value's bytes, least significant first, without the zero bytes on top.
QByteArray VLNBytes(qint64 value);
// A decimal text: the count of places after the point (trailing zeros dropped), then the
// digits as VLN.
QByteArray FVLNBytes(const QString& decimal);
// A Currency (ten-thousandths) as decimal text.
QString CurrencyDecimal(qint64 tenThousandths);
// The decimal text of FVLN bytes, as FVLNBytes takes it; empty for no bytes.
QString FVLNDecimal(const QByteArray& bytes);
QByteArray UnixTimeBytes(const QDateTime& when);
// A tag number the host may send: it fits the two bytes of a TLV item's tag.
constexpr bool ValidTagNumber(int number) { return number >= 1 && number <= 65535; }
// The longest value one TLV item carries: its length has two bytes.
constexpr int MaxTLVValue = 0xFFFF;
// One TLV item: tag, length and value; the value is at most MaxTLVValue bytes (callers check
// with TagLengthError what comes from outside).
QByteArray TLVItem(int tag, const QByteArray& value);
// The bytes the tags take as TLV items.
qsizetype TLVSize(const QVector<TFNTag>& tags);
// Ok, or the storage's code for a value longer than a TLV item holds or than the tag
// dictionary allows the tag.
int TagLengthError(const TFNTag& tag);
// Ok, or the storage's code for a value its type cannot hold: an integer past its bytes, a VLN or
// FVLN that is no unsigned decimal of at most eight bytes, a text out of the code page. Then
// the length as TagLengthError: what comes from outside is checked with this one.
int TagValueError(const TFNTag& tag);
struct TTLVMember {
    int Tag;
    QByteArray Value;
};
// The TLV items of bytes, one after another; false when bytes are left that make no whole item
// (the items before them are given).
bool SplitTLV(const QByteArray& bytes, QVector<TTLVMember>& items);
// The same items, each handed to take as it is read, its value a view into bytes: what looks for
// a few tags among many copies none.
bool ForEachTLV(const QByteArray& bytes, const std::function<void(int tag, QByteArrayView value)>& take);
// The value bytes of a tag (strings in CP866, times as Unix seconds).
QByteArray TagValueBytes(const TFNTag& tag);
inline QByteArray TagTLV(const TFNTag& tag) { return TLVItem(tag.Number, TagValueBytes(tag)); }
// A TLV item as a kept tag of its dictionary type (a tag the dictionary does not hold as a byte
// array); false when the bytes are no value of that type.
bool TagFromTLV(int number, const QByteArray& value, TFNTag& tag);

// Tags kept with values in the forms above.
TFNTag VLNTag(int number, qint64 value);
TFNTag FVLNTag(int number, qint64 tenThousandths);
TFNTag IntTag(int number, int type, qint64 value);
TFNTag StringTag(int number, const QString& value);
// A container of the members' TLV items, in order.
TFNTag STLVTag(int number, const QVector<TFNTag>& members);

} // namespace emulator
