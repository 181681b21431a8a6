/*
 * Writes the device status reports into a TReportWriter from the driver's current property values:
 * the long and short status, the device metrics, the flag blocks and the
 * first-unconfirmed-document date line. Every value is read through Driver(), so the status
 * request a report shows must have been run before it is written. The capability checks pick which
 * blocks appear: with CapFN the fiscal memory and EKLZ lines are left out, CapBrondel adds its
 * rows, and CapSKNO adds the bit-by-bit SKNO status. Labels pass through GetRes; the port and
 * record type texts do not.
 */
#include "bench/frame/DeviceStatusReport.h"

#include "bench/frame/untReportWriter.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/ValueTexts.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Peripherals.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QLocale>

namespace bench {

namespace {
// Returns, by reference, the driver view from DriverWith typed with every member group these
// reports read, so one call reaches status, settings, reports, fiscal memory, peripherals and FN
// values alike.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers, driver::TSettingsMembers,
        driver::TStatusMembers, driver::TReportsMembers, driver::TFiscalMemoryMembers, driver::TPeripheralsMembers,
        driver::TFNMembers>();
}

// The date follows the locale's short format; the time is always 24-hour hh:mm:ss, whatever the
// locale.
QString DateText(const QDateTime& value) { return QLocale().toString(value.date(), QLocale::ShortFormat); }

QString TimeText(const QDateTime& value) { return QLocale().toString(value.time(), QStringLiteral("hh:mm:ss")); }

QString Number(int value) { return QString::number(value); }

} // namespace

// Example: value 3 and text "I2C" give "3, I2C".
QString NumberAndText(int value, const QString& text) { return QStringLiteral("%1, %2").arg(value).arg(text); }

// Codes 0 to 3 map to interface names; any other code, negative ones included, gives the
// unknown-type text.
QString PortNumToStr(int n)
{
    switch (n) {
    case 0:
        return QStringLiteral("RS-232");
    case 1:
        return QStringLiteral("USB vCOM");
    case 2:
        return QStringLiteral("TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
    case 3:
        return QStringLiteral("I2C (Основная плата)");
    default:
        return QStringLiteral("неизвестный тип");
    }
}

// Only 0 gives the first text; every other value, not just 1, gives the second.
QString FMRecordTypeToStr(int n)
{
    return n == 0 ? QStringLiteral("Фиск./активиз. ЭКЛЗ") : QStringLiteral("Сменный итог");
}

namespace {

// The caption is built from two separately looked-up pieces joined by one space.
QString DeviceFlagsLabel() { return GetRes("Флаги") + QLatin1Char(' ') + GetRes("кассовой техники"); }

// The format takes the mode number as %1 and its description as %2; the long and short reports
// pass different indents. Caption line, value line, then a separator.
void AddModeLines(TReportWriter& report, const QString& format)
{
    report.AddRawLine(GetRes(" Режим: "));
    report.AddRawLine(format.arg(static_cast<int>(Driver().ECRMode)).arg(Driver().ECRModeDescription));
    report.AddSeparator();
}

// The raw value comes first, then one yes/no row per bit 0 to 11, bit i captioned labels[i]; bits
// above 11 get no row. Example: status 0x0081 gives yes for bits 0 and 7 and no for the other ten.
void AddSKNOStatus(TReportWriter& report, int status)
{
    static const char* const labels[] = {
        "Занят",
        "СКЗИ",
        "Соединение с сервером",
        "Запрет обслуживания по окончанию сертификата СКЗИ",
        "Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)",
        "Запрет обслуживания по переполнению памяти СКНО",
        "Идентификация прошла успешно",
        "Смена открыта",
        "Не завершена процедура по переданному документу",
        "Наличие в памяти СКНО не переданных документов",
        "Превышен максимальный размер электронного кассового документа",
        "СКНО исправно",
    };
    report.AddRawLine(GetRes("Статус СКНО:") + QLatin1Char(' ') + SuffixedHex(status, 4));
    for (int bit = 0; bit < 12; ++bit)
        report.AddRawLine(GetRes(labels[bit]) + QStringLiteral(": ") + BoolToYesNo((status >> bit) & 1));
}

} // namespace

// The labels are padded to one width so the colons line up; numbers are plain decimal.
void AddDeviceMetrics(TReportWriter& report, const QString& codePage)
{
    report.AddRawLine(GetRes(" Кодовая страница    : ") + codePage);
    report.AddRawLine(GetRes(" Описание устройства : ") + Driver().UDescription);
    report.AddRawLine(GetRes(" Версия протокола    : ") + Number(Driver().UMajorProtocolVersion));
    report.AddRawLine(GetRes(" Подверсия протокола : ") + Number(Driver().UMinorProtocolVersion));
    report.AddRawLine(GetRes(" Тип устройства      : ") + Number(Driver().UMajorType));
    report.AddRawLine(GetRes(" Подтип устройства   : ") + Number(Driver().UMinorType));
    report.AddRawLine(GetRes(" Модель устройства   : ") + Number(Driver().UModel));
}

// The separator before the flags line belongs to this block, so callers need not write one.
// ECRFlags is shown raw, then decoded into rows from the driver's separate flag properties; the
// two EKLZ rows appear only on a device without FN.
void AddDeviceFlags(TReportWriter& report, const QString& flagsLabel)
{
    report.AddSeparator();
    int flags = Driver().ECRFlags;
    report.AddLine(flagsLabel, HexAndNumber(flags, 4));
    report.AddSeparator();
    report.AddBool(GetRes("Увеличенная точность количества"), Driver().QuantityPointPosition);
    report.AddBool(GetRes("Бумага на выходе из накопителя"), Driver().PresenterOut);
    report.AddBool(GetRes("Бумага на входе в накопитель"), Driver().PresenterIn);
    if (!Driver().CapFN())
        report.AddBool(GetRes("ЭКЛЗ почти заполнена"), Driver().IsEKLZOverflow);
    report.AddBool(GetRes("Денежный ящик открыт"), Driver().IsDrawerOpen);
    report.AddBool(GetRes("Крышка корпуса поднята"), Driver().LidPositionSensor);
    report.AddBool(GetRes("Рычаг термоголовки чека опущен"), Driver().ReceiptRibbonLever);
    report.AddBool(GetRes("Рычаг термоголовки журнала опущен"), Driver().JournalRibbonLever);
    report.AddBool(GetRes("Оптический датчик чека"), Driver().ReceiptRibbonOpticalSensor);
    report.AddBool(GetRes("Оптический датчик журнала"), Driver().JournalRibbonOpticalSensor);
    if (!Driver().CapFN())
        report.AddBool(GetRes("ЭКЛЗ есть"), Driver().EKLZIsPresent);
    report.AddBool(GetRes("2 знака после запятой в цене"), Driver().PointPosition);
    report.AddBool(GetRes("Нижний датчик ПД"), Driver().SlipDocumentIsPresent);
    report.AddBool(GetRes("Верхний датчик ПД"), Driver().SlipDocumentIsMoving);
    report.AddBool(GetRes("Рулон чековой ленты"), Driver().ReceiptRibbonIsPresent);
    report.AddBool(GetRes("Рулон контрольной ленты"), Driver().JournalRibbonIsPresent);
}

void AddFMFlagRows(TReportWriter& report)
{
    report.AddBool(GetRes("24 часа в ФП кончились"), Driver().IsFM24HoursOver);
    report.AddBool(GetRes("Смена в ФП открыта"), Driver().IsFMSessionOpen);
    report.AddBool(GetRes("Последняя запись в ФП повреждена"), Driver().IsLastFMRecordCorrupted);
    // The row asks whether the battery is charged above 80 %, so the low-battery flag is inverted.
    report.AddBool(GetRes("Батарея ФП заряжена более 80 %"), !Driver().IsBatteryLow);
    report.AddBool(GetRes("Переполнение ФП"), Driver().FMOverflow);
    report.AddBool(GetRes("ФП2 есть"), Driver().FM2IsPresent);
    report.AddBool(GetRes("ФП1 есть"), Driver().FM1IsPresent);
}

void AddLongStatus(TReportWriter& report)
{
    report.AddHeading(GetRes(" Запрос состояния:"));
    AddModeLines(report, QStringLiteral("  %1, %2"));
    report.AddLine(GetRes("Версия ПО"), Driver().ECRSoftVersion);
    report.AddLine(GetRes("Сборка ПО"), Number(Driver().ECRBuild));
    report.AddLine(GetRes("Дата ПО"), DateText(Driver().ECRSoftDate));
    // Only without FN does the fiscal memory have its own software version block.
    if (!Driver().CapFN()) {
        report.AddSeparator();
        report.AddLine(GetRes("Версия ПО ФП"), Driver().FMSoftVersion);
        report.AddLine(GetRes("Сборка ПО ФП"), Number(Driver().FMBuild));
        report.AddLine(GetRes("Дата ПО ФП"), DateText(Driver().FMSoftDate));
    }
    report.AddSeparator();
    report.AddLine(GetRes("Подрежим"), NumberAndText(Driver().ECRAdvancedMode, Driver().ECRAdvancedModeDescription));
    report.AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    report.AddLine(GetRes("Номер ККМ в зале"), Number(Driver().LogicalNumber));
    report.AddLine(GetRes("Номер документа"), Number(Driver().OpenDocumentNumber));
    int portNumber = Driver().PortNumber;
    // Example: port 1 gives "1, USB vCOM".
    report.AddLine(GetRes("Интерфейс подключения"), NumberAndText(portNumber, PortNumToStr(portNumber)));
    // Fiscalization counts and free fiscal memory records exist only without FN.
    if (!Driver().CapFN()) {
        report.AddLine(GetRes("Количество фискализаций"), Number(Driver().RegistrationNumber));
        report.AddLine(GetRes("Осталось фискализаций"), Number(Driver().FreeRegistration));
    }
    report.AddLine(GetRes("Последняя закрытая смена"), Number(Driver().SessionNumber));
    if (!Driver().CapFN())
        report.AddLine(GetRes("Свободных записей в ФП"), Number(Driver().FreeRecordInFM));
    report.AddLine(GetRes("Дата"), DateText(Driver().Date));
    report.AddLine(GetRes("Время"), TimeText(Driver().Time));
    report.AddLine(GetRes("Заводской номер"), GetSerialNumber(Driver().SerialNumber));
    report.AddLine(GetRes("ИНН"), GetINN(Driver().INN));
    AddDeviceFlags(report, DeviceFlagsLabel());
    // Without FN the fiscal memory flags follow the device flags, raw value first, then the
    // decoded rows.
    if (!Driver().CapFN()) {
        report.AddSeparator();
        int fmFlags = Driver().FMFlags;
        report.AddLine(GetRes("Флаги ФП"), HexAndNumber(fmFlags, 2));
        report.AddSeparator();
        AddFMFlagRows(report);
    }
    // The Brondel rows need CapBrondel; the three fiscal memory record rows among them also need a
    // device without FN.
    if (Driver().CapBrondel()) {
        report.AddSeparator();
        report.AddBool(GetRes("Режим АСПД"), Driver().IsASPDMode);
        report.AddBool(GetRes("Блокировка ККТ по неверному паролю НИ"), Driver().IsBlockedByWrongTaxPassword);
        if (!Driver().CapFN()) {
            report.AddBool(GetRes("Повреждены 3 или более записей"), Driver().IsCorruptedFMRecords);
            report.AddBool(GetRes("Повреждена запись фискализации"), Driver().IsCorruptedFiscalizationInfo);
            report.AddLine(GetRes("Тип последней записи ФП"), FMRecordTypeToStr(Driver().LastFMRecordType));
        }
    }
    // This separator is written whether or not SKNO follows, so without SKNO the long report ends
    // on it.
    report.AddSeparator();
    if (Driver().CapSKNO())
        AddSKNOStatus(report, Driver().SKNOStatus);
}

void AddShortStatus(TReportWriter& report)
{
    report.AddHeading(GetRes(" Краткий запрос состояния:"));
    AddModeLines(report, QStringLiteral(" %1, %2"));
    report.AddLine(GetRes("Подрежим"), NumberAndText(Driver().ECRAdvancedMode, Driver().ECRAdvancedModeDescription));
    report.AddLine(GetRes("Статус режима"), Number(Driver().ECRModeStatus));
    report.AddLine(GetRes("Количество операций в чеке"), Number(Driver().QuantityOfOperations));
    // Voltages show two decimals, e.g. 3.1 as "3.10".
    report.AddLine(GetRes("Напряжение батареи, В"), QString::number(Driver().BatteryVoltage, 'f', 2));
    report.AddLine(GetRes("Напряжение источника, В"), QString::number(Driver().PowerSourceVoltage, 'f', 2));
    report.AddLine(GetRes("Предыдущий режим ККТ"), Number(Driver().PreviousECRMode));
    report.AddLine(GetRes("Температура ТПГ"), Number(Driver().PrinterHeadTemperature));
    // The key update rows appear only for model ID 254; the error text is chosen from both the
    // code and the status, and the key count is derived from the status.
    if (Driver().GetModelID() == 254) {
        int code = Driver().UpdateKeysResultCode;
        int status = Driver().UpdateKeysStatus;
        report.AddLine(
            GetRes("Код ошибки при обновлении ключей"), NumberAndText(code, UpdateKeysErrorCodeToStr(code, status)));
        report.AddLine(GetRes("Статус обновления ключей"), NumberAndText(status, UpdateKeysStatusToStr(status)));
        report.AddLine(GetRes("Кол-во обновленных ключей"), Number(GetKeysCount(status)));
    }
    // The last print result appears only when the device reports CapLastPrintResult.
    if (Driver().CapLastPrintResult())
        report.AddLine(GetRes("Результат последней печати"), Number(Driver().LastPrintResult));
    AddDeviceFlags(report, DeviceFlagsLabel());
    // The short report closes with a separator after the flags.
    report.AddSeparator();
}

void AddFirstUnconfirmedDate(TReportWriter& report, int documentCount, const QString& date)
{
    // A count of zero or less gives "нет"; any positive count shows date exactly as the caller
    // formatted it.
    report.AddLine(GetRes("Дата первого неподтвержденного документа"), documentCount > 0 ? date : GetRes("нет"));
}

} // namespace bench
