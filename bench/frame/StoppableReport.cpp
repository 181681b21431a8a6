#include "bench/frame/StoppableReport.h"

#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "driver/untDriver.h"

namespace bench {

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
                           .arg(static_cast<int>(driver::Driver().ResultCode))
                           .arg(driver::Driver().ResultCodeDescription));
}

void AddCashRegisterLines(TReportWriter& report, int nameWidth, const std::function<bool()>& stopped)
{
    for (int number = 0; number <= 255; ++number) {
        if (stopped())
            AbortByUser();
        driver::Driver().RegisterNumber = number;
        if (driver::Driver().GetCashReg() != 0)
            AbortOnDriverError();
        report.AddRawLine(QStringLiteral(" %1.%2 : %3")
                              .arg(number, 3)
                              .arg(QString(driver::Driver().NameCashReg), -nameWidth)
                              .arg(driver::Driver().AmountToStr(driver::Driver().ContentsOfCashRegister)));
    }
}

} // namespace bench
