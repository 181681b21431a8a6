#pragma once
// Conversions the command handlers share between the property store and the device's terms.
#include "emulator/commands/PropertyValues.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/FiscalStorage.h"

#include <QDateTime>

namespace emulator {

class TFirmwareUpdate;

// A driver quantity in thousandths.
qint64 Milli(double value);
// A device time as the Date and Time properties carry it.
QDateTime DatePart(const QDateTime& t);
QDateTime TimePart(const QDateTime& t);
// The receipt kind of a classic CheckType (0 to 3).
TReceiptKind KindOfCheckType(int checkType);
// The receipt kind of an FN CheckType: 1 приход, 2 возврат прихода, 3 расход, 4 возврат расхода.
bool KindOfFNCheckType(int checkType, TReceiptKind& kind);
// Summ1 to Summ16: the payments of a receipt's closing.
void TakePayments(const TPropertyValues& v, qint64 (&payments)[16], int count = 16);
// Whether a print command may print: 0 when the receipt ribbon, the device's only paper, is among
// the targets; a refusal when only the journal or slip the device lacks are, or no target is.
int PrintTarget(const TPropertyValues& v);
// The number and fiscal sign of a document the storage issued.
void PutSign(TPropertyValues& v, const TFNDocument& document);
// The tag of TagNumber, TagType and the value property of its type; false for an unknown type.
bool TagOfValues(const TPropertyValues& v, TFNTag& tag);
// The firmware update's state and progress in its status properties.
void PutFirmwareUpdate(TPropertyValues& v, const TFirmwareUpdate& update);

} // namespace emulator
