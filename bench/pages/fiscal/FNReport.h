#pragma once
// What the fiscal storage pages' text reports share: their column widths, the bit lists, the
// date-time and number texts, the number inputs and saving the report.
#include "bench/frame/untReportWriter.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace bench {

inline constexpr TReportWidths FNReportWidths{24, 40, 40};

// The header line with the value, then one yes/no line per named bit, bit 0 first.
void AddBits(TReportWriter& report, const QString& header, int value, std::initializer_list<const char*> names);
void AddTaxSystems(TReportWriter& report, int value);
// The set reasons of a change of registration data, each as a "[да]" line.
void AddRegistrationReasonCodeEx(TReportWriter& report, quint32 code);
// A text that may hold CR LF breaks, one report line per part, the first with the leading blank.
void AddMemoText(TReportWriter& report, const QString& text);

// The driver's Date and Time as one value: the short date and the time, the time left out at
// midnight or when no time is given.
QString FNDateTimeToStr(const QDateTime& date, const QDateTime& time = {});
QString UIntToStr(qint32 value);

// An edit that takes only digits and '.', as the number inputs of the pages do.

// The memo's lines in the ANSI code page, after the save dialog was confirmed.
void SaveMemoAs(QWidget* parent, QPlainTextEdit* memo, const QString& filter, const QString& defaultExt,
    const QString& fileName = {});

} // namespace bench
