/*
 * Builds a registration number from fields of 10, 12 and 20 characters and a CRC-16 check, with a
 * choice of what happens to a part longer than its field.
 */
#include "fmuRNM.h"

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

namespace {

QString Field(const QString& text, int width, TRNMLongParts longParts)
{
    // With KeepWhole, a longer part goes whole into the checked bytes, and a longer number also
    // goes whole into the result, which then exceeds 16 characters.
    if (longParts == TRNMLongParts::KeepWhole && text.size() > width)
        return text;
    return AddLeadingZeros(text, width);
}

} // namespace

QString GenerateRNM(const QString& number, const QString& inn, const QString& serial,
                    TRNMLongParts longParts)
{
    const QString order = Field(number, 10, longParts);
    const QByteArray data =
        EncodeCP1251(order + Field(inn, 12, longParts) + Field(serial, 20, longParts));
    const quint16 check = CRCCITT16(data, 0x1021, 0xFFFF);
    return order + AddLeadingZeros(QString::number(check), 6);
}
