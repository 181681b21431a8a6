#pragma once
// Whether an entered registration number belongs to the user's INN and the device's serial.
#include <QString>

namespace wizard {

// The number generated from the first 10 characters of rnm, the INN and the serial must equal
// rnm exactly, by the same rule that generates numbers elsewhere.
bool CheckRNM(const QString& rnm, const QString& inn, const QString& serial);

} // namespace wizard
