/*
 * Turns a stored fiscal document into its requisites, each a tag, a printed name, the value bytes
 * and their text. These are given out as TLV items, a whole TLV, one item, printed lines or QR
 * code data. Requisites builds the list afresh on every call: the date, document number, storage
 * serial and fiscal sign first, then the fields the document's type carries, then every tag kept
 * with the document. Kept tags' text is read back from the same bytes, so the printed and binary
 * forms agree.
 */
#include "emulator/model/FNDocumentData.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagDictionary.h"
#include "emulator/model/FNTagValues.h"

#include <QStringList>

namespace emulator {

namespace {

QByteArray UInt(qint64 value, int bytes) { return IntToBin(value, bytes); }

QByteArray Text(const QString& text) { return EncodeCP866(text); }

// The fiscal sign as the storage keeps it: two zero bytes and the four bytes most significant first.
QByteArray Sign(quint32 sign)
{
    QByteArray bytes(2, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((sign >> shift) & 0xFF));
    return bytes;
}

// Declared ahead because ContainerText and ValueText call each other for containers nested in
// containers.
QString ContainerText(const QByteArray& value);

// A value's bytes as text, read by its type: money in roubles, a container by its members, bytes
// of a type not known as hex.
QString ValueText(int number, int type, const QByteArray& value)
{
    switch (type) {
    case FNTagType::String:
        return DecodeCP866(value);
    case FNTagType::VLN:
        // Money VLNs hold kopecks; times 100 gives the ten-thousandths AmountText takes, so 12345
        // becomes 1234500. A VLN that is not money falls through to a plain number.
        if (TagUse(number) & FNTagUse::Money)
            return AmountText(BinToInt(value, 1, int(value.size())) * 100);
        [[fallthrough]];
    case FNTagType::Byte:
    case FNTagType::UInt16:
    case FNTagType::UInt32:
        return QString::number(BinToInt(value, 1, int(value.size())));
    case FNTagType::FVLNCurrency:
    case FNTagType::FVLN:
        return FVLNDecimal(value);
    case FNTagType::UnixTime:
        return QDateTime::fromSecsSinceEpoch(BinToInt(value, 1, int(value.size())))
            .toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case FNTagType::STLV:
        return ContainerText(value);
    default:
        return StrToHex(value, true);
    }
}

// A container's members one after another, each with its number and read by its dictionary
// type; a container inside in brackets.
QString ContainerText(const QByteArray& value)
{
    QVector<TTLVMember> members;
    SplitTLV(value, members);
    QStringList parts;
    for (const TTLVMember& member : members) {
        const TFNTagInfo* info = FindTagInfo(member.Tag);
        // A member missing from the dictionary reads as a byte array, which ValueText prints as
        // hex.
        const int type = info ? info->Type : FNTagType::ByteArray;
        const QString text = ValueText(member.Tag, type, member.Value);
        parts.append(QStringLiteral("%1=%2").arg(member.Tag).arg(type == FNTagType::STLV ? "(" + text + ")" : text));
    }
    return parts.join(QStringLiteral("; "));
}

// A kept tag's text, made from the bytes the document holds, so the two never disagree; other
// bytes as they are.
QString TagText(const TFNTag& tag, const QByteArray& value)
{
    switch (tag.Type) {
    // Bits and byte arrays show their raw bytes as Latin-1 here, not as hex as a container's
    // members do.
    case FNTagType::Bits:
    case FNTagType::ByteArray:
        return QString::fromLatin1(value);
    default:
        return ValueText(tag.Number, tag.Type, value);
    }
}

QString TagName(int number)
{
    const TFNTagInfo* info = FindTagInfo(number);
    // A tag missing from the dictionary is printed under the generic name.
    return info ? QString::fromUtf8(info->Name).toUpper() : QStringLiteral("ТЕГ");
}

struct TRequisite {
    int Tag;
    QString Name;
    QByteArray Value;
    QString Text;
};

QVector<TRequisite> Requisites(const TFNDocument& d, const QString& fnSerial)
{
    const auto time = d.When.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    QVector<TRequisite> r{
        {1012, QStringLiteral("ДАТА, ВРЕМЯ"), UnixTimeBytes(d.When), time},
        {1040, QStringLiteral("НОМЕР ФД"), UInt(d.Number, 4), QString::number(d.Number)},
        {1041, QStringLiteral("НОМЕР ФН"), Text(fnSerial), fnSerial},
        {1077, QStringLiteral("ФПД"), Sign(d.FiscalSign), QString::number(d.FiscalSign)},
    };
    // The user and the cash register the document is of.
    const auto user = [&r, &d] {
        r.append({1018, QStringLiteral("ИНН ПОЛЬЗ."), Text(d.INN), d.INN});
        r.append({1037, QStringLiteral("РН ККТ"), Text(d.RNM), d.RNM});
    };
    // Session documents add the session number; receipts and corrections add session, receipt
    // number, calculation sign and total; a type not listed gets only the common four and its
    // tags.
    switch (d.Type) {
    case FNDoc::Registration:
    case FNDoc::Reregistration:
        user();
        r.append({1017, QStringLiteral("ИНН ОФД"), Text(d.INNOFD), d.INNOFD});
        r.append({1062, QStringLiteral("СНО"), UInt(d.TaxType, 1), QString::number(d.TaxType)});
        // Only reregistration adds its reason codes, one byte and four bytes.
        if (d.Type == FNDoc::Reregistration) {
            r.append(
                {1101, QStringLiteral("КОД ПРИЧИНЫ ПЕРЕРЕГ."), UInt(d.ReasonCode, 1), QString::number(d.ReasonCode)});
            r.append(
                {1205, QStringLiteral("КОДЫ ПРИЧИН ИЗМЕН."), UInt(d.ReasonCodeEx, 4), QString::number(d.ReasonCodeEx)});
        }
        break;
    case FNDoc::CloseFiscalMode:
        user();
        break;
    case FNDoc::OpenSession:
    case FNDoc::CloseSession:
        r.append({1038, QStringLiteral("СМЕНА"), UInt(d.SessionNumber, 4), QString::number(d.SessionNumber)});
        break;
    case FNDoc::Receipt:
    case FNDoc::Correction:
        r.append({1038, QStringLiteral("СМЕНА"), UInt(d.SessionNumber, 4), QString::number(d.SessionNumber)});
        r.append({1042, QStringLiteral("ЧЕК"), UInt(d.ReceiptNumber, 4), QString::number(d.ReceiptNumber)});
        r.append({1054, QStringLiteral("ПРИЗН. РАСЧ."), UInt(d.OperationType, 1), QString::number(d.OperationType)});
        // The sum is in ten-thousandths and the tag in kopecks: 1234500 goes out as 12345.
        r.append({1020, QStringLiteral("ИТОГ"), VLNBytes(d.Sum / 100), AmountText(d.Sum)});
        break;
    case FNDoc::CalculationState:
        r.append({1097, QStringLiteral("НЕПЕРЕДАННЫХ ФД"), UInt(d.UnconfirmedCount, 4),
            QString::number(d.UnconfirmedCount)});
        r.append({1098, QStringLiteral("ФД НЕ ПЕРЕДАНЫ С"), UnixTimeBytes(d.FirstUnconfirmed),
            d.FirstUnconfirmed.toString(QStringLiteral("dd.MM.yyyy hh:mm"))});
        break;
    default:
        break;
    }
    for (const TFNTag& tag : d.Tags) {
        const QByteArray item = TagTLV(tag);
        // The item minus its first four bytes, tag and length, so Value holds only the value that
        // TLVItem wraps again and TagText reads.
        r.append({tag.Number, TagName(tag.Number), item.mid(4), TagText(tag, item.mid(4))});
    }
    return r;
}

} // namespace

int DocumentTag(const TFNDocument& document) { return document.Type; }

QVector<QByteArray> DocumentItems(const TFNDocument& document, const QString& fnSerial)
{
    QVector<QByteArray> items;
    for (const TRequisite& r : Requisites(document, fnSerial))
        items.append(TLVItem(r.Tag, r.Value));
    return items;
}

// The outer tag is the document's type code and wraps the concatenated items.
QByteArray DocumentTLV(const TFNDocument& document, const QString& fnSerial)
{
    QByteArray body;
    for (const QByteArray& item : DocumentItems(document, fnSerial))
        body += item;
    return TLVItem(DocumentTag(document), body);
}

// Builds all requisites to find one; the document's own requisites come before its kept tags, so
// they win a duplicate tag.
QByteArray DocumentTagTLV(const TFNDocument& document, const QString& fnSerial, int tag)
{
    for (const TRequisite& r : Requisites(document, fnSerial))
        if (r.Tag == tag)
            return TLVItem(r.Tag, r.Value);
    return {};
}

QString DocumentText(const TFNDocument& document, const QString& fnSerial, bool showTagNumbers)
{
    QStringList lines;
    for (const TRequisite& r : Requisites(document, fnSerial))
        lines.append(
            (showTagNumbers ? QStringLiteral("[%1] ").arg(r.Tag) : QString()) + r.Name + QStringLiteral(": ") + r.Text);
    return lines.join(QStringLiteral("\r\n"));
}

QString DocumentBarcode(const TFNDocument& document, const QString& fnSerial)
{
    // s is roubles and two digits of kopecks: Sum 1230500 gives 123 and 12305 % 100 = 5 padded to
    // 05, so s=123.05; the ten-thousandths below kopecks are dropped.
    return QStringLiteral("t=%1&s=%2.%3&fn=%4&i=%5&fp=%6&n=%7")
        .arg(document.When.toString(QStringLiteral("yyyyMMddTHHmm")))
        .arg(document.Sum / 10000)
        .arg((document.Sum / 100) % 100, 2, 10, QLatin1Char('0'))
        .arg(fnSerial)
        .arg(document.Number)
        .arg(document.FiscalSign)
        .arg(document.OperationType);
}

} // namespace emulator
