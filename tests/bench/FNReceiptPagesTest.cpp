#include "tests/bench/FNReceiptPagesTest.h"

#include "common/BinUtils.h"

QString ItemText(const QByteArray& tlv)
{
  return QStringLiteral("%1:%2").arg(BinToInt(tlv, 1, 2)).arg(StrToHex(tlv.mid(4)));
}

QStringList STLVMembers(const QByteArray& value)
{
  QStringList members;
  for (qsizetype pos = 0; pos + 4 <= value.size();) {
    const int length = int(BinToInt(value, int(pos) + 3, 2));
    members << ItemText(value.mid(pos, 4 + length));
    pos += 4 + length;
  }
  return members;
}

QStringList FNReceiptPages::LastDocumentTags()
{
  QStringList items;
  for (const auto& tag : LastDocument().Tags)
    items << ItemText(emulator::TagTLV(tag));
  return items;
}
