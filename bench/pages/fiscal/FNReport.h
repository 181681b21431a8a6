#pragma once
// The text reports of the fiscal storage pages: every line starts with one blank, a label and
// its value are aligned to a width per kind of line, yes and no are "[да]" and "[нет]".
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace bench {

class TFNReport {
public:
  void AddMemoLine(const QString& text) { Lines.append(QLatin1Char(' ') + text); }
  // A line as it is, without the leading blank.
  void AddRawLine(const QString& text) { Lines.append(text); }
  void AddLine(const QString& label, const QString& value);
  void AddBool(const QString& label, bool flag);
  void AddSeparator();
  // The header line with the value, then one yes/no line per named bit, bit 0 first.
  void AddBits(const QString& header, int value, std::initializer_list<const char*> names);
  void AddTaxSystems(int value);
  // The set reasons of a change of registration data, each as a "[да]" line.
  void AddRegistrationReasonCodeEx(quint32 code);

  QStringList Lines;
};

// The driver's Date and Time as one value: the short date and the time, the time left out at
// midnight.
QString FNDateTimeToStr(const QDateTime& date, const QDateTime& time);
QString UIntToStr(qint32 value);

// Runs a report into the memo: the memo shows what the report wrote, also when a step stopped
// it, the caret at its start. Lines may hold CR LF breaks of their own.
void WriteReport(QPlainTextEdit* memo, TFNReport& report, const std::function<void()>& body);
// A read-only memo in a fixed-pitch font with both scroll bars.
QPlainTextEdit* NewReportMemo(QWidget* parent);
// An edit that takes only digits and '.', as the number inputs of the pages do.
QLineEdit* NewNumberEdit(QWidget* parent, const char* name, const QString& text);

// The memo's lines in the ANSI code page, after the save dialog was confirmed.
void SaveMemoAs(QWidget* parent, QPlainTextEdit* memo, const QString& filter, const QString& defaultExt,
                const QString& fileName = {});

} // namespace bench
