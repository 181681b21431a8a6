/*
 * Builds the reports page: a column of buttons beside a result memo that a report writer fills.
 * Each plain report button clears the writer and calls one report method of the driver through a
 * member pointer taken from a static table. Opening the shift and the calculation-state report
 * have their own handlers, which pass each driver result to Check and then write key-update status
 * or document details into the memo.
 */
#include "bench/pages/device/fmuReports.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "bench/frame/PrinterTypes.h"
#include "bench/frame/DeviceStatusReport.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"

#include <QGridLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TReportsMembers,
        driver::TPrintingMembers, driver::TFNMembers>();
}

// The model that updates the marking-code keys when a shift opens.
constexpr int KeyUpdatingModel = 254;

// One row of the plain-report table: the widget's object name, its caption as UTF-8 text, and the
// driver method the click calls.
struct TReportButton {
    const char* name;
    const char* caption;
    int (driver::TReportsMembers::*method)();
};

} // namespace

// memResult is declared before FReport, so it is created first and the writer receives a live
// memo; swapping the declarations would hand the writer an unset pointer.
TfmReports::TfmReports(QWidget* owner)
    : TPage(owner),
      memResult(NewReportMemo(this, "memResult")),
      FReport(memResult, TReportWidths{24, 33, 40})
{
    setObjectName(QStringLiteral("fmReports"));
    // The page's result memo, named after the page.
    memResult->setAccessibleName(QStringLiteral("Отчеты"));

    using driver::TReportsMembers;
    // The order of this table is the order of the buttons in the column.
    static const TReportButton plainReports[] = {
        {"btnPrintReportWithCleaning", "Закрыть смену", &TReportsMembers::PrintReportWithCleaning},
        {"btnPrintReportWithoutCleaning", "Снять отчёт без гашения", &TReportsMembers::PrintReportWithoutCleaning},
        {"btnPrintDepartmentReport", "Снять отчёт по отделам", &TReportsMembers::PrintDepartmentReport},
        {"btnPrintTaxReport", "Снять отчет по налогам", &TReportsMembers::PrintTaxReport},
        {"btnPrintZReportInBuffer", "Снять отчёт с гашением в буфер", &TReportsMembers::PrintZReportInBuffer},
        {"btnPrintZReportFromBuffer", "Распечатать отчёт с гашением из буфера", &TReportsMembers::PrintZReportFromBuffer},
        {"btnPrintCashierReport", "Снять отчёт по кассирам", &TReportsMembers::PrintCashierReport},
        {"btnPrintHourlyReport", "Снять отчёт почасовой", &TReportsMembers::PrintHourlyReport},
        {"btnPrintWareReport", "Снять отчёт по товарам", &TReportsMembers::PrintWareReport},
        {"btnPrintOperationReg", "Печать операционных регистров", &TReportsMembers::PrintOperationReg},
    };

    auto* buttons = new QVBoxLayout;
    QPushButton* btnOpenSession = NewButton(this, "btnOpenSession", QStringLiteral("Открыть смену"));
    ConnectButton(btnOpenSession, &TfmReports::btnOpenSessionClick);
    buttons->addWidget(btnOpenSession);
    for (const TReportButton& report : plainReports) {
        QPushButton* button = NewButton(this, report.name, QString::fromUtf8(report.caption));
        // The member pointer is captured by value, so each button keeps its own method; unlike the
        // two handlers below, the result is not passed to Check.
        ConnectButton(button, [this, method = report.method] {
            FReport.Clear();
            (Driver().*method)();
        });
        buttons->addWidget(button);
        // The calculation-state button goes right after the report without cleaning, found by
        // comparing member pointers.
        if (report.method == &TReportsMembers::PrintReportWithoutCleaning) {
            QPushButton* btnBuildCalculationStateReport
                = NewButton(this, "btnBuildCalculationStateReport", QStringLiteral("Отчет о состоянии расчетов"));
            ConnectButton(btnBuildCalculationStateReport, &TfmReports::btnBuildCalculationStateReportClick);
            buttons->addWidget(btnBuildCalculationStateReport);
        }
    }
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addLayout(buttons, 0, 0);
    layout->addWidget(memResult, 0, 1);
    layout->setColumnStretch(1, 1);
}

void TfmReports::btnOpenSessionClick()
{
    FReport.Clear();
    Check(Driver().OpenSession());
    // For any other model the handler stops after opening the shift; only the key-updating model
    // gets a status read and two memo lines.
    if (Driver().GetModelID() != KeyUpdatingModel)
        return;
    Check(Driver().GetShortECRStatus());
    FReport.AddMemoLine(GetRes("Состояние обновления ключей:"));
    FReport.AddMemoLine(GetUpdateKeysResult(Driver().UpdateKeysResultCode, Driver().UpdateKeysStatus));
}

void TfmReports::btnBuildCalculationStateReportClick()
{
    FReport.Clear();
    Check(Driver().FNBuildCalculationStateReport());
    FReport.AddLine(GetRes("Номер ФД"), QString::number(Driver().DocumentNumber));
    // The fiscal sign goes through int and then quint32 so it prints unsigned; for example, an int
    // value of -1 shows as 4294967295.
    FReport.AddLine(
        GetRes("Фискальный признак"), QString::number(static_cast<quint32>(static_cast<int>(Driver().FiscalSign))));
    FReport.AddLine(GetRes("Кол-во неподтвержденных документов"), QString::number(Driver().DocumentCount));
    // Date and Time are separate driver values; the date part of the first and the time part of
    // the second are joined and formatted in the current locale's short form.
    const QDateTime date = Driver().Date;
    const QDateTime time = Driver().Time;
    AddFirstUnconfirmedDate(
        FReport, Driver().DocumentCount, QLocale().toString(QDateTime(date.date(), time.time()), QLocale::ShortFormat));
}

} // namespace bench
