#pragma once
// Property values as the parameter records of a device command. A record is the property's
// DISPID (u32), its type (u8) and its value, little-endian: integers in 4 bytes, amounts and
// doubles in 8, flags in 1, a date as its day number and milliseconds of the day (4 + 4), a text
// as its UTF-8 byte count (u32) and bytes, a variant as a kind byte and one of those.
#include "emulator/commands/PropertyValues.h"

#include <QByteArray>

namespace emulator {

// Whether a property is part of what a device command carries. The driver's own are not: the
// result and the exchange trace, the server connection, the choice of port and line, and the
// password, which has its own place in the command.
bool CarriedToDevice(int property);

// The records of the carried properties whose values differ from the baseline's.
QByteArray EncodeRecords(const TPropertyValues& values, const TPropertyValues& baseline);
// One property's record, whether carried or not.
QByteArray EncodeRecord(int property, const TPropertyValues& values);
// Puts the records into values; false, with values partly set, on a record of an unknown or
// driver's own property (but the exact result), of another type than the property's, or running
// past the end.
bool DecodeRecords(const QByteArray& data, TPropertyValues& values);

// The property number of a DISPID; -1 when no property has it.
int PropertyOfDispId(int dispId);

// A whole answer (DeviceCodec.h): the code, the error byte, status (only for a successful status
// command) and the records of the carried properties that differ from before; a result that is
// no device error byte follows them as its record.
QByteArray EncodeAnswer(const QByteArray& code, int result, const QByteArray& status, const TPropertyValues& values,
    const TPropertyValues& before);

} // namespace emulator
