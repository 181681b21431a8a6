/*
 * Builds a date picker showing today with a calendar popup and turns its day into a midnight
 * date-time. Formats driver dates, or a date joined with a separate time, in the current locale's
 * short format.
 */
#include "bench/pages/device/PageDates.h"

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

QDateTime DateOf(const QDateEdit* picker) { return QDateTime(picker->date(), QTime(0, 0)); }

QString DateText(const QDateTime& value) { return QLocale().toString(value.date(), QLocale::ShortFormat); }

QString DateTimeText(const QDateTime& date, const QDateTime& time)
{
    return QLocale().toString(QDateTime(date.date(), time.time()), QLocale::ShortFormat);
}

} // namespace bench
