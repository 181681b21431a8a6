/*
 * TReader walks a borrowed byte array with a cursor, and Take checks bounds before every field. A
 * value is a 16-bit tag followed by its body, with the tagByRef bit marking a reference. TWriter
 * appends little-endian fields. Block puts a payload behind a 12-byte header made of signature,
 * version, a zero byte, sequence and payload size.
 */
#include "server/DataBlockWire.h"
#include "server/ServerParams.h"
#include <limits>

namespace server::datablock {

QString MalformedText() { return QStringLiteral("Неверный блок данных"); }

void TReader::ExpectEnd() const
{
    // Trailing bytes are treated as malformed, the same as missing ones.
    if (FPos != FData.size())
        throw EMalformed();
}

QVariant TReader::Value(bool* byRef)
{
    // The 0x4000 bit gives byRef, and the remaining bits pick the type; 0x4008, for example, is
    // text passed by reference.
    const quint16 tag = U16();
    *byRef = tag & tagByRef;
    switch (tag & ~tagByRef) {
    case tagEmpty:
        return QVariant();
    case tagInt:
        return QVariant(I32());
    case tagText: {
        const quint32 size = U32();
        // The size is bounded before Take, so a huge declared length never allocates.
        if (size > MaxText)
            throw EMalformed();
        return QString::fromUtf8(Bytes(qsizetype(size)));
    }
    case tagBool: {
        const quint8 b = U8();
        if (b > 1)
            throw EMalformed();
        return QVariant(b == 1);
    }
    default:
        throw EMalformed();
    }
}

const char* TReader::Take(qsizetype count)
{
    // Writing this as a subtraction keeps FPos + count from overflowing, and FPos never passes the
    // size.
    if (count > FData.size() - FPos)
        throw EMalformed();
    const char* at = FData.constData() + FPos;
    FPos += count;
    return at;
}

// Long messages are cut to MaxText bytes so that a failure can still be sent.
void TWriter::Text(const QString& text) { Utf8Text(text.toUtf8().left(MaxText)); }

void TWriter::Utf8Text(const QByteArray& utf8)
{
    U16(tagText);
    U32(quint32(utf8.size()));
    FData += utf8;
}

bool TWriter::Value(const QVariant& value)
{
    if (IsIntegerVariant(value)) {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        // Integers of any width go out as tagInt only when they fit in qint32.
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return false;
        U16(tagInt);
        I32(qint32(v));
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        U16(tagEmpty);
        return true;
    case QMetaType::Bool:
        U16(tagBool);
        U8(value.toBool() ? 1 : 0);
        return true;
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        // Unlike Text, this refuses an oversized string instead of cutting it.
        if (utf8.size() > qsizetype(MaxText))
            return false;
        Utf8Text(utf8);
        return true;
    }
    default:
        return false;
    }
}

QByteArray Failure(int status, const QString& message)
{
    TWriter w;
    w.I32(status);
    w.Text(message);
    return w.Data();
}

QByteArray Block(quint16 signature, quint32 sequence, const QByteArray& payload)
{
    // The header is 2+1+1+4+4 = 12 bytes, which matches HeaderSize.
    TWriter w(HeaderSize + payload.size());
    w.U16(signature);
    w.U8(Version);
    w.U8(0);
    w.U32(sequence);
    w.U32(quint32(payload.size()));
    w.Bytes(payload);
    return w.Data();
}

} // namespace server::datablock
