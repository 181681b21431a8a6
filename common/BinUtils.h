#pragma once
// Bits, hex text and little-endian integers in byte strings. A QByteArray serves as both the
// byte string and the byte array of the device data.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

void SetBit(quint8& value, int bit);
bool TestBit(qint64 value, int bit);

// Upper-case hex pairs separated by one blank, none at either end: 0A FF 10.
QString StrToHex(const QByteArray& data);
// Upper-case hex pairs, each followed by one blank when spaces is set (a trailing one included),
// with no separator otherwise.
QString StrToHex(const QByteArray& data, bool spaces);
// Lenient parser: pairs or blank-separated digits ("1 2 3", "0a0B", "123" -> 12 03);
// stops at the first token that is not hex and returns what it has so far.
QByteArray HexToStr(const QString& text);
// The same parser, but all or nothing: false, with the first token that is not hex, when the
// text holds one; data then holds what came before it.
bool TryHexToStr(const QString& text, QByteArray& data, QString& badPair);

inline QString BytesToHex(const QByteArray& bytes) { return StrToHex(bytes); }
inline QByteArray HexToBytes(const QString& text) { return HexToStr(text); }

// Count bytes at the 1-based Pos, first byte lowest; 0 when Pos or Count do not fit the data.
qint64 BinToInt(const QByteArray& data, int pos, int count);
// The low Count bytes of Value, first byte lowest, for Count 1..8; empty otherwise.
QByteArray IntToBin(qint64 value, int count);

// The result a device's answer to a command sent as bytes carries: the error byte of a two-byte
// answer of a one-byte code, or the third byte of an answer under the FFh prefix; 0 for any
// other answer.
int DeviceAnswerResult(const QByteArray& answer);
