/*
 * Clears the report, runs the body, and writes an EAbort that escapes it as the last raw line. The
 * two abort helpers throw EReportAbort with a user-stop text or with the driver's last result code
 * and description.
 */
#include "bench/pages/device/StoppableReport.h"

#include "bench/untReportWriter.h"
#include "common/LangUtils.h"
#include "driver/untDriver.h"

namespace bench {

void RunStoppableReport(TReportWriter& report, const std::function<void()>& body)
{
  report.Clear();
  // Exceptions other than EAbort pass on to the caller.
  try {
    body();
  } catch (const EAbort& abort) {
    report.AddRawLine(QString::fromUtf8(abort.what()));
  }
}

void AbortByUser()
{
  throw EReportAbort(GetRes("<Прервано пользователем>"));
}

void AbortOnDriverError()
{
  throw EReportAbort(GetRes("<Прервано в результате ошибки: %1 %2>")
                       .arg(static_cast<int>(driver::Driver().ResultCode))
                       .arg(driver::Driver().ResultCodeDescription));
}

} // namespace bench
