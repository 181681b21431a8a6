#pragma once
// Code pages of device text and files, and small text helpers.
// The ANSI code page is CP1251, the OEM code page CP866.
#include <QByteArray>
#include <QString>

// Characters without a counterpart in the code page become '?'.
QByteArray EncodeCP1251(const QString& text);
QString DecodeCP1251(const QByteArray& data);
QByteArray EncodeCP866(const QString& text);
QString DecodeCP866(const QByteArray& data);
// The first character (a whole code point) that CP1251 has no counterpart for, or an empty text
// when every character has one.
QString FirstCharOutsideCP1251(const QString& text);

// CP866 to CP1251 byte by byte; box-drawing and other characters missing in CP1251 become '?'.
quint8 Char866To1251(quint8 c);
QByteArray Str866To1251(const QByteArray& data);

// Pads Text on the left with '0' to Width characters; a longer Text is cut to its first Width.
QString AddLeadingZeros(const QString& text, int width);

// The value as unsigned in upper-case hex, padded with '0' to at least Digits digits.
QString IntToHex(int value, int digits);
// The same with the 'h' the reports mark hex with: "0Ah".
QString SuffixedHex(int value, int digits);
// A code or flags as reports show them: "0Ah, <text>", and "0Ah, 10" with the value in decimal.
QString HexAndText(int value, int digits, const QString& text);
QString HexAndNumber(int value, int digits);

// Text with every line break removed: CR LF pairs, lone LF and lone CR, and the Unicode line and
// paragraph separators a pasted text may hold.
QString RemoveLineBreaks(QString text);
