/*
 * Reads the last stored document back through the driver's TLV request and read calls and renders
 * its items as "tag:HEX" texts for the FN receipt page tests.
 */
#include "tests/bench/FNReceiptPagesTest.h"

#include "common/BinUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers, driver::TFNMembers>(); }
} // namespace

QString ItemText(const QByteArray& tlv)
{
    // The tag is the 2-byte number BinToInt takes at position 1; the value is everything after the
    // 4-byte tag-and-length header.
    return QStringLiteral("%1:%2").arg(BinToInt(tlv, 1, 2)).arg(StrToHex(tlv.mid(4)));
}

QStringList STLVMembers(const QByteArray& value)
{
    QStringList members;
    // Walks header by header and stops once fewer than 4 bytes remain: members of lengths 2 and 3
    // move pos from 0 to 6 to 13.
    for (qsizetype pos = 0; pos + 4 <= value.size();) {
        const int length = int(BinToInt(value, int(pos) + 3, 2));
        members << ItemText(value.mid(pos, 4 + length));
        pos += 4 + length;
    }
    return members;
}

QStringList FNReceiptPages::LastDocumentTags()
{
    // The storage's own requisites come first; what follows is what the cash register sent.
    static const QList<qint64> Requisites{1012, 1040, 1041, 1077, 1038, 1042, 1054, 1020};
    auto& driver = Driver();
    // The driver is pointed at the document the emulator stored last.
    driver.DocumentNumber = LastDocument().Number;
    if (driver.FNRequestFiscalDocumentTLV() != 0)
        return {QStringLiteral("request failed")};
    QStringList items;
    // Reading continues until the driver returns non-zero, which ends the document.
    while (driver.FNReadFiscalDocumentTLV() == 0) {
        // toLatin1 turns the property's string back into bytes, one char per byte.
        const QByteArray item = QString(driver.TLVData).toLatin1();
        if (!Requisites.contains(BinToInt(item, 1, 2)))
            items << ItemText(item);
    }
    return items;
}

QVector<QStringList> FNReceiptPages::LastDocumentItems()
{
    QVector<QStringList> items;
    for (const QString& item : LastDocumentTags())
        if (item.startsWith(QLatin1String("1059:")))
            items << STLVMembers(HexToStr(item.mid(5)));
    return items;
}
