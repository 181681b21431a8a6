#pragma once
#include "bench/untPages.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace bench {

QString PortNumToStr(int n);
QString FMRecordTypeToStr(int n);
// Number of updated keys held in a key-update status.
int GetKeysCount(int status);
QString UpdateKeysErrorCodeToStr(int code, int status);
QString UpdateKeysStatusToStr(int status);

// Status requests of the device, written as aligned text reports.
class TfmDeviceStatus : public TPage {
  Q_OBJECT
public:
  explicit TfmDeviceStatus(QWidget* owner = nullptr);

private:
  void btnEcrStatusClick();
  void btnShortEcrStatusClick();
  void btnDeviceMetricsClick();
  void btnResetPrinterClick();
  void btnGetModelParamsClick();
  void btnDriverVersionClick();
  void btnTablesClick();
  void btnErrorListClick();
  void btnSerialClick();

  enum class TReportPlace { Replace, Append };
  // Runs a report into the cleared memo, the caret ending at its start, or below what the memo
  // holds, the caret ending after it.
  void WriteReport(const std::function<void()>& report, TReportPlace place = TReportPlace::Replace);
  void AddMemoLine(const QString& text);
  void AddRawLine(const QString& text);
  void AddLineWidth(const QString& label, const QString& value, int width);
  void AddLine(const QString& label, const QString& value);
  void AddBool(const QString& label, bool flag);
  void AddSeparator();
  void AddHeading(const QString& heading);
  void AddModeLines(const QString& format);
  void AddDeviceFlags();
  void AddSKNOStatus(int status);

  QStringList FLines;
  QPlainTextEdit* Memo;
  QPushButton* btnEcrStatus;
  QPushButton* btnShortEcrStatus;
  QPushButton* btnDeviceMetrics;
  QPushButton* btnResetPrinter;
  QPushButton* btnGetModelParams;
  QPushButton* btnDriverVersion;
  QPushButton* btnTables;
  QPushButton* btnErrorList;
  QPushButton* btnSerial;
};

} // namespace bench
