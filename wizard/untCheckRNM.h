#pragma once
// Whether an entered registration number belongs to the user's INN and the device's serial, and
// the checks of the INN and the registration number before a registration takes them.
#include <QString>

class QWidget;

namespace wizard {

// The number generated from the first 10 characters of rnm, the INN and the serial must equal
// rnm exactly, by the same rule that generates numbers elsewhere.
bool CheckRNM(const QString& rnm, const QString& inn, const QString& serial);

// Refuses an invalid INN, an empty registration number and, on a re-registration that keeps
// the fiscal storage, an INN or number other than the device's; asks whether to go on with a
// number that does not belong to the INN and the device's serial, and stops silently on Cancel.
// Talks to the device and disconnects it.
void CheckINNAndRNM(QWidget* parent, const QString& inn, const QString& rnm);

} // namespace wizard
