/*
 * Builds the full state report of the device in one memo and can save it as a text file. The get
 * button runs a stoppable report whose steps follow one fixed order: the long status, the short
 * status, the printer metrics, every table, the cash registers and the operation registers. Each
 * step calls the driver and then writes labelled lines through FReport. Between requests, Check2
 * tests Stopped, so the interrupt button ends the run at the next request. The save button writes
 * the memo's lines to a chosen file.
 */
#include "bench/pages/device/fmuFullStatus.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/StoppableReport.h"
#include "bench/frame/DeviceStatusReport.h"
#include "common/FileUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/ValueTexts.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "platform/widgets/Dialogs.h"

#include <QGridLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TReceiptsMembers, driver::TReportsMembers, driver::TTablesMembers, driver::TFiscalMemoryMembers>();
}

// Answered for the first table number the device does not have.
constexpr int NoSuchTable = 93;

QString Number(int value) { return QString::number(value); }

// A date-time value as its standard text: a value on day 0 is a time, one at midnight a date.
QString DateTimeText(const QDateTime& value)
{
    // A value on day 0 with a time of 10:15:00 is shown as "10:15:00". A value at exactly midnight
    // on any other day is shown as the date alone.
    if (value.date() == QDate(1899, 12, 30))
        return QLocale().toString(value.time(), QStringLiteral("hh:mm:ss"));
    if (value.time() == QTime(0, 0))
        return QLocale().toString(value.date(), QLocale::ShortFormat);
    return QLocale().toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + QLocale().toString(value.time(), QStringLiteral("hh:mm:ss"));
}

} // namespace

// FReport takes Memo, so Memo must be declared before FReport in the class, because members are
// initialized in declaration order.
TfmFullStatus::TfmFullStatus(QWidget* owner)
    : TPage(owner),
      Memo(NewReportMemo(this)),
      btnFullEcrStatus(NewButton(this, "btnFullEcrStatus", QStringLiteral("Получить"))),
      btnSaveToFile(NewButton(this, "btnSaveToFile", QStringLiteral("Сохранить"))),
      btnInterrupt(NewButton(this, "btnInterrupt", QStringLiteral("Прервать"))),
      FReport(Memo, TReportWidths{24, 33, 52})
{
    setObjectName(QStringLiteral("fmFullStatus"));
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Полное состояние"));
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnSaveToFile->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto* buttons = NewButtonColumn({btnFullEcrStatus, btnSaveToFile, btnInterrupt});
    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);

    ConnectButton(btnFullEcrStatus, &TfmFullStatus::btnFullEcrStatusClick);
    ConnectButton(btnSaveToFile, &TfmFullStatus::btnSaveToFileClick);
    ConnectStopButton(btnInterrupt);
}

// The stop request is tested before the result, so an interrupt aborts even when resultCode is 0.
// Calls with 0 act as pure stop points.
void TfmFullStatus::Check2(int resultCode)
{
    if (Stopped())
        AbortByUser();
    Check(resultCode);
}

void TfmFullStatus::AddModeLine()
{
    // The mode is written as its number and description, for example "4, <description>".
    FReport.AddRawLine(GetRes(" Режим: "));
    FReport.AddMemoLine(
        QStringLiteral("%1, %2").arg(static_cast<int>(Driver().ECRMode)).arg(Driver().ECRModeDescription));
    FReport.AddSeparator();
}

void TfmFullStatus::btnFullEcrStatusClick()
{
    // The sections run in this order inside the stoppable run, and any Check or Check2 failure
    // ends the run early.
    RunStoppableReport(FReport, [this] {
        FReport.AddRawLine(QString());
        FReport.AddSeparator();
        FReport.AddRawLine(GetRes(" Полное состояние"));
        FReport.AddSeparator();
        AddLongStatus();
        AddShortStatus();
        AddDeviceMetrics();
        AddTables();
        AddCashRegisters();
        AddOperationRegisters();
        FReport.AddSeparator();
    });
    FReport.CaretToStart();
}

void TfmFullStatus::AddLongStatus()
{
    Check2(Driver().GetDeviceMetrics());
    Check2(Driver().GetECRStatus());
    Driver().ModelParamNumber = 28;
    Check2(Driver().ReadModelParamValue());
    // The model parameter read as a bool turns on the extra fiscal-memory flag lines and the ASPD
    // rows.
    const bool extended = QVariant(Driver().ModelParamValue).toBool();
    // On a device with fiscal storage, every fiscal-memory line below is left out.
    const bool capFN = Driver().CapFN();

    FReport.AddHeading(GetRes(" Запрос состояния:"));
    AddModeLine();
    FReport.AddLine(GetRes("Версия ПО"), Driver().ECRSoftVersion);
    FReport.AddLine(GetRes("Сборка ПО"), Number(Driver().ECRBuild));
    FReport.AddLine(GetRes("Дата ПО"), DateTimeText(Driver().ECRSoftDate));
    if (!capFN) {
        FReport.AddSeparator();
        FReport.AddLine(GetRes("Версия ПО ФП"), Driver().FMSoftVersion);
        FReport.AddLine(GetRes("Сборка ПО ФП"), Number(Driver().FMBuild));
        FReport.AddLine(GetRes("Дата ПО ФП"), DateTimeText(Driver().FMSoftDate));
    }
    FReport.AddSeparator();
    FReport.AddLine(GetRes("Подрежим"),
        QStringLiteral("%1, %2")
            .arg(static_cast<int>(Driver().ECRAdvancedMode))
            .arg(Driver().ECRAdvancedModeDescription));
    FReport.AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    FReport.AddLine(GetRes("Номер ККМ в зале"), Number(Driver().LogicalNumber));
    FReport.AddLine(GetRes("Номер документа"), Number(Driver().OpenDocumentNumber));
    FReport.AddLine(GetRes("Интерфейс подключения"), Number(Driver().PortNumber));
    if (!capFN) {
        FReport.AddLine(GetRes("Количество фискализаций"), Number(Driver().RegistrationNumber));
        FReport.AddLine(GetRes("Осталось фискализаций"), Number(Driver().FreeRegistration));
    }
    FReport.AddLine(GetRes("Последняя закрытая смена"), Number(Driver().SessionNumber));
    if (!capFN)
        FReport.AddLine(GetRes("Свободных записей в ФП"), Number(Driver().FreeRecordInFM));
    FReport.AddLine(GetRes("Дата"), DateTimeText(Driver().Date));
    FReport.AddLine(GetRes("Время"), DateTimeText(Driver().Time));
    if (!capFN)
        FReport.AddLine(GetRes("Заводской номер"), GetSerialNumber(Driver().SerialNumber));
    FReport.AddLine(GetRes("ИНН"), GetINN(Driver().INN));
    bench::AddDeviceFlags(FReport, GetRes("Флаги"));
    FReport.AddSeparator();
    if (!capFN) {
        FReport.AddLine(GetRes("Флаги ФП"), HexAndNumber(Driver().FMFlags, 2));
        if (extended)
            FReport.AddLine(GetRes("Доп. Флаги ФП"), HexAndNumber(Driver().FMFlagsEx, 2));
    }
    FReport.AddSeparator();
    if (!capFN)
        bench::AddFMFlagRows(FReport);
    if (extended) {
        FReport.AddBool(GetRes("Режим АСПД"), Driver().IsASPDMode);
        if (!capFN) {
            FReport.AddBool(GetRes("Повреждены 3 или более записей"), Driver().IsCorruptedFMRecords);
            FReport.AddBool(GetRes("Повреждена запись фискализации"), Driver().IsCorruptedFiscalizationInfo);
        }
    }
    FReport.AddSeparator();
}

void TfmFullStatus::AddShortStatus()
{
    // The metrics are requested again before the short status, as each section reads its own data.
    Check2(Driver().GetDeviceMetrics());
    Check2(Driver().GetShortECRStatus());
    FReport.AddHeading(GetRes(" Краткий запрос состояния:"));
    AddModeLine();
    FReport.AddLine(GetRes("Подрежим"),
        QStringLiteral("%1, %2")
            .arg(static_cast<int>(Driver().ECRAdvancedMode))
            .arg(Driver().ECRAdvancedModeDescription));
    FReport.AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    FReport.AddLine(GetRes("Количество операций в чеке"), Number(Driver().QuantityOfOperations));
    FReport.AddLine(GetRes("Напряжение батареи, В"), QString::number(static_cast<double>(Driver().BatteryVoltage)));
    FReport.AddLine(
        GetRes("Напряжение источника, В"), QString::number(static_cast<double>(Driver().PowerSourceVoltage)));
    if (!Driver().CapFN()) {
        FReport.AddLine(GetRes("Ошибка ФП"), Number(Driver().FMResultCode));
        FReport.AddLine(GetRes("Ошибка ЭКЛЗ"), Number(Driver().EKLZResultCode));
    }
    bench::AddDeviceFlags(FReport, GetRes("Флаги"));
    FReport.AddSeparator();
}

void TfmFullStatus::AddDeviceMetrics()
{
    Check2(Driver().GetDeviceMetrics());
    FReport.AddHeading(GetRes(" Параметры принтера:"));
    bench::AddDeviceMetrics(FReport, Number(Driver().UCodePage));
}

void TfmFullStatus::AddTables()
{
    FReport.AddHeading(GetRes(" ТАБЛИЦЫ:"));
    int code = 0;
    // Tables are read from number 1 until any non-zero code. Answer 93 means the list has ended
    // and becomes 0. For example, if tables 1 to 20 are read and table 21 answers 93, the result
    // is Check(0). Any other code is raised by Check.
    for (int tableNumber = 1; code == 0; ++tableNumber)
        code = AddTable(tableNumber);
    Check(code == NoSuchTable ? 0 : code);
}

int TfmFullStatus::AddTable(int tableNumber)
{
    Check2(0);
    Driver().TableNumber = tableNumber;
    // Failure codes are returned rather than checked, so AddTables can tell the end of the tables
    // apart from a real error.
    if (int code = Driver().GetTableStruct())
        return code;
    // After GetTableStruct, RowNumber and FieldNumber hold the counts. They are copied here
    // because the loops below overwrite them as the row and field cursors.
    const int rowCount = Driver().RowNumber;
    const int fieldCount = Driver().FieldNumber;
    FReport.AddRawLine(QString());
    FReport.AddSeparator();
    FReport.AddRawLine(GetRes(" ТАБЛИЦА %1. %2. Рядов:%3 Полей:%4")
                           .arg(tableNumber)
                           .arg(Driver().TableName)
                           .arg(rowCount)
                           .arg(fieldCount));
    FReport.AddRawLine(GetRes(" Ряд.Поле. Наименование:Значение"));
    FReport.AddSeparator();
    for (int row = 1; row <= rowCount; ++row) {
        Driver().RowNumber = row;
        for (int field = 1; field <= fieldCount; ++field) {
            Check2(0);
            Driver().FieldNumber = field;
            if (int code = Driver().GetFieldStruct())
                return code;
            const QString fieldName = Driver().FieldName;
            if (int code = Driver().ReadTable())
                return code;
            // Row and field are zero-padded to two digits, so row 3, field 7 gives " 03.07.
            // name:value".
            FReport.AddRawLine(QStringLiteral(" %1.%2. %3:%4")
                                   .arg(row, 2, 10, QLatin1Char('0'))
                                   .arg(field, 2, 10, QLatin1Char('0'))
                                   .arg(fieldName, Driver().ValueOfFieldString));
        }
        FReport.AddSeparator();
    }
    return 0;
}

void TfmFullStatus::AddCashRegisters()
{
    FReport.AddRawLine(QString());
    FReport.AddRawLine(GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
    FReport.AddMemoLine(QString(54, QLatin1Char('-')));
    // AddCashRegisterLines is given Stopped as its stop test.
    AddCashRegisterLines(FReport, 44, [this] { return Stopped(); });
    FReport.CaretToStart();
}

void TfmFullStatus::AddOperationRegisters()
{
    FReport.AddHeading(GetRes(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
    // All 256 operation registers, from 0 to 255, are listed.
    for (int number = 0; number <= 255; ++number) {
        // The number is right-aligned in 3 places and the name is padded on the right to 44. The
        // count is multiplied by 10000 before AmountToStr, so a count of 5 is passed as 50000.
        Driver().RegisterNumber = number;
        // Every failure ends the run with the abort text, 51 as well.
        Check2(Driver().GetOperationReg());
        // The count is written as an amount, as the single-register page shows it.
        FReport.AddRawLine(
            QStringLiteral(" %1.%2 : %3")
                .arg(number, 3)
                .arg(QString(Driver().NameOperationReg), -44)
                .arg(Driver().AmountToStr(static_cast<qint64>(Driver().ContentsOfOperationRegister) * 10000)));
    }
}

void TfmFullStatus::btnSaveToFileClick()
{
    platform::TFileDialogParams params;
    params.Filter = GetRes("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
    // The dialog asks before replacing an existing file.
    params.OverwritePrompt = true;
    // The memo text is split on '\n', so each report line becomes one line of the file.
    if (auto fileName = platform::Dialogs::Current().SaveFile(this, params))
        WriteTextLines(*fileName, Memo->toPlainText().split(QLatin1Char('\n')));
}

} // namespace bench
