/*
 * Turns property values into the parameter records a device command or answer carries, and reads
 * them back. A field table built from the property list gives each property its DISPID, its type
 * and three functions: one compares two value sets, one writes the value through the Put
 * overloads, and one reads it through TRecordReader. EncodeRecords writes only the carried
 * properties that differ from a baseline. DecodeRecords looks each record up by DISPID and checks
 * its type before reading, and EncodeAnswer puts an answer's header before the records. Every Put
 * has a matching Get with the same byte layout, so changing one side means changing the other.
 */
#include "emulator/commands/PropertyRecords.h"

#include "common/BinUtils.h"
#include "emulator/model/DeviceCodec.h"

#include <QHash>
#include <array>
#include <cstring>
#include <limits>

namespace emulator {

namespace {

using driver::TZelvikType;

// The day number written for an invalid date, read back as an invalid QDateTime.
constexpr qint32 NoDay = std::numeric_limits<qint32>::min();

// The kinds of value a variant record holds.
enum TVariantKind : quint8 { VarEmpty, VarBool, VarInteger, VarDouble, VarText };

// IntToBin writes size bytes of the value, and every integer in a record goes through here.
void PutInt(QByteArray& out, qint64 value, int size) { out += IntToBin(value, size); }

void Put(QByteArray& out, qint32 value) { PutInt(out, value, 4); }
void Put(QByteArray& out, qint64 value) { PutInt(out, value, 8); }
void Put(QByteArray& out, bool value) { out += char(value ? 1 : 0); }

// A double travels as its 8 raw bits, so it comes back bit for bit, NaN included.
void Put(QByteArray& out, double value)
{
    qint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(out, bits);
}

// The count is of UTF-8 bytes, not characters: "ё" writes a count of 2, then its two bytes.
void Put(QByteArray& out, const QString& value)
{
    const QByteArray text = value.toUtf8();
    PutInt(out, text.size(), 4);
    out += text;
}

void Put(QByteArray& out, const QDateTime& value)
{
    // The wall-clock time here, so that the same instant comes back whatever the value's zone.
    const QDateTime local = value.toLocalTime();
    Put(out, value.isValid() ? qint32(local.date().toJulianDay()) : NoDay);
    // An invalid date writes 0 milliseconds after the NoDay marker.
    Put(out, value.isValid() ? qint32(local.time().msecsSinceStartOfDay()) : qint32(0));
}

// Whole-number types all travel as 8-byte integers, and float as a double. Any other type, dates
// included, goes as its text and comes back as a string.
void Put(QByteArray& out, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        out += char(VarEmpty);
        break;
    case QMetaType::Bool:
        out += char(VarBool);
        Put(out, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += char(VarInteger);
        Put(out, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out += char(VarDouble);
        Put(out, value.toDouble());
        break;
    default:
        out += char(VarText);
        Put(out, value.toString());
        break;
    }
}

// Reads values off the records, never past their end.
class TRecordReader {
public:
    explicit TRecordReader(const QByteArray& data) : FData(data) {}
    // True only when every byte is used. A reader stopped by a failure is not at the end.
    bool AtEnd() const { return FPos == FData.size(); }

    bool Int(qint64& value, int size)
    {
        // A read past the end is refused and leaves the position where it was.
        if (FData.size() - FPos < size)
            return false;
        value = BinToInt(FData, int(FPos) + 1, size);
        // Sizes below 8 are sign-extended. A 1-byte 0xFF reads as 255; its top bit is set, so 256
        // is taken off and the value is -1.
        if (size < 8 && (value >> (size * 8 - 1)) & 1)
            value -= qint64(1) << (size * 8); // signed
        FPos += size;
        return true;
    }
    bool Unsigned(quint32& value, int size)
    {
        qint64 v = 0;
        if (!Int(v, size))
            return false;
        // The mask takes the sign extension back off, so the 4 bytes FF FF FF FF give 4294967295
        // rather than -1.
        value = quint32(v & ((qint64(1) << (size * 8)) - 1));
        return true;
    }
    bool Get(qint32& value)
    {
        qint64 v = 0;
        return Int(v, 4) && ((value = qint32(v)), true);
    }
    bool Get(qint64& value) { return Int(value, 8); }
    bool Get(bool& value)
    {
        qint64 v = 0;
        // Only 0 and 1 are flags; any other byte fails the record.
        if (!Int(v, 1) || (v != 0 && v != 1))
            return false;
        value = v != 0;
        return true;
    }
    bool Get(double& value)
    {
        qint64 bits = 0;
        if (!Int(bits, 8))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool Get(QString& value)
    {
        quint32 size = 0;
        // A byte count larger than what is left fails before any text is taken.
        if (!Unsigned(size, 4) || size > quint32(FData.size() - FPos))
            return false;
        value = QString::fromUtf8(FData.constData() + FPos, qsizetype(size));
        FPos += size;
        return true;
    }
    bool Get(QDateTime& value)
    {
        qint32 day = 0, ms = 0;
        if (!Get(day) || !Get(ms))
            return false;
        // The NoDay marker restores an invalid QDateTime, whatever milliseconds follow it.
        if (day == NoDay) {
            value = QDateTime();
            return true;
        }
        const QDate date = QDate::fromJulianDay(day);
        const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
        if (!date.isValid() || !time.isValid())
            return false;
        // Built in local time, matching the local wall-clock time that Put wrote.
        value = QDateTime(date, time);
        return true;
    }
    bool Get(QVariant& value)
    {
        quint32 kind = 0;
        if (!Unsigned(kind, 1))
            return false;
        // An unknown kind byte fails the read.
        switch (kind) {
        case VarEmpty:
            value = QVariant();
            return true;
        case VarBool:
            return GetAs<bool>(value);
        case VarInteger: {
            qint64 v = 0;
            if (!Get(v))
                return false;
            // Small numbers were ints, and come back as ints.
            value = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v))
                                                                                                 : QVariant(v);
            return true;
        }
        case VarDouble:
            return GetAs<double>(value);
        case VarText:
            return GetAs<QString>(value);
        default:
            return false;
        }
    }

private:
    // Reads a T and wraps it, so each kind comes back as the Qt type it was written from.
    template <typename T> bool GetAs(QVariant& value)
    {
        T v{};
        if (!Get(v))
            return false;
        value = QVariant::fromValue(v);
        return true;
    }

    // Held by reference, so the data must outlive the reader.
    const QByteArray& FData;
    qsizetype FPos = 0;
};

// One row per property, at the index of the property's number. The macro fills the three functions
// for that member.
struct TField {
    int DispId;
    TZelvikType Type;
    // Differs is written as !(a == b), so a member type needs only ==.
    bool (*Differs)(const TPropertyValues&, const TPropertyValues&);
    void (*Put)(QByteArray&, const TPropertyValues&);
    bool (*Get)(TRecordReader&, TPropertyValues&);
};

const TField Fields[] = {
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                                                  \
    {DispId, TZelvikType::Type,                                                                 \
        [](const TPropertyValues& a, const TPropertyValues& b) { return !(a.Name == b.Name); }, \
        [](QByteArray& out, const TPropertyValues& v) { Put(out, v.Name); },                    \
        [](TRecordReader& in, TPropertyValues& v) { return in.Get(v.Name); }},
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) ZELVIK_PROPERTY_RW(Name, DispId, Type)
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO
};
// Checks that every property has its row, so Fields[p] is valid for every p below P_Count.
static_assert(std::size(Fields) == P_Count);

// Looked up for every property of every command, so a plain table.
const std::array<bool, P_Count>& DriverOwn()
{
    // Built once. Properties not listed stay false, which means they are carried.
    static const std::array<bool, P_Count> own = [] {
        std::array<bool, P_Count> table{};
        for (int p : {P_ResultCode, P_ResultCodeDescription, P_ECRInput, P_ECROutput, P_TransferBytes, P_LockTimeout,
                 P_ServerVersion, P_ServerConnected, P_PortLocked, P_ComNumber, P_ConnectionType, P_IPAddress,
                 P_ComputerName, P_UseIPAddress, P_Connected, P_ProtocolType, P_Password})
            table[size_t(p)] = true;
        return table;
    }();
    return own;
}

// A record is the DISPID in 4 bytes, then the type byte, then the value in its own layout.
void PutRecord(QByteArray& out, int property, const TPropertyValues& values)
{
    PutInt(out, Fields[property].DispId, 4);
    out += char(Fields[property].Type);
    Fields[property].Put(out, values);
}

} // namespace

// Numbers out of range are never carried.
bool CarriedToDevice(int property) { return property >= 0 && property < P_Count && !DriverOwn()[size_t(property)]; }

int PropertyOfDispId(int dispId)
{
    // If two properties share a DISPID, the higher property number wins, since it is inserted
    // last.
    static const QHash<int, int> byDispId = [] {
        QHash<int, int> map;
        for (int p = 0; p < P_Count; ++p)
            map.insert(Fields[p].DispId, p);
        return map;
    }();
    return byDispId.value(dispId, -1);
}

QByteArray EncodeRecords(const TPropertyValues& values, const TPropertyValues& baseline)
{
    QByteArray out;
    // Properties are walked in index order, so records come out in table order. A value equal to
    // the baseline's adds no bytes.
    for (int p = 0; p < P_Count; ++p)
        if (CarriedToDevice(p) && Fields[p].Differs(values, baseline))
            PutRecord(out, p, values);
    return out;
}

QByteArray EncodeRecord(int property, const TPropertyValues& values)
{
    QByteArray out;
    PutRecord(out, property, values);
    return out;
}

bool DecodeRecords(const QByteArray& data, TPropertyValues& values)
{
    TRecordReader in(data);
    while (!in.AtEnd()) {
        quint32 dispId = 0, type = 0;
        if (!in.Unsigned(dispId, 4) || !in.Unsigned(type, 1))
            return false;
        const int property = PropertyOfDispId(int(dispId));
        // The result code is let through though it is the driver's own, because EncodeAnswer sends
        // an exact result that way. A type byte that differs from the table's fails before the
        // value is read.
        if (property < 0 || !(CarriedToDevice(property) || property == P_ResultCode)
            || quint32(Fields[property].Type) != type || !Fields[property].Get(in, values))
            return false;
    }
    return true;
}

QByteArray EncodeAnswer(const QByteArray& code, int result, const QByteArray& status, const TPropertyValues& values,
    const TPropertyValues& before)
{
    // A device result fits in the error byte and needs no extra record.
    if (IsDeviceResult(result))
        return code + char(result) + status + EncodeRecords(values, before);
    TPropertyValues exact;
    exact.ResultCode = result;
    // Otherwise the error byte is DriverResultByte, and the real result follows as the last
    // record. It is written from a fresh value set, of which only ResultCode is read.
    return code + DriverResultByte + status + EncodeRecords(values, before) + EncodeRecord(P_ResultCode, exact);
}

} // namespace emulator
