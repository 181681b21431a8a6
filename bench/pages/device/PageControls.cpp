/*
 * Creates the pages' named controls, each taking its object name from a Latin-1 name. Also
 * converts between date pickers and the driver's date-time values using the current locale's short
 * formats.
 */
#include "bench/pages/device/PageControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <climits>

namespace bench {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QSpinBox* NewSpinEdit(QWidget* parent, const char* name, int value)
{
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // The full int range, so the spin never clamps what a page puts into it.
  spin->setRange(INT_MIN, INT_MAX);
  spin->setValue(value);
  // Room for ten digits and a sign is more than a page can give; the edit scrolls its text.
  spin->setMinimumWidth(60);
  return spin;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text, int maxLength)
{
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  // Zero or a negative length leaves QLineEdit's own default limit.
  if (maxLength > 0)
    edit->setMaxLength(maxLength);
  return edit;
}

QLineEdit* NewReadOnlyEdit(QWidget* parent, const char* name)
{
  QLineEdit* edit = NewEdit(parent, name);
  edit->setReadOnly(true);
  return edit;
}

} // namespace bench

#include <QDateEdit>
#include <QDateTime>
#include <QLocale>

namespace bench {

QDateEdit* NewDatePicker(QWidget* parent, const char* name)
{
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setCalendarPopup(true);
  return picker;
}

QDateTime DateOf(const QDateEdit* picker)
{
  // Midnight is the time part, so only the picked day reaches the driver.
  return QDateTime(picker->date(), QTime(0, 0));
}

QString DateText(const QDateTime& value)
{
  return QLocale().toString(value.date(), QLocale::ShortFormat);
}

QString DateTimeText(const QDateTime& date, const QDateTime& time)
{
  // Takes the day from date and the clock from time: 5 March with any time and any day at 14:30
  // give 5 March 14:30.
  return QLocale().toString(QDateTime(date.date(), time.time()), QLocale::ShortFormat);
}

} // namespace bench
