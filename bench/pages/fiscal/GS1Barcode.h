#pragma once
// Turns a raw GS1 element string into readable text: each field as "(AI)value".
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// One row of the AI display table; a row whose minimum equals its maximum is a fixed-length field.
struct TAIREc {
    QByteArray AI;
    qint32 MinLength;
    qint32 MaxLength;
};

bool GetAI(QByteArrayView ai, TAIREc& row);

// A text that already starts with "(" is returned unchanged; GS bytes end variable fields.
QByteArray GS1DecodeBraces(const QByteArray& raw);
