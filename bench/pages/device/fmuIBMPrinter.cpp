/*
 * Builds a text report of the device's IBM status and shows it on the page. A button sends the
 * long or short status request through the driver and passes its result to Check, then ReadStatus
 * copies the driver's properties into a TIBMStatus snapshot. LongIBMStatusLines or
 * ShortIBMStatusLines format that snapshot through a TIBMReport, which appends labelled values,
 * the eight status bytes, flag bits and a bit-by-bit breakdown of most bytes. Show then replaces
 * the memo's text with the joined lines in one update, and the line builders work on the snapshot
 * alone.
 */
#include "bench/pages/device/fmuIBMPrinter.h"

#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Peripherals.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bench {

namespace {
// The driver view with the member groups this file reads: settings, status, receipts, reports and
// peripherals.
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TReportsMembers, driver::TPeripheralsMembers>();
}

using TBitNames = std::array<const char*, 8>;

// Each table names bits 0 to 7 of one status byte, indexed by bit number with the least
// significant bit first, and is printed as Latin-1 text.
const TBitNames Byte1Bits
    = {"Command complete", "Cash receipt right home position", "Left home position", "Document right home position",
        "Reserved. Always 0", "Ribbon cover open", "Cash receipt print error", "Command reject"};
const TBitNames Byte2Bits
    = {"Document ready", "Document present under the front sensor", "Document present under the top sensor",
        "Reserved. Always equals 1", "Print buffer held", "Open throat position", "Buffer empty", "Buffer Full"};
const TBitNames Byte3Bits
    = {"Memory sector is full", "Home error", "Document error", "Flash EPROM load error or MCT load error",
        "Reserved. Always equals 0", "User flash storage sector is full", "Firmware error", "Command complete"};
const TBitNames Byte5Bits = {"Printer ID Request Address command", "EC Level", "MICR Read", "MCT Read",
    "User flash read", "Reserved. Defaults to 1", "Reserved", "Reserved"};
const TBitNames Byte7Bits = {"Station selection low order bit", "Reserved", "Reserved", "Cash drawer status",
    "Print key pressed", "Reserved. Defaults to 1", "Station Selection high order bit", "Document feed error"};
const TBitNames Byte8Bits = {"Fiscal offline mode", "Fiscal offline mode", "Fiscal offline mode", "Reserved",
    "Reserved", "Reserved", "Reserved", "Reserved"};

// Gives each bit line its "[x]" or "[ ]" box.
QString Mark(bool set) { return set ? QStringLiteral("x") : QStringLiteral(" "); }

// Collects report lines from one status snapshot that it holds by reference, so the snapshot must
// outlive it; here each report lives only inside a function that takes the snapshot as a
// parameter.
class TIBMReport {
public:
    explicit TIBMReport(const TIBMStatus& status) : FStatus(status) {}

    QStringList Lines;

    void AddLine(const QString& value, const char* label)
    {
        // The value is left-aligned and space-padded to 10 characters, so "5" becomes "5" plus
        // nine spaces before the label; longer values are not cut.
        Lines << QStringLiteral("%1 %2").arg(value, -10).arg(GetRes(label));
    }
    void AddSeparator() { Lines << QString(37, QLatin1Char('-')); }
    // number is 1-based and must be 1 to 8, since it indexes StatusBytes at number - 1; a value of
    // 200 prints as "200 = 0xC8h".
    void AddStatusByte(int number)
    {
        const int value = FStatus.StatusBytes[number - 1];
        Lines << QStringLiteral("%1 %2: %3 = 0x%4h")
                     .arg(GetRes("Байт состояния"))
                     .arg(number)
                     .arg(value)
                     .arg(QString::number(value, 16).toUpper());
    }
    void AddStatusBytes()
    {
        AddSeparator();
        for (int number = 1; number <= 8; ++number)
            AddStatusByte(number);
        AddSeparator();
    }
    void AddFlags() { Lines << QStringLiteral("%1: %2").arg(GetRes("Флаги")).arg(FStatus.Flags); }
    // Shift binds tighter than &, so this tests bit number bit of Flags: with Flags = 10 (binary
    // 1010), bits 1 and 3 are marked.
    void AddFlag(int bit, const char* label)
    {
        Lines << QStringLiteral("[%1] %2").arg(Mark((FStatus.Flags >> bit & 1) != 0), GetRes(label));
    }
    void AddByteWithBits(int number, const TBitNames& names)
    {
        AddSeparator();
        AddStatusByte(number);
        const int value = FStatus.StatusBytes[number - 1];
        for (int bit = 0; bit < 8; ++bit)
            Lines << QStringLiteral("%1.%2 [%3] %4")
                         .arg(number)
                         .arg(bit)
                         .arg(Mark((value >> bit & 1) != 0), QString::fromLatin1(names[bit]));
    }
    // Bytes 1 to 8 appear in order: 4 and 6 only as values, 6 with a note on the line count, the
    // rest with their bit names. A separator opens each block and one closes the whole breakdown.
    void AddStatusBits()
    {
        AddByteWithBits(1, Byte1Bits);
        AddByteWithBits(2, Byte2Bits);
        AddByteWithBits(3, Byte3Bits);
        AddSeparator();
        AddStatusByte(4);
        AddByteWithBits(5, Byte5Bits);
        AddSeparator();
        AddStatusByte(6);
        Lines << QStringLiteral("    Contains the current line count");
        AddByteWithBits(7, Byte7Bits);
        AddByteWithBits(8, Byte8Bits);
        AddSeparator();
    }

private:
    const TIBMStatus& FStatus;
};

// Keeps the low 8 bits and zero-pads to two digits: 7 gives "07", while 2024 & 0xFF = 232 gives
// "232", because padding never shortens.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 10, QLatin1Char('0')); }

// Reads the properties that the preceding request filled in, one driver property per field, with
// the status bytes in order 1 to 8.
TIBMStatus ReadStatus()
{
    TIBMStatus s;
    s.OperatorNumber = Driver().OperatorNumber;
    s.Date = Driver().Date;
    s.Time = Driver().Time;
    s.SessionNumber = Driver().SessionNumber;
    s.DocumentNumber = Driver().IBMDocumentNumber;
    s.SaleReceipts = Driver().IBMLastSaleReceiptNumber;
    s.BuyReceipts = Driver().IBMLastBuyReceiptNumber;
    s.ReturnSaleReceipts = Driver().IBMLastReturnSaleReceiptNumber;
    s.ReturnBuyReceipts = Driver().IBMLastReturnBuyReceiptNumber;
    s.SessionDay = Driver().IBMSessionDay;
    s.SessionMonth = Driver().IBMSessionMonth;
    s.SessionYear = Driver().IBMSessionYear;
    s.SessionHour = Driver().IBMSessionHour;
    s.SessionMin = Driver().IBMSessionMin;
    s.SessionSec = Driver().IBMSessionSec;
    // Cash stays as the driver's formatted text of Summ1 instead of a number.
    s.Cash = Driver().AmountToStr(Driver().Summ1);
    s.Flags = Driver().IBMFlags;
    s.StatusBytes = {Driver().IBMStatusByte1, Driver().IBMStatusByte2, Driver().IBMStatusByte3, Driver().IBMStatusByte4,
        Driver().IBMStatusByte5, Driver().IBMStatusByte6, Driver().IBMStatusByte7, Driver().IBMStatusByte8};
    return s;
}

} // namespace

// Counters, the current date and time, the open session's start, cash, the raw status bytes, flag
// bits 0 to 4 with names, then the bit breakdown.
QStringList LongIBMStatusLines(const TIBMStatus& s)
{
    TIBMReport report(s);
    report.AddLine(QString::number(s.OperatorNumber), "Номер оператора");
    // The date follows the default locale's short format, while the time uses a fixed hh:mm:ss
    // pattern.
    report.AddLine(QLocale().toString(s.Date.date(), QLocale::ShortFormat), "Текущая дата");
    report.AddLine(QLocale().toString(s.Time.time(), QStringLiteral("hh:mm:ss")), "Текущее время");
    report.AddLine(QString::number(s.SessionNumber), "Последняя закрытая смена");
    report.AddLine(QString::number(s.DocumentNumber), "Номер документа");
    report.AddLine(QString::number(s.SaleReceipts), "Количество чеков продаж");
    report.AddLine(QString::number(s.BuyReceipts), "Количество чеков покупок");
    report.AddLine(QString::number(s.ReturnSaleReceipts), "Количество чеков возврата продаж");
    report.AddLine(QString::number(s.ReturnBuyReceipts), "Количество чеков возврата покупок");
    // The session's start date and time are joined from separate two-digit parts, e.g. day 5,
    // month 3, year 24 give "05.03.24".
    report.AddLine(TwoDigits(s.SessionDay) + '.' + TwoDigits(s.SessionMonth) + '.' + TwoDigits(s.SessionYear),
        "Дата начала открытой смены");
    report.AddLine(TwoDigits(s.SessionHour) + ':' + TwoDigits(s.SessionMin) + ':' + TwoDigits(s.SessionSec),
        "Время начала открытой смены");
    report.AddLine(s.Cash, "Наличные в кассе");
    report.AddStatusBytes();
    report.AddFlags();
    report.AddFlag(0, "Сериализована");
    report.AddFlag(1, "Фискализирована");
    report.AddFlag(2, "Активизирована");
    report.AddFlag(3, "Смена открыта");
    report.AddFlag(4, "24 часа кончились");
    report.AddStatusBits();
    return report.Lines;
}

// Unlike the long report, the operator number is printed as "label: value" instead of in the
// padded column, and only flag bit 0 gets a label.
QStringList ShortIBMStatusLines(const TIBMStatus& s)
{
    TIBMReport report(s);
    report.Lines << QStringLiteral("%1: %2").arg(GetRes("Номер оператора")).arg(s.OperatorNumber);
    report.AddStatusBytes();
    report.AddFlags();
    report.AddFlag(0, "Буфер печати пуст");
    report.AddStatusBits();
    return report.Lines;
}

// The memo spans rows 0 to 3 of column 0 and the buttons sit in column 1. Stretching row 3 keeps
// the buttons at the top, and stretching column 0 gives the memo the spare width.
TfmIBMPrinter::TfmIBMPrinter(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmIBMPrinter"));
    setWindowTitle(QStringLiteral("Принтер IBM"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(windowTitle());
    // A fixed-width font and no wrapping keep the report's padded columns and bit lines aligned.
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* btnGetIBMStatus = new QPushButton(QStringLiteral("Длинный запрос"), this);
    btnGetIBMStatus->setObjectName(QStringLiteral("btnGetIBMStatus"));
    auto* btnGetShortIBMStatus = new QPushButton(QStringLiteral("Краткий запрос"), this);
    btnGetShortIBMStatus->setObjectName(QStringLiteral("btnGetShortIBMStatus"));
    auto* btnClear = new QPushButton(QStringLiteral("Очистить"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Memo, 0, 0, 4, 1);
    grid->addWidget(btnGetIBMStatus, 0, 1);
    grid->addWidget(btnGetShortIBMStatus, 1, 1);
    grid->addWidget(btnClear, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnGetIBMStatus, &TfmIBMPrinter::btnGetIBMStatusClick);
    ConnectButton(btnGetShortIBMStatus, &TfmIBMPrinter::btnGetShortIBMStatusClick);
    // Clear goes straight to the memo, without passing through ConnectButton.
    connect(btnClear, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);
}

// Repainting is off while the whole text is replaced, so the memo redraws once instead of during
// the update.
void TfmIBMPrinter::Show(const QStringList& lines)
{
    Memo->setUpdatesEnabled(false);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    Memo->setUpdatesEnabled(true);
}

// The memo is emptied first, then the driver's properties are read only after the request has run.
void TfmIBMPrinter::btnGetIBMStatusClick()
{
    Memo->clear();
    Check(Driver().GetIBMStatus());
    Show(LongIBMStatusLines(ReadStatus()));
}

void TfmIBMPrinter::btnGetShortIBMStatusClick()
{
    Memo->clear();
    Check(Driver().GetShortIBMStatus());
    Show(ShortIBMStatusLines(ReadStatus()));
}

} // namespace bench
