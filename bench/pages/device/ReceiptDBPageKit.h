#pragma once
// What the receipt database pages share: the note on their starred fields, the receipt kinds,
// and the inputs every database call takes.
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace bench {

QLabel* NewReceiptDBNote(QWidget* parent);
// "ПРИХОД" ... "ВОЗВРАТ РАСХОДА" for the kinds 1 to 4; empty for documents that are not receipts.
QString DBDocTypeToStr(int docType);
bool IsDBReceipt(int docType);
// DBFilePath and SerialNumber as typed; empty texts let the driver use its own.
void SetReceiptDBInputs(const QLineEdit* serialNumber, const QLineEdit* dbFilePath);

} // namespace bench
