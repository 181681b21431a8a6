/*
 * Builds a page of status requests: each button runs a driver query and writes the answer as
 * aligned text into a read-only memo through one TReportWriter. The handlers pass their work as a
 * lambda to WriteReport. WriteReport clears the memo first, or appends for the driver version, and
 * then places the caret once the lambda returns. Most reports stop without writing when their
 * first driver call answers non-zero, so a failure leaves a cleared memo. The tables and reset
 * buttons do not touch the memo.
 */
#include "bench/pages/device/fmuDeviceStatus.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "bench/frame/DeviceStatusReport.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/ValueTexts.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// One driver view for every handler; it covers the result, settings, status and service members
// these requests read.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TServiceMembers>();
}
} // namespace
using driver::DriverExists;

TfmDeviceStatus::TfmDeviceStatus(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmDeviceStatus"));

    Memo = NewReportMemo(this);
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Запросы"));
    // Every report goes through this single writer, which writes into Memo.
    FReport = std::make_unique<TReportWriter>(Memo);

    auto newButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    btnEcrStatus = newButton("btnEcrStatus", QStringLiteral("Длинный запрос"));
    btnShortEcrStatus = newButton("btnShortEcrStatus", QStringLiteral("Краткий запрос"));
    btnDeviceMetrics = newButton("btnDeviceMetrics", QStringLiteral("Параметры устройства"));
    btnResetPrinter = newButton("btnResetPrinter", QStringLiteral("Сбросить состояние"));
    btnGetModelParams = newButton("btnGetModelParams", QStringLiteral("Параметры модели"));
    btnDriverVersion = newButton("btnDriverVersion", QStringLiteral("Версия драйвера"));
    btnTables = newButton("btnTables", QStringLiteral("Таблицы..."));
    btnErrorList = newButton("btnErrorList", QStringLiteral("Описания ошибок"));
    btnSerial = newButton("btnSerial", QStringLiteral("Заводской номер"));

    // The column order differs from the order of creation: Tables and Reset come last in the
    // column.
    auto* buttons = NewButtonColumn({btnEcrStatus, btnShortEcrStatus, btnDeviceMetrics, btnGetModelParams,
        btnDriverVersion, btnErrorList, btnSerial, btnTables, btnResetPrinter});
    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);

    ConnectButton(btnEcrStatus, &TfmDeviceStatus::btnEcrStatusClick);
    ConnectButton(btnShortEcrStatus, &TfmDeviceStatus::btnShortEcrStatusClick);
    ConnectButton(btnDeviceMetrics, &TfmDeviceStatus::btnDeviceMetricsClick);
    ConnectButton(btnResetPrinter, &TfmDeviceStatus::btnResetPrinterClick);
    ConnectButton(btnGetModelParams, &TfmDeviceStatus::btnGetModelParamsClick);
    ConnectButton(btnDriverVersion, &TfmDeviceStatus::btnDriverVersionClick);
    ConnectButton(btnTables, &TfmDeviceStatus::btnTablesClick);
    ConnectButton(btnErrorList, &TfmDeviceStatus::btnErrorListClick);
    ConnectButton(btnSerial, &TfmDeviceStatus::btnSerialClick);
}

void TfmDeviceStatus::WriteReport(const std::function<void()>& report, TReportPlace place)
{
    // The caret moves also when a step fails, after the lines written up to it.
    struct TCaret {
        TReportWriter& writer;
        bool atEnd;
        ~TCaret()
        {
            if (atEnd)
                writer.CaretToEnd();
            else
                writer.CaretToStart();
        }
    } caret{*FReport, place == TReportPlace::Append && !Memo->document()->isEmpty()};
    if (place == TReportPlace::Replace)
        FReport->Clear();
    report();
}

void TfmDeviceStatus::btnEcrStatusClick()
{
    WriteReport([this] {
        if (Driver().GetECRStatus() == 0)
            AddLongStatus(*FReport);
    });
}

void TfmDeviceStatus::btnShortEcrStatusClick()
{
    WriteReport([this] {
        if (Driver().GetShortECRStatus() == 0)
            AddShortStatus(*FReport);
    });
}

void TfmDeviceStatus::btnDeviceMetricsClick()
{
    WriteReport([this] {
        // GetDeviceMetrics must answer zero before anything is written, which leaves the memo
        // cleared on failure.
        if (Driver().GetDeviceMetrics() != 0)
            return;
        FReport->AddHeading(GetRes(" Параметры принтера:"));
        AddDeviceMetrics(*FReport, NumberAndText(Driver().UCodePage, Driver().UCodePageText));
    });
}

void TfmDeviceStatus::btnGetModelParamsClick()
{
    WriteReport([this] {
        if (Driver().GetDeviceMetrics() != 0)
            return;
        FReport->AddHeading(GetRes(" Параметры Модели:"));
        // The count is read once, and the loop breaks at the first failed read, so the list shows
        // only the parameters before that one.
        int count = Driver().ModelParamCount;
        for (int index = 0; index < count; ++index) {
            Driver().ModelParamIndex = index;
            if (Driver().ReadModelParam() != 0)
                break;
            // The parameter number is right-aligned to four characters, for example "   7. "
            // followed by the description.
            QString label = QStringLiteral("%1. %2")
                                .arg(static_cast<int>(Driver().ModelParamNumber), 4)
                                .arg(Driver().ModelParamDescription);
            QVariant value = Driver().ModelParamValue;
            // Booleans are written as yes or no text and other values as the QVariant's string, in
            // columns 44 characters wide.
            FReport->AddLineWidth(
                label, value.typeId() == QMetaType::Bool ? BoolToYesNo(value.toBool()) : value.toString(), 44);
        }
    });
}

void TfmDeviceStatus::btnDriverVersionClick()
{
    // Asks the device nothing, so it adds to the last report instead of replacing it.
    WriteReport(
        [this] {
            FReport->AddHeading(GetRes(" Версия драйвера:"));
            FReport->AddLineWidth(GetRes("Версия"), QString::number(Driver().DriverMajorVersion), 14);
            FReport->AddLineWidth(GetRes("Подверсия"), QString::number(Driver().DriverMinorVersion), 14);
            FReport->AddLineWidth(GetRes("Релиз"), QString::number(Driver().DriverRelease), 14);
            FReport->AddLineWidth(GetRes("Сборка"), QString::number(Driver().DriverBuild), 14);
            FReport->AddLineWidth(GetRes("Полная версия"), Driver().DriverVersion, 14);
        },
        TReportPlace::Append);
}

void TfmDeviceStatus::btnErrorListClick()
{
    WriteReport([this] {
        if (Driver().GetDeviceMetrics() != 0)
            return;
        FReport->AddHeading(QStringLiteral(" ") + GetRes("Описания ошибок"));
        // Codes 0 to 255 are asked one by one, and the list stops at the first non-zero answer.
        // Each code is shown as two hex digits, for example 10 as "0A".
        for (int code = 0; code <= 255; ++code) {
            Driver().ErrorCode = code;
            if (Driver().ReadErrorDescription() != 0)
                break;
            FReport->AddRawLine(QStringLiteral(" %1: %2").arg(IntToHex(code, 2), Driver().ErrorDescription));
        }
    });
}

void TfmDeviceStatus::btnSerialClick()
{
    // A failed read leaves the memo empty, so a serial number still in the driver from an
    // earlier read is never shown as the answer.
    WriteReport([this] {
        if (Driver().ReadSerialNumber() != 0)
            return;
        FReport->AddLine(GetRes("Заводской номер"), GetSerialNumber(Driver().SerialNumber));
    });
}

// ParentWnd is set before ShowTablesDlg is called, so the dialog is given this page's top-level
// window; nothing goes to the memo.
void TfmDeviceStatus::btnTablesClick()
{
    // The top-level window's handle: asking a child widget for one would make it a native window.
    Driver().ParentWnd = static_cast<int>(window()->winId());
    Driver().ShowTablesDlg();
}

// Sends the reset and writes nothing to the memo; any error is left to the driver and the page
// frame.
void TfmDeviceStatus::btnResetPrinterClick() { Driver().ResetECR(); }

} // namespace bench
