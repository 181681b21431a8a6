/*
 * Builds a registration number from three padded parts, with a CRC-16 over their CP1251 bytes.
 */
#include "common/RegistrationNumbers.h"

#include "common/StringUtils.h"

quint16 CRCCITT16(QByteArrayView data, quint16 poly, quint16 init)
{
    quint16 crc = init;
    for (const char byte : data) {
        crc ^= quint16(quint8(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ poly) : quint16(crc << 1);
    }
    return crc;
}

QString GenerateRNM(const QString& number, const QString& inn, const QString& serial)
{
    const QString order = AddLeadingZeros(number, 10);
    const QByteArray data = EncodeCP1251(order + AddLeadingZeros(inn, 12) + AddLeadingZeros(serial, 20));
    const quint16 check = CRCCITT16(data, 0x1021, 0xFFFF);
    // The check is written in decimal and is at most 65535, so it is always padded: 4660 gives
    // "004660", making 16 characters in all.
    return order + AddLeadingZeros(QString::number(check), 6);
}
