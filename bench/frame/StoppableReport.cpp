/*
 * Report helpers that turn a user's stop or a failed driver read into an EReportAbort.
 * RunStoppableReport then writes the abort's text as the report's last line.
 */
#include "bench/frame/StoppableReport.h"

#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

namespace bench {

namespace {
// The driver view with result and receipt members, used for result codes, register reads and
// amount formatting.
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TReceiptsMembers>(); }
} // namespace

void RunStoppableReport(TReportWriter& report, const std::function<void()>& body)
{
    report.Clear();
    try {
        body();
    } catch (const EAbort& abort) {
        report.AddRawLine(QString::fromUtf8(abort.what()));
    }
}

void AbortByUser() { throw EReportAbort(GetRes("<Прервано пользователем>")); }

void AbortOnDriverError()
{
    throw EReportAbort(GetRes("<Прервано в результате ошибки: %1 %2>")
                           .arg(static_cast<int>(Driver().ResultCode))
                           .arg(Driver().ResultCodeDescription));
}

void AddCashRegisterLines(TReportWriter& report, int nameWidth, const std::function<bool()>& stopped)
{
    for (int number = 0; number <= 255; ++number) {
        if (stopped())
            AbortByUser();
        Driver().RegisterNumber = number;
        if (Driver().GetCashReg() != 0)
            AbortOnDriverError();
        // Example: register 7 named CASH with nameWidth 10 gives "   7.CASH       : " and then the
        // amount. A longer name is not cut.
        report.AddRawLine(QStringLiteral(" %1.%2 : %3")
                              .arg(number, 3)
                              .arg(QString(Driver().NameCashReg), -nameWidth)
                              .arg(Driver().AmountToStr(Driver().ContentsOfCashRegister)));
    }
}

} // namespace bench
