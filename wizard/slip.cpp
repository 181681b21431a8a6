/*
 * Builds the plain-text lines of a fixed-width slip and fills one with the registration report,
 * and also holds the FFD-name, taxpayer-number and version helpers that the wizard uses. TSlip
 * keeps a list of lines, a line width and a label column. AddStr cuts text into lines, AddWords
 * wraps it at blanks, and AddPair either aligns the value flush right or hands the pair to
 * AddPair2. AddRegistrationReport writes the report from top to bottom in a fixed order. It picks
 * rows by the FFD code and by whether this is a first registration, and it prints the bit-flag
 * fields from the TBitName tables.
 */
#include "wizard/slip.h"

#include "common/BinUtils.h"
#include "common/ReasonCodes.h"
#include "common/LangUtils.h"

#include <QLocale>
#include <array>
#include <utility>

namespace wizard {

namespace {

// One flag of a bit field and the text printed when that flag is set.
struct TBitName {
    int bit;
    const char* name;
};

// The entries are printed in table order, not bit order. Their leading blank indents each line
// under its heading.
const TBitName TaxSystemNames[] = {
    {tsOSN, " [ОСН]"},
    {tsUSNIncome, " [УСН доход]"},
    {tsUSNIncomeMinusExpense, " [УСН доход минус расход]"},
    {tsENVD, " [ЕНВД]"},
    {tsESHN, " [ЕСХН]"},
    {tsPSN, " [ПСН]"},
};

const TBitName WorkModeNames[] = {
    {wmEncryption, " [Шифрование]"},
    {wmAutonomous, " [Автономный режим]"},
    {wmAutomatic, " [Автоматический режим]"},
    {wmServices, " [Примен. в сф. услуг]"},
    {wmBSO, " [Режим БСО]"},
    {wmInternet, " [Примен. в Интернет]"},
    {wmCatering, " [ККТ в общественном питании]"},
    {wmWholesale, " [Оптовая торговля с организациями и ИП]"},
};

const TBitName WorkModeExNames[] = {
    {wmxExcise, " [Продажа подакцизного товара]"},
    {wmxGambling, " [Проведение азартных игр]"},
    {wmxLottery, " [Проведение лотереи]"},
    {wmxPrinterInAutomat, " [Установка принтера в автомате]"},
    {wmxMarking, " [Торговля маркированными товарами]"},
    {wmxPawnshop, " [Ломбардная деятельность]"},
    {wmxInsurance, " [Страховая деятельность]"},
    {wmxVendingMachine, " [ККТ с торговым автоматом]"},
};

const TBitName AgentNames[] = {
    {agBankPaymentAgent, " [Банк. плат. агент]"},
    {agBankPaymentSubagent, " [Банк. плат. субагент]"},
    {agPaymentAgent, " [Плат. агент]"},
    {agPaymentSubagent, " [Плат. субагент]"},
    {agAttorney, " [Поверенный]"},
    {agCommissionAgent, " [Комиссионер]"},
    {agAgent, " [Агент]"},
};

// The heading is always appended, even when no bit is set. A set bit whose name is empty prints
// nothing.
void AddReasonCodesEx(TSlip& slip, quint32 codes)
{
    slip.AddWords(GetRes("Расширенные коды причин изменения сведений о ККТ:"));
    for (int bit = 0; bit < ReasonCodeExBits; ++bit) {
        const QString name = ReasonCodeExName(bit);
        if (TestBit(codes, bit) && !name.isEmpty())
            slip.AddWords(QStringLiteral("  %1 [%2]").arg(bit).arg(name));
    }
}

// Each set bit in the table gives one line through AddStr, which can cut a name longer than the
// width. A bit missing from the table is never printed.
template <size_t N> void AddBitLines(TSlip& slip, quint8 value, const TBitName (&names)[N])
{
    for (const TBitName& item : names) {
        if (TestBit(value, item.bit))
            slip.AddStr(GetRes(item.name));
    }
}

// Digit sum check over the first count digits, weights taken from the end of the list.
int INNCheckDigit(const QString& inn, int count)
{
    // Only the last count weights are used. For count 9 this is first = 2, so the weights are
    // 2,4,10,…,8, and for count 11 all eleven are used.
    static const std::array<int, 11> weights = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    const int first = int(weights.size()) - count;
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += inn.at(i).digitValue() * weights[first + i];
    // A remainder of 10 gives check digit 0. A sum of 21 gives 21 % 11 = 10, and 10 % 10 = 0.
    return sum % 11 % 10;
}

} // namespace

// The interface language's short date and long time; Qt's long time carries the zone, which the
// report leaves out.
QString FormatDateTime(const QDateTime& value)
{
    const QLocale locale = InterfaceLocale();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removing the zone letters can leave a blank at the end, which trimmed() strips.
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(value.time(), timeFormat.trimmed());
}

// The width is kept as given; the line-building methods treat any width below 1 as 1.
TSlip::TSlip(int width) : FWidth(width) {}

// Only the lines go; the widths and the alignment stay for the next report.
void TSlip::Clear() { FLines.clear(); }

void TSlip::AddStr(const QString& text, bool centered)
{
    const int width = qMax(1, FWidth);
    if (centered) {
        // A text of 18 characters at width 40 gets (40 - 18) / 2 = 11 blanks before it. A text
        // wider than the line gets none and is not cut.
        FLines.append(QString(qMax(0, (width - int(text.size())) / 2), QLatin1Char(' ')) + text);
        return;
    }
    // An empty text adds no line.
    for (qsizetype pos = 0; pos < text.size(); pos += width)
        FLines.append(text.mid(pos, width));
}

void TSlip::AddWords(const QString& text)
{
    const int width = qMax(1, FWidth);
    QString rest = text;
    while (rest.size() > width) {
        // The last blank that leaves a non-blank start on the line; none: the word is cut.
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
        while (cut > 0 && rest.at(cut - 1) == QLatin1Char(' '))
            --cut;
        // No usable blank, or only leading blanks, means the word is split at exactly width
        // characters.
        if (cut <= 0) {
            FLines.append(rest.left(width));
            rest = rest.mid(width);
            continue;
        }
        FLines.append(rest.left(cut));
        // Trimming drops the blanks at the cut, so the next line starts with a word.
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty())
        FLines.append(rest);
}

void TSlip::AddPair(const QString& label, const QString& value)
{
    if (!FRightAligned) {
        AddPair2(label, value);
        return;
    }
    // At width 40, a 12-character label and a 10-character value get 18 blanks. A pair that is too
    // long keeps one blank and is cut by AddStr.
    const int blanks = qMax(1, FWidth - int(label.size()) - int(value.size()));
    AddStr(label + QString(blanks, QLatin1Char(' ')) + value);
}

void TSlip::AddPair2(const QString& label, const QString& value)
{
    // A label longer than the column gets no padding. The line is never wrapped, whatever its
    // length.
    const int blanks = qMax(0, FWidth2 - int(label.size()));
    FLines.append(label + QString(blanks, QLatin1Char(' ')) + QStringLiteral(": ") + value);
}

void AddRegistrationReport(TSlip& slip, const TRegParams& params, bool withDocData)
{
    if (withDocData) {
        slip.AddStr(GetRes("ОТЧЕТ О РЕГИСТРАЦИИ"), true);
        slip.AddPair(GetRes("Дата, Время:"), FormatDateTime(params.DateTime));
        slip.AddPair(GetRes("Номер ФД:"), QString::number(params.DocNumber));
        slip.AddPair(GetRes("ФПД:"), params.FiscalSign);
    }
    slip.AddPair(GetRes("РНМ ККТ:"), params.RNM);
    slip.AddPair(GetRes("ЗН ККТ:"), params.KKTSerial);
    slip.AddPair(GetRes("ЗН ФН:"), params.FNSerial);
    slip.AddPair(GetRes("Пользователь:"), params.User);
    slip.AddPair(GetRes("ИНН пользователя:"), params.INN);
    slip.AddPair(GetRes("Кассир:"), params.Cashier);
    if (!params.CashierINN.isEmpty())
        slip.AddPair(GetRes("ИНН кассира:"), params.CashierINN);
    slip.AddPair(GetRes("Адрес расчета:"), params.Address);
    slip.AddPair(GetRes("Место расчета:"), params.PayPlace);
    slip.AddPair(GetRes("E-mail отправит.:"), params.SenderEmail);
    slip.AddPair(GetRes("Сайт налог. органа:"), params.TaxOfficeURL);
    slip.AddPair(GetRes("Версия ФФД:"), FFDName(params.FFD));

    // A reason is printed only on a re-registration that keeps the same storage.
    if (!params.FirstTime && !params.NewFN)
        slip.AddPair(GetRes("Причина перерегистр.:"), ReasonCodeName(params.ReasonCode));
    // The extended codes follow on every re-registration whose FFD code is above ffd105.
    if (!params.FirstTime && params.FFD > ffd105)
        AddReasonCodesEx(slip, params.ReasonCodesEx);

    slip.AddPair(GetRes("Имя ОФД:"), params.OFDName);
    slip.AddPair(GetRes("ИНН ОФД:"), params.OFDINN);
    if (!params.OFDUrl.isEmpty())
        slip.AddPair(GetRes("Сайт ОФД:"), params.OFDUrl);
    slip.AddPair(GetRes("Сервер ОФД:"), params.OFDServer);
    slip.AddPair(GetRes("Порт ОФД:"), QString::number(params.OFDPort));
    // The marking-code server and port are printed only for ffd12.
    if (params.FFD == ffd12) {
        slip.AddPair(GetRes("Сервер КМ:"), params.ServerKM);
        slip.AddPair(GetRes("Порт КМ:"), QString::number(params.PortKM));
    }

    slip.AddStr(GetRes("Системы налогообложения"));
    AddBitLines(slip, params.TaxSystem, TaxSystemNames);

    slip.AddStr(GetRes("Режим работы"));
    for (const TBitName& item : WorkModeNames) {
        if (!TestBit(params.WorkMode, item.bit))
            continue;
        slip.AddStr(GetRes(item.name));
        // The machine number is printed right under the automatic-mode line.
        if (item.bit == wmAutomatic)
            slip.AddPair(GetRes(" Номер автомата"), params.AutomatNumber);
    }
    // The extended modes are listed under the same "Режим работы" heading.
    AddBitLines(slip, params.WorkModeEx, WorkModeExNames);

    slip.AddStr(GetRes("Признак агента"));
    // A zero agent byte prints " Нет" so that the heading is never left bare.
    if (params.Agent == 0)
        slip.AddStr(GetRes(" Нет"));
    else
        AddBitLines(slip, params.Agent, AgentNames);
}

QString FFDName(int ffd)
{
    switch (ffd) {
    case ffd10Beta:
        return GetRes("ФФД 1.0 beta");
    case ffd10New:
        return GetRes("ФФД 1.0 new");
    case ffd105:
        return GetRes("ФФД 1.05");
    case ffd11:
        return GetRes("ФФД 1.1");
    case ffd12:
        return GetRes("ФФД 1.2");
    default:
        return {};
    }
}

bool IsValidINN(const QString& inn)
{
    // An empty text passes this loop and is then refused by the length checks.
    for (const QChar c : inn) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const auto digit = [&inn](int index) { return inn.at(index).digitValue(); };
    if (inn.size() == 10)
        return digit(9) == INNCheckDigit(inn, 9);
    if (inn.size() == 12)
        return digit(10) == INNCheckDigit(inn, 10) && digit(11) == INNCheckDigit(inn, 11);
    return false;
}

int CompareVersion(quint32 major, quint32 minor, quint32 release, quint32 build, quint32 refMajor, quint32 refMinor,
    quint32 refRelease, quint32 refBuild)
{
    const std::array<std::pair<quint32, quint32>, 4> parts
        = {{{major, refMajor}, {minor, refMinor}, {release, refRelease}, {build, refBuild}}};
    for (const auto& [value, reference] : parts) {
        if (value != reference)
            return value < reference ? -1 : 1;
    }
    return 0;
}

} // namespace wizard
