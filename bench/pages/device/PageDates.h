#pragma once
// Dates as the pages take them from pickers and show them from the driver's properties.
#include <QString>

class QDateEdit;
class QDateTime;
class QWidget;

namespace bench {

// A date picker showing today.
QDateEdit* NewDatePicker(QWidget* parent, const char* name);
// The picker's date as the driver's date property takes it.
QDateTime DateOf(const QDateEdit* picker);
// A driver date in the user's short date format.
QString DateText(const QDateTime& value);
// The Date and Time properties as one date-time text in the user's short formats.
QString DateTimeText(const QDateTime& date, const QDateTime& time);

} // namespace bench
