#pragma once
// Registration numbers of cash registers: the register's 10-digit number followed by a
// 6-digit check value over that number, the user's INN and the register's serial number.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// CRC-16, most significant bit first, no final XOR; callers pass poly 1021h and init FFFFh.
quint16 CRCCITT16(QByteArrayView data, quint16 poly, quint16 init);

// The parts are padded with zeros to 10, 12 and 20 characters; a longer part is cut to its field,
// both here and in the wizard's check of an entered number.
QString GenerateRNM(const QString& number, const QString& inn, const QString& serial);
