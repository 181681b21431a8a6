// The open receipt as the store keeps it: its own part, written after each item, so in a compact
// binary form. A state written by an earlier build holds the receipt as JSON; that is still read.
#include "emulator/model/OpenReceipt.h"

#include "emulator/model/DeviceFormat.h"
#include "emulator/model/ItemLimits.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <algorithm>

namespace emulator {

namespace {

// The first byte of the part: a part of another layout is unreadable, never misread.
constexpr quint8 ReceiptLayout = 1;
constexpr qint32 MaxStoredCount = 100000;

// One description of the layout serves both ways: `stream & field` writes or reads the field.
struct TOut {
    QDataStream& S;
    template <class T> TOut& operator&(const T& value)
    {
        S << value;
        return *this;
    }
    TOut& operator&(TReceiptKind kind) { return *this & qint32(kind); }
    TOut& operator&(const TFNTag& tag) { return *this & tag.Number & tag.Type & tag.Value; }
    template <class T> TOut& operator&(const QVector<T>& items)
    {
        *this& qint32(items.size());
        for (const T& item : items)
            *this& item;
        return *this;
    }
};

struct TIn {
    QDataStream& S;
    bool Bad() const { return S.status() != QDataStream::Ok; }
    void Corrupt() { S.setStatus(QDataStream::ReadCorruptData); }
    template <class T> TIn& operator&(T& value)
    {
        S >> value;
        return *this;
    }
    TIn& operator&(TReceiptKind& kind)
    {
        qint32 value = 0;
        *this& value;
        if (value < 0 || value > 3)
            Corrupt();
        kind = TReceiptKind(value);
        return *this;
    }
    TIn& operator&(TFNTag& tag) { return *this & tag.Number & tag.Type & tag.Value; }
    // A tag value is a number or a text, as QDataStream writes a QVariant of one: its type, its
    // null flag, its data. Any other type (a list of lists, nested without end) is damage.
    TIn& operator&(QVariant& value)
    {
        quint32 type = 0;
        qint8 null = 0;
        S >> type >> null;
        switch (type) {
        case QMetaType::UnknownType:
            value = QVariant();
            break;
        case QMetaType::Bool:
            value = Read<bool>();
            break;
        case QMetaType::Int:
            value = Read<qint32>();
            break;
        case QMetaType::UInt:
            value = Read<quint32>();
            break;
        case QMetaType::LongLong:
            value = Read<qint64>();
            break;
        case QMetaType::ULongLong:
            value = Read<quint64>();
            break;
        case QMetaType::QString:
            value = Read<QString>();
            break;
        case QMetaType::QByteArray:
            value = Read<QByteArray>();
            break;
        default:
            Corrupt();
            break;
        }
        return *this;
    }
    template <class T> T Read()
    {
        T value{};
        S >> value;
        return value;
    }
    template <class T> TIn& operator&(QVector<T>& items)
    {
        qint32 count = 0;
        *this& count;
        if (count < 0 || count > MaxStoredCount)
            Corrupt();
        items.clear();
        for (qint32 i = 0; i < count && !Bad(); ++i)
            *this& items.emplace_back();
        return *this;
    }
};

template <class Stream, class Item> void ItemFields(Stream& s, Item& i)
{
    s& i.Kind& i.Price& i.QuantityMilli& i.SumGiven& i.Sum& i.Department;
    for (auto& group : i.TaxGroups)
        s& group;
    s& i.TaxRate& i.Text& i.TaxGiven& i.TaxValue& i.PaymentTypeSign& i.PaymentItemSign& i.ProductAssignedStatus& i
        .MeasureUnit& i.Divisional& i.Numerator& i.Denominator;
}

template <class Stream, class Line> void LineFields(Stream& s, Line& line)
{
    ItemFields(s, line.Item);
    s& line.Sum& line.Tax& line.Storno& line.Tags;
}

// The receipt's fields before its lines take this many bytes.
constexpr qsizetype HeadBytes = 41;

// Whether two lines encode alike: a tag's value of another type (an int and a long long of one
// number) is another value here.
bool SameLine(const TReceiptLine& a, const TReceiptLine& b)
{
    if (!(a.Item == b.Item) || a.Sum != b.Sum || a.Tax != b.Tax || a.Storno != b.Storno
        || a.Tags.size() != b.Tags.size())
        return false;
    for (qsizetype i = 0; i < a.Tags.size(); ++i) {
        const TFNTag& x = a.Tags[i];
        const TFNTag& y = b.Tags[i];
        if (x.Number != y.Number || x.Type != y.Type || x.Value.typeId() != y.Value.typeId() || x.Value != y.Value)
            return false;
    }
    return true;
}

// A line as a state of an earlier layout holds it.
TReceiptLine LineFromJson(const QJsonObject& o)
{
    TReceiptLine line;
    line.Item.Kind = TReceiptKind(std::clamp(o.value("kind").toInt(), 0, 3));
    line.Item.Price = o.value("price").toString().toLongLong();
    line.Item.QuantityMilli = o.value("quantity").toString().toLongLong();
    line.Item.Department = o.value("department").toInt(1);
    const QJsonArray taxes = o.value("taxes").toArray();
    for (int t = 0; t < 4 && t < taxes.size(); ++t)
        line.Item.TaxGroups[t] = taxes[t].toInt();
    line.Item.TaxRate = o.value("rate").toInt();
    line.Item.Text = o.value("text").toString();
    line.Sum = o.value("sum").toString().toLongLong();
    line.Tax = o.value("tax").toString().toLongLong();
    line.Storno = o.value("storno").toBool();
    const QJsonObject fn = o.value("fn").toObject();
    line.Item.TaxGiven = fn.value("taxGiven").toBool();
    line.Item.TaxValue = fn.value("taxValue").toString().toLongLong();
    line.Item.PaymentTypeSign = fn.value("paymentTypeSign").toInt(4);
    line.Item.PaymentItemSign = fn.value("paymentItemSign").toInt(1);
    line.Item.ProductAssignedStatus = fn.value("assignedStatus").toInt();
    line.Item.MeasureUnit = fn.value("measureUnit").toInt();
    line.Item.Divisional = fn.value("divisional").toBool();
    line.Item.Numerator = fn.value("numerator").toString();
    line.Item.Denominator = fn.value("denominator").toString();
    line.Tags = TagsFromJson(fn.value("tags").toArray());
    return line;
}

} // namespace

QByteArray TOpenReceipt::Bytes(const TReceiptPartExtras& extras) const
{
    const auto encode = [](QByteArray& bytes, auto write) {
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream.setVersion(QDataStream::Qt_6_0);
        TOut out{stream};
        write(out);
    };
    // Each line is encoded once while it stays as it was: the last one, which alone takes tags,
    // is compared with the copy its bytes were made from.
    const auto lineBytes = [&](qsizetype index) {
        const TReceiptLine& line = FLines[index];
        if (FLastLineIndex != index || !SameLine(FLastLine, line)) {
            FLastLineBytes.clear();
            encode(FLastLineBytes, [&line](TOut& out) { LineFields(out, line); });
            FLastLine = line;
            FLastLineIndex = index;
        }
        return FLastLineBytes;
    };
    const qsizetype settled = qMax<qsizetype>(0, FLines.size() - 1);
    if (FEncodedCount > settled) {
        FEncodedLines.clear();
        FEncodedCount = 0;
    }
    for (; FEncodedCount < settled; ++FEncodedCount)
        FEncodedLines += lineBytes(FEncodedCount);
    const QByteArray last = settled < FLines.size() ? lineBytes(settled) : QByteArray();
    QByteArray bytes;
    bytes.reserve(HeadBytes + FEncodedLines.size() + last.size());
    encode(bytes, [this, &extras](TOut& out) {
        out& ReceiptLayout& FOpen& FKind& FCorrection& FDiscounts& FCharges& FOperations& extras.NonFiscalOpen& extras
            .DatePending& extras.PendingDate& qint32(FLines.size());
    });
    bytes += FEncodedLines;
    bytes += last;
    return bytes;
}

QString TOpenReceipt::OutOfRange() const
{
    if (FLines.size() > MaxReceiptLines)
        return QStringLiteral("lines");
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const TReceiptLine& line = FLines[i];
        const char* member = ItemOutOfRange(line.Item);
        if (!member && !AmountInRange(line.Sum))
            member = "sum";
        if (!member && !AmountInRange(line.Tax))
            member = "tax";
        if (member)
            return QStringLiteral("lines[%1].%2").arg(i).arg(QLatin1String(member));
    }
    if (!AmountInRange(FDiscounts))
        return QStringLiteral("discounts");
    if (!AmountInRange(FCharges))
        return QStringLiteral("charges");
    if (FOperations < 0)
        return QStringLiteral("operations");
    return {};
}

bool TOpenReceipt::Restore(const QByteArray& bytes, TReceiptPartExtras& extras, QString& outOfRange)
{
    outOfRange.clear();
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_0);
    TIn in{stream};
    quint8 layout = 0;
    TOpenReceipt receipt;
    TReceiptPartExtras read;
    qint32 lines = 0;
    in& layout;
    if (layout != ReceiptLayout)
        return false;
    in& receipt.FOpen& receipt.FKind& receipt.FCorrection& receipt.FDiscounts& receipt.FCharges& receipt
        .FOperations& read.NonFiscalOpen& read.DatePending& read.PendingDate& lines;
    if (lines < 0 || lines > MaxStoredCount)
        return false;
    for (qint32 i = 0; i < lines && !in.Bad(); ++i)
        LineFields(in, receipt.FLines.emplace_back());
    if (in.Bad() || !stream.atEnd())
        return false;
    outOfRange = receipt.OutOfRange();
    if (!outOfRange.isEmpty())
        return false;
    receipt.SetLines(std::move(receipt.FLines));
    *this = std::move(receipt);
    extras = read;
    return true;
}

void TOpenReceipt::FromJson(const QJsonObject& json)
{
    Clear();
    FOpen = json.value("open").toBool();
    FKind = TReceiptKind(std::clamp(json.value("kind").toInt(), 0, 3));
    FCorrection = json.value("correction").toBool();
    for (const auto& v : json.value("lines").toArray())
        FLines.append(LineFromJson(v.toObject()));
    FDiscounts = json.value("discounts").toString().toLongLong();
    FCharges = json.value("charges").toString().toLongLong();
    FOperations = json.value("operations").toInt();
    // A receipt out of its limits is named by the reader and never used.
    if (OutOfRange().isEmpty())
        SetLines(std::move(FLines));
}

} // namespace emulator
