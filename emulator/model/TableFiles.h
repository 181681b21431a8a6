#pragma once
// The tables file of the virtual KKT: every field of every table, one line each,
// "table;row;field;value", texts in double quotes with inner quotes doubled. UTF-8.
#include "emulator/model/DeviceTables.h"

#include <QByteArray>

namespace emulator {

QByteArray TablesToCsv(const TDeviceTables& tables);
// All lines or none: a line naming no field of the schema, or a value the field does not take,
// leaves the tables as they were and answers that field's result code (BadParameters for a
// line that is not a field line).
int TablesFromCsv(const QByteArray& csv, TDeviceTables& tables);

} // namespace emulator
