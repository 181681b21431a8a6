#include "emulator/model/FNTagValues.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagDictionary.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>

namespace emulator {

namespace {

// The count of bytes up to the highest that is not zero (at least one).
int VLNSize(qint64 value)
{
    int count = 8;
    while (count > 1 && ((static_cast<quint64>(value) >> (8 * (count - 1))) & 0xFF) == 0)
        --count;
    return count;
}

// The bytes of a type of fixed width, 0 for the others.
int FixedWidth(int type)
{
    return type == FNTagType::Byte ? 1 : type == FNTagType::UInt16 ? 2 : type == FNTagType::UInt32 ? 4 : 0;
}

} // namespace

QByteArray VLNBytes(qint64 value) { return IntToBin(value, VLNSize(value)); }

namespace {

// The text before the first point and the text after it (empty without one): each sale's tags
// go through here, so no copies are made.
void SplitDecimal(const QString& decimal, QStringView& whole, QStringView& places)
{
    const qsizetype point = decimal.indexOf(QLatin1Char('.'));
    whole = point < 0 ? QStringView(decimal) : QStringView(decimal).left(point);
    places = point < 0 ? QStringView() : QStringView(decimal).mid(point + 1);
    while (places.endsWith(QLatin1Char('0')))
        places.chop(1);
}

// Digits that cannot overflow a qint64 read in place: a device-made amount or quantity always
// is such, and goes through here twice for each item.
constexpr qsizetype SafeDigits = 18;

bool PlainDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}

// The number the digits of whole then places make, as text would read of them put together.
qint64 JoinedDigits(QStringView whole, QStringView places)
{
    if (whole.size() + places.size() > SafeDigits || !PlainDigits(whole) || !PlainDigits(places))
        return whole.toString().append(places).toLongLong();
    qint64 value = 0;
    for (QStringView part : {whole, places})
        for (QChar c : part)
            value = value * 10 + (c.unicode() - '0');
    return value;
}

} // namespace

QByteArray FVLNBytes(const QString& decimal)
{
    QStringView whole;
    QStringView places;
    SplitDecimal(decimal, whole, places);
    return QByteArray(1, char(places.size())) + VLNBytes(JoinedDigits(whole, places));
}

QString CurrencyDecimal(qint64 tenThousandths)
{
    const qint64 whole = tenThousandths / 10000;
    const int part = int(std::abs(tenThousandths % 10000));
    char text[32];
    char* end = std::to_chars(text, text + 24, whole).ptr;
    *end++ = '.';
    for (int unit = 1000; unit > 0; unit /= 10)
        *end++ = char('0' + part / unit % 10);
    return QString::fromLatin1(text, end - text);
}

QString FVLNDecimal(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const int places = quint8(bytes[0]);
    const QString digits
        = QString::number(BinToInt(bytes, 2, int(bytes.size()) - 1)).rightJustified(places + 1, QLatin1Char('0'));
    return places == 0 ? digits : digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places);
}

QByteArray UnixTimeBytes(const QDateTime& when) { return IntToBin(when.isValid() ? when.toSecsSinceEpoch() : 0, 4); }

namespace {

// The bytes an item of a value of that size takes.
qsizetype TLVBytes(qsizetype valueSize) { return 4 + std::min<qsizetype>(valueSize, MaxTLVValue); }

// The item written at out, a byte a unit, and the end of what was written. What a store of an
// earlier build kept past the bound is cut to it: the length written is always the length of
// the bytes that follow.
template <class Unit> Unit* WriteTLV(Unit* out, int tag, const QByteArray& value)
{
    const qsizetype length = TLVBytes(value.size()) - 4;
    const unsigned char head[] = {static_cast<unsigned char>(tag & 0xFF), static_cast<unsigned char>((tag >> 8) & 0xFF),
        static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>((length >> 8) & 0xFF)};
    out = std::copy(std::begin(head), std::end(head), out);
    return std::copy_n(reinterpret_cast<const unsigned char*>(value.constData()), length, out);
}

} // namespace

QByteArray TLVItem(int tag, const QByteArray& value)
{
    QByteArray item(TLVBytes(value.size()), Qt::Uninitialized);
    WriteTLV(item.data(), tag, value);
    return item;
}

qsizetype TLVSize(const QVector<TFNTag>& tags)
{
    qsizetype size = 0;
    // A container is held as the Latin-1 text of its bytes, one unit a byte: its size needs no
    // copy of them.
    for (const TFNTag& tag : tags)
        size += 4 + (tag.Type == FNTagType::STLV ? tag.Value.toString().size() : TagValueBytes(tag).size());
    return size;
}

namespace {

int LengthError(int number, qsizetype length)
{
    const TFNTagInfo* info = FindTagInfo(number);
    if (length > MaxTLVValue || (info && info->MaxLength > 0 && length > info->MaxLength))
        return Err::FNTLVTooLong;
    return Err::Ok;
}

} // namespace

int TagLengthError(const TFNTag& tag) { return LengthError(tag.Number, TagValueBytes(tag).size()); }

namespace {

bool UnsignedDecimal(QStringView text)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return false;
    bool ok = false;
    static_cast<void>(text.toLongLong(&ok));
    return ok;
}

bool IntegerFits(const TFNTag& tag, int width)
{
    bool ok = false;
    const qint64 value = tag.Value.toLongLong(&ok);
    return ok && value >= 0 && value < (qint64(1) << (8 * width));
}

// bytes: the TagValueBytes of a tag of neither a fixed width nor VLN.
bool ValueFits(const TFNTag& tag, const QByteArray& bytes)
{
    switch (tag.Type) {
    case FNTagType::FVLNCurrency:
    case FNTagType::FVLN: {
        const QString text = tag.Value.toString();
        QStringView whole;
        QStringView places;
        SplitDecimal(text, whole, places);
        // The count of places takes the first of the eight bytes.
        // Digits put together that cannot overflow need no reading again.
        return text.count(QLatin1Char('.')) <= 1 && UnsignedDecimal(whole)
            && (places.isEmpty() || UnsignedDecimal(places))
            && (whole.size() + places.size() <= SafeDigits || UnsignedDecimal(whole.toString().append(places)))
            && bytes.size() <= 8;
    }
    case FNTagType::String:
        return DecodeCP866(bytes) == tag.Value.toString();
    default:
        return true;
    }
}

} // namespace

int TagValueError(const TFNTag& tag)
{
    // An integer's size is known without its bytes: each sale checks several of them.
    if (const int width = FixedWidth(tag.Type))
        return IntegerFits(tag, width) ? LengthError(tag.Number, width) : Err::FNBadRequisite;
    if (tag.Type == FNTagType::VLN) {
        const QString text = tag.Value.toString();
        return UnsignedDecimal(text) ? LengthError(tag.Number, VLNSize(text.toLongLong())) : Err::FNBadRequisite;
    }
    const QByteArray bytes = TagValueBytes(tag);
    if (!ValueFits(tag, bytes))
        return Err::FNBadRequisite;
    if (tag.Type == FNTagType::STLV) {
        // A container's members keep their own dictionary lengths.
        bool tooLong = false;
        ForEachTLV(bytes, [&tooLong](int member, QByteArrayView value) {
            const TFNTagInfo* info = FindTagInfo(member);
            tooLong = tooLong || (info && info->MaxLength > 0 && value.size() > info->MaxLength);
        });
        if (tooLong)
            return Err::FNTLVTooLong;
    }
    return LengthError(tag.Number, bytes.size());
}

bool ForEachTLV(const QByteArray& bytes, const std::function<void(int tag, QByteArrayView value)>& take)
{
    int pos = 0;
    while (pos + 4 <= bytes.size()) {
        const int length = int(BinToInt(bytes, pos + 3, 2));
        if (pos + 4 + length > bytes.size())
            return false;
        take(int(BinToInt(bytes, pos + 1, 2)), QByteArrayView(bytes).sliced(pos + 4, length));
        pos += 4 + length;
    }
    return pos == bytes.size();
}

bool SplitTLV(const QByteArray& bytes, QVector<TTLVMember>& items)
{
    items.clear();
    return ForEachTLV(bytes, [&items](int tag, QByteArrayView value) { items.append({tag, value.toByteArray()}); });
}

QByteArray TagValueBytes(const TFNTag& tag)
{
    switch (tag.Type) {
    case FNTagType::Byte:
        return IntToBin(tag.Value.toLongLong(), 1);
    case FNTagType::UInt16:
        return IntToBin(tag.Value.toLongLong(), 2);
    case FNTagType::UInt32:
        return IntToBin(tag.Value.toLongLong(), 4);
    case FNTagType::VLN:
        return VLNBytes(tag.Value.toString().toLongLong());
    case FNTagType::FVLNCurrency:
    case FNTagType::FVLN:
        return FVLNBytes(tag.Value.toString());
    case FNTagType::UnixTime:
        return UnixTimeBytes(QDateTime::fromString(tag.Value.toString(), Qt::ISODate));
    case FNTagType::String:
        return EncodeCP866(tag.Value.toString());
    default:
        return tag.Value.toString().toLatin1();
    }
}

bool TagFromTLV(int number, const QByteArray& value, TFNTag& tag)
{
    const TFNTagInfo* info = FindTagInfo(number);
    const int type = info ? info->Type : FNTagType::ByteArray;
    const int size = int(value.size());
    tag = TFNTag{number, type, {}};
    switch (type) {
    case FNTagType::Byte:
    case FNTagType::UInt16:
    case FNTagType::UInt32:
        if (size != (type == FNTagType::Byte ? 1 : type == FNTagType::UInt16 ? 2 : 4))
            return false;
        tag.Value = BinToInt(value, 1, size);
        return true;
    case FNTagType::VLN:
        if (size < 1 || size > 8)
            return false;
        tag.Value = QString::number(BinToInt(value, 1, size));
        return true;
    case FNTagType::FVLN:
        if (size < 2 || size > 8)
            return false;
        tag.Value = FVLNDecimal(value);
        return true;
    case FNTagType::UnixTime:
        if (size != 4)
            return false;
        tag.Value = QDateTime::fromSecsSinceEpoch(BinToInt(value, 1, size)).toString(Qt::ISODate);
        return true;
    case FNTagType::String:
        tag.Value = DecodeCP866(value);
        return true;
    default:
        tag.Value = QString::fromLatin1(value);
        return true;
    }
}

TFNTag VLNTag(int number, qint64 value) { return TFNTag{number, FNTagType::VLN, QString::number(value)}; }
TFNTag FVLNTag(int number, qint64 tenThousandths)
{
    return TFNTag{number, FNTagType::FVLN, CurrencyDecimal(tenThousandths)};
}
TFNTag IntTag(int number, int type, qint64 value) { return TFNTag{number, type, value}; }
TFNTag StringTag(int number, const QString& value) { return TFNTag{number, FNTagType::String, value}; }

TFNTag STLVTag(int number, const QVector<TFNTag>& members)
{
    // The members' bytes first, then the container's text written once: a receipt's close makes
    // one container for each item.
    QVarLengthArray<QByteArray, 16> values;
    qsizetype size = 0;
    for (const TFNTag& member : members) {
        values.append(TagValueBytes(member));
        size += TLVBytes(values.last().size());
    }
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < members.size(); ++i)
        out = WriteTLV(out, members[i].Number, values[i]);
    return TFNTag{number, FNTagType::STLV, text};
}

} // namespace emulator
