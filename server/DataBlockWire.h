#pragma once
// The data-block wire format of the TCP transport: block headers, values and result payloads,
// read and written little-endian. A reader raises EMalformed for anything the format does not
// allow; the connection that sent it ends.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtEndian>
#include <stdexcept>

namespace server {

namespace datablock {
inline constexpr quint16 CallSignature = 0xD800;
inline constexpr quint16 ResultSignature = 0xDB00;
inline constexpr quint8 Version = 1;
inline constexpr int HeaderSize = 12;
inline constexpr quint32 MaxPayload = 1024 * 1024;
inline constexpr quint32 MaxText = 64 * 1024;
enum TOp : quint8 { opCreate = 1, opInvoke = 2, opRelease = 3, opGetID = 4, opPing = 5 };
enum TTag : quint16 { tagEmpty = 0, tagInt = 3, tagText = 8, tagBool = 11, tagByRef = 0x4000 };
inline constexpr int StatusMalformed = -100;

struct EMalformed : std::runtime_error {
    EMalformed() : std::runtime_error("malformed block") {}
};

QString MalformedText();

class TReader {
public:
    explicit TReader(const QByteArray& data) : FData(data) {}

    quint8 U8() { return quint8(*Take(1)); }
    quint16 U16() { return qFromLittleEndian<quint16>(Take(2)); }
    quint32 U32() { return qFromLittleEndian<quint32>(Take(4)); }
    qint32 I32() { return qFromLittleEndian<qint32>(Take(4)); }
    QByteArray Bytes(qsizetype count) { return QByteArray(Take(count), count); }
    void ExpectEnd() const;
    // A value; byRef tells whether it was passed by reference.
    QVariant Value(bool* byRef);

private:
    const char* Take(qsizetype count);

    const QByteArray& FData;
    qsizetype FPos = 0;
};

class TWriter {
public:
    // Room for capacity bytes from the start, so that a usual result grows without reallocating.
    explicit TWriter(qsizetype capacity = 256) { FData.reserve(capacity); }

    void U8(quint8 v) { FData.append(char(v)); }
    void U16(quint16 v) { Put(v); }
    void U32(quint32 v) { Put(v); }
    void I32(qint32 v) { Put(v); }
    void Bytes(const QByteArray& data) { FData += data; }
    void Text(const QString& text);
    // False when the value has no form on the wire.
    bool Value(const QVariant& value);
    const QByteArray& Data() const { return FData; }

private:
    void Utf8Text(const QByteArray& utf8);
    template <class T> void Put(T v)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(v, bytes);
        FData.append(bytes, sizeof(T));
    }

    QByteArray FData;
};

// A result payload with a non-zero status and its message.
QByteArray Failure(int status, const QString& message);
QByteArray Block(quint16 signature, quint32 sequence, const QByteArray& payload);

} // namespace datablock

} // namespace server
