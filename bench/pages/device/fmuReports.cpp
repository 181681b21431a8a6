#include "bench/pages/device/fmuReports.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "bench/frame/PrinterTypes.h"
#include "bench/frame/DeviceStatusReport.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "common/LangUtils.h"
#include "driver/untDriver.h"

#include <QGridLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

using driver::Driver;

namespace {

// The model that updates the marking-code keys when a shift opens.
constexpr int KeyUpdatingModel = 254;

struct TReportButton {
    const char* name;
    const char* caption;
    int (driver::TZelvik::*method)();
};

} // namespace

TfmReports::TfmReports(QWidget* owner)
    : TPage(owner),
      memResult(NewReportMemo(this, "memResult")),
      FReport(memResult, TReportWidths{24, 33, 40})
{
    setObjectName(QStringLiteral("fmReports"));
    // The page's result memo, named after the page.
    memResult->setAccessibleName(QStringLiteral("Отчеты"));

    using driver::TZelvik;
    static const TReportButton plainReports[] = {
        {"btnPrintReportWithCleaning", "Закрыть смену", &TZelvik::PrintReportWithCleaning},
        {"btnPrintReportWithoutCleaning", "Снять отчёт без гашения", &TZelvik::PrintReportWithoutCleaning},
        {"btnPrintDepartmentReport", "Снять отчёт по отделам", &TZelvik::PrintDepartmentReport},
        {"btnPrintTaxReport", "Снять отчет по налогам", &TZelvik::PrintTaxReport},
        {"btnPrintZReportInBuffer", "Снять отчёт с гашением в буфер", &TZelvik::PrintZReportInBuffer},
        {"btnPrintZReportFromBuffer", "Распечатать отчёт с гашением из буфера", &TZelvik::PrintZReportFromBuffer},
        {"btnPrintCashierReport", "Снять отчёт по кассирам", &TZelvik::PrintCashierReport},
        {"btnPrintHourlyReport", "Снять отчёт почасовой", &TZelvik::PrintHourlyReport},
        {"btnPrintWareReport", "Снять отчёт по товарам", &TZelvik::PrintWareReport},
        {"btnPrintOperationReg", "Печать операционных регистров", &TZelvik::PrintOperationReg},
    };

    auto* buttons = new QVBoxLayout;
    QPushButton* btnOpenSession = NewButton(this, "btnOpenSession", QStringLiteral("Открыть смену"));
    ConnectButton(btnOpenSession, &TfmReports::btnOpenSessionClick);
    buttons->addWidget(btnOpenSession);
    for (const TReportButton& report : plainReports) {
        QPushButton* button = NewButton(this, report.name, QString::fromUtf8(report.caption));
        ConnectButton(button, [this, method = report.method] {
            FReport.Clear();
            (Driver().*method)();
        });
        buttons->addWidget(button);
        if (report.method == &TZelvik::PrintReportWithoutCleaning) {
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
    FReport.AddLine(
        GetRes("Фискальный признак"), QString::number(static_cast<quint32>(static_cast<int>(Driver().FiscalSign))));
    FReport.AddLine(GetRes("Кол-во неподтвержденных документов"), QString::number(Driver().DocumentCount));
    const QDateTime date = Driver().Date;
    const QDateTime time = Driver().Time;
    AddFirstUnconfirmedDate(
        FReport, Driver().DocumentCount, QLocale().toString(QDateTime(date.date(), time.time()), QLocale::ShortFormat));
}

} // namespace bench
