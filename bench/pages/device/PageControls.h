#pragma once
// Named input controls as the pages build them; the object name is what the settings
// persistence saves the value under.
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace bench {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
// A spin edit without bounds (the whole integer range).
QSpinBox* NewSpinEdit(QWidget* parent, const char* name, int value = 0);
// maxLength 0: the edit's own limit.
QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text = {}, int maxLength = 0);
QLineEdit* NewReadOnlyEdit(QWidget* parent, const char* name);

} // namespace bench

class QDateEdit;
class QDateTime;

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
