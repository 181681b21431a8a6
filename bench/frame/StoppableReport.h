#pragma once
// Reports that end with a line saying why: a stop by "Прервать", a failed read, or any other
// silent abort, whose text becomes the report's last line.
#include "common/Abort.h"

#include <QString>
#include <functional>
#include <string>

namespace bench {

class TReportWriter;

// The silent abort of a report, with the line it ends on.
class EReportAbort : public EAbort {
public:
    explicit EReportAbort(const QString& text) : FText(text.toStdString()) {}
    const char* what() const noexcept override { return FText.c_str(); }

private:
    std::string FText;
};

// Clears the memo and writes the report; a silent abort adds its text as the last line.
void RunStoppableReport(TReportWriter& report, const std::function<void()>& body);
// Ends the report with "<Прервано пользователем>".
[[noreturn]] void AbortByUser();
// Ends the report with "<Прервано в результате ошибки: %d %s>" of the driver's last result.
[[noreturn]] void AbortOnDriverError();
// The lines of cash registers 0 to 255, " nnn.<name padded to nameWidth> : <amount>"; ends the
// report when stopped() says so or a read fails.
void AddCashRegisterLines(TReportWriter& report, int nameWidth, const std::function<bool()>& stopped);

} // namespace bench
