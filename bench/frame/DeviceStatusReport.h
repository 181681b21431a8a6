#pragma once
// The device status reports: the long and short status and the device metrics, written by the
// status requests page and, with its own widths, by the full status report; and the date line
// of the calculation state report the reports and fiscal storage pages print.
#include "bench/frame/untReportWriter.h"

#include <QString>

namespace bench {

QString PortNumToStr(int n);
QString FMRecordTypeToStr(int n);
// A number and its meaning: "9, text".
QString NumberAndText(int value, const QString& text);

// Report bodies, written after the status request they show answered 0.
void AddLongStatus(TReportWriter& report);
void AddShortStatus(TReportWriter& report);
// The device metrics lines after GetDeviceMetrics answered 0, the code page shown as given.
void AddDeviceMetrics(TReportWriter& report, const QString& codePage);
// The device flags block: the ECRFlags line captioned flagsLabel, then the flag rows.
void AddDeviceFlags(TReportWriter& report, const QString& flagsLabel);
// The fiscal memory's flag rows, below its flags line.
void AddFMFlagRows(TReportWriter& report);
// The calculation state report's date line: "нет" when no document waits for confirmation,
// as the device then gives its zero date.
void AddFirstUnconfirmedDate(TReportWriter& report, int documentCount, const QString& date);

} // namespace bench
