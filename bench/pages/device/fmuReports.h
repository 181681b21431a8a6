#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

class QPlainTextEdit;

namespace bench {

// The key-update state after a shift was opened: the result text, and on a line of its own what
// the user must do when the update failed.
QString GetUpdateKeysResult(int resultCode, int status);

// Opening and closing the shift and the device's reports, one button per driver method.
class TfmReports : public TPage {
  Q_OBJECT
public:
  explicit TfmReports(QWidget* owner = nullptr);

private:
  void btnOpenSessionClick();
  void btnBuildCalculationStateReportClick();
  QPlainTextEdit* memResult;
  TReportWriter FReport;
};

} // namespace bench
