#pragma once
// A stored fiscal document as the fiscal storage gives it out: its TLV items (the document's
// own requisites first, then the tags the cash register sent while building it), its text, the
// data of its receipt QR code, and one tag of a registration document.
#include "emulator/model/FiscalStorage.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace emulator {

// The tag of a document's whole TLV: its document type code.
int DocumentTag(const TFNDocument& document);
// The items inside the document's TLV, in order, each a complete TLV (tag, length, value).
QVector<QByteArray> DocumentItems(const TFNDocument& document, const QString& fnSerial);
// The whole document: its tag, the length of all items and the items.
QByteArray DocumentTLV(const TFNDocument& document, const QString& fnSerial);
// The first item with this tag, or empty.
QByteArray DocumentTagTLV(const TFNDocument& document, const QString& fnSerial, int tag);
// One line per requisite, "name: value", the tag number in brackets before the name when asked.
QString DocumentText(const TFNDocument& document, const QString& fnSerial, bool showTagNumbers);
// "t=<yyyyMMddTHHmm>&s=<sum>&fn=<serial>&i=<number>&fp=<sign>&n=<operation>" of a receipt.
QString DocumentBarcode(const TFNDocument& document, const QString& fnSerial);

} // namespace emulator
