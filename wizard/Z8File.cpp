/*
 * Reads and writes the customer's text files, one attribute per line. LoadLines decodes a file by
 * its byte order mark, or as CP1251 when there is none, and splits it into lines. TAttributes
 * looks values up by name, and ReadZ8RegParams turns them into the flags and bit masks of
 * TRegParams. The three Lines builders put the report and parameter lines in a fixed order, and
 * WriteTextFile encodes them. Missing attributes, bad numbers, unreadable or oversized files and
 * failed writes raise EZ8FileError.
 */
#include "wizard/Z8File.h"

#include "common/LangUtils.h"

#include "wizard/PageTools.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace wizard {

namespace {

// "1" for true and "0" for false, the form the files use for signs.
QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The given bit of value as "1" or "0": value 5 (binary 101) gives "1" for bit 2 and "0" for bit
// 1.
QString Bit(int value, int bit) { return Flag((value >> bit) & 1); }

// Day, month and four-digit year, then the time on a 24-hour clock with seconds.
QString DateTimeText(const QDateTime& value) { return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// The lines of one loaded file, searched by attribute name each time a value is asked for.
class TAttributes {
public:
    explicit TAttributes(const QStringList& lines) : FLines(lines) {}

    // Takes the first line that starts with the name and a colon, ignoring case, so a duplicate
    // attribute is never seen. The value runs from the first colon to the end of the line: "Порт:
    // 7777" gives "7777".
    QString Text(const QString& name) const
    {
        const QString prefix = name + QLatin1Char(':');
        for (const QString& line : FLines) {
            if (!line.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            QString value = line.mid(line.indexOf(QLatin1Char(':')) + 1);
            // Only one blank is removed and trailing blanks stay, so "Порт:  7 " gives " 7 "; Int
            // and Bool trim, while Text's callers get the value as it is.
            if (value.startsWith(QLatin1Char(' ')))
                value.remove(0, 1);
            return value;
        }
        throw EZ8FileError(GetRes("Не найден атрибут файла: ") + name);
    }
    // True only for "1" after trimming; "0", an empty value or any other text is false, and a
    // missing attribute throws.
    bool Bool(const QString& name) const { return Text(name).trimmed() == QLatin1String("1"); }
    int Int(const QString& name) const
    {
        const QString value = Text(name);
        bool ok = false;
        const int number = value.trimmed().toInt(&ok);
        // Raised for an empty value, one that is not a number or one beyond int; the message
        // quotes the untrimmed value.
        if (!ok)
            throw EZ8FileError(GetRes("Некорректное значение атрибута файла\"%1\": %2").arg(name, value));
        return number;
    }

private:
    QStringList FLines;
};

QStringList LoadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EZ8FileError(GetRes("Не удается открыть файл \"%1\": %2").arg(path, file.errorString()));
    // An empty result is taken to mean the file is over the limit, and it is reported with the
    // file's size.
    const auto read = ReadAtMost(file, MaxZ8FileBytes);
    if (!read)
        throw EZ8FileError(FileTooLargeMessage(path, file.size(), MaxZ8FileBytes));
    const QByteArray& data = *read;
    QString text;
    // A result here means a byte order mark was recognised; otherwise the bytes are decoded as
    // CP1251.
    if (const auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        text = decoder(data);
        // A U+FEFF left at the start would become part of the first attribute name and stop it
        // from matching.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = DecodeCP1251(data);
    }
    // CRLF becomes LF before the split, so no line keeps a trailing CR. A final line break gives
    // one last empty line, which matches no attribute.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

} // namespace

// The type is padded to at least two digits: type 4, factory code "07" and serial "123" give
// "<yyyyMMdd>_04_07_123.txt".
QString Z8FileName(const QDate& date, int docType, const QString& factoryCode, const QString& serial)
{
    return QStringLiteral("%1_%2_%3_%4.txt")
        .arg(date.toString(QStringLiteral("yyyyMMdd")))
        .arg(docType, 2, 10, QLatin1Char('0'))
        .arg(factoryCode, serial);
}

// The file is loaded in full before parsing, so a load error leaves params untouched.
void ReadZ8RegParams(const QString& path, TRegParams& params) { ReadZ8RegParams(LoadLines(path), params); }

// Every attribute read here is required, since Text, Int and Bool all throw when the name is
// absent.
void ReadZ8RegParams(const QStringList& lines, TRegParams& p)
{
    const TAttributes a(lines);
    p.User = a.Text(QStringLiteral("наименование пользователя"));
    p.Address = a.Text(QStringLiteral("Адрес"));
    p.INN = a.Text(QStringLiteral("ИНН пользователя"));
    p.RNM = a.Text(QStringLiteral("рег. номер ККТ"));
    // The file gives one system number from 0 to 5, stored as a single bit: 3 becomes 1 << 3 = 8.
    // The range check keeps the shift within the eight bits of quint8.
    const int tax = a.Int(QStringLiteral("системы налогообложения"));
    if (tax < 0 || tax > 5)
        throw EZ8FileError(GetRes("Некорректная система налогообложения: %1").arg(tax));
    p.TaxSystem = quint8(1u << tax);
    p.Agent = 0;
    // Each agent sign's index in this array is its bit in Agent: the bank agent is bit 0 and the
    // payment subagent bit 3.
    const char* agents[] = {"Признак банковского агента", "Признак банковского субагента", "признак платежного агента",
        "Признак платежного субагента"};
    for (int bit = 0; bit < 4; ++bit)
        if (a.Bool(QString::fromUtf8(agents[bit])))
            p.Agent |= quint8(1u << bit);
    p.WorkMode = 0;
    // WorkMode is rebuilt from zero: with only the autonomous and internet signs set, it becomes
    // (1 << wmAutonomous) | (1 << wmInternet).
    const std::pair<const char*, int> modes[] = {{"автономный режим", wmAutonomous}, {"признак АС БСО", wmBSO},
        {"признак шифрования", wmEncryption}, {"автоматический режим", wmAutomatic}, {"признак услуги", wmServices},
        {"признак расчетов в интернете", wmInternet}};
    for (const auto& [name, bit] : modes)
        if (a.Bool(QString::fromUtf8(name)))
            p.WorkMode |= quint8(1u << bit);
    p.LotterySign = a.Bool(QStringLiteral("признак лотереи"));
    p.DeliveryTradeSign = a.Bool(QStringLiteral("признак развозной торговли"));
    p.ExciseSign = a.Bool(QStringLiteral("признак продажи подакцизных товаров"));
    p.GameSign = a.Bool(QStringLiteral("признак проведения игр"));
    p.PayTerminalSign = a.Bool(QStringLiteral("признак платежный терминал"));
    p.PrinterInAutomat = a.Bool(QStringLiteral("признак установки принтера в автомате"));
    // The extended modes the file has signs for; the others are not set.
    p.WorkModeEx = 0;
    // This is built from the signs just read above, so it must come after them.
    const std::pair<bool, int> extended[] = {{p.ExciseSign, wmxExcise}, {p.GameSign, wmxGambling},
        {p.LotterySign, wmxLottery}, {p.PrinterInAutomat, wmxPrinterInAutomat}};
    for (const auto& [sign, bit] : extended)
        if (sign)
            p.WorkModeEx |= quint8(1u << bit);
    // Fields the file does not name, such as KKTSerial, FNSerial, DateTime and DocNumber, keep the
    // values they had.
    p.PayPlace = a.Text(QStringLiteral("место расчетов"));
    p.OFDName = a.Text(QStringLiteral("наименование ОФД"));
    p.OFDINN = a.Text(QStringLiteral("ИНН ОФД"));
    p.OFDServer = a.Text(QStringLiteral("Сервер ОФД"));
    // The port must be an integer, but its range is not checked.
    p.OFDPort = a.Int(QStringLiteral("Порт"));
}

// A title, an underline of 36 '=' and the labelled values in a fixed order; the values go in as
// they are, without trimming, and the maker line is constant.
QStringList Z8KKTParamsLines(const TZ8KKTParamsRec& r)
{
    return {QStringLiteral("Параметры ФР"), QString(36, QLatin1Char('=')),
        QStringLiteral("Код завода: ") + r.FactoryCode, QStringLiteral("зав. номер ККТ: ") + r.KKTSerial,
        QStringLiteral("Модель ККТ: ") + r.KKTModel, QStringLiteral("зав. номер ФН: ") + r.FNSerial,
        QStringLiteral("Модель ФН: ") + r.FNModel, QStringLiteral("Версия модели: ") + r.KKTModelNumber,
        QStringLiteral("Номер автомата: ") + r.AutomatNumber, QStringLiteral("Производитель: Veldar")};
}

// The document type is written as the fixed 3, the same value as z8CloseFN; the underline has 37
// '='.
QStringList Z8CloseFNLines(const TZ8CloseFNRec& r)
{
    return {QStringLiteral("Отчёт о закрытии архива"), QString(37, QLatin1Char('=')),
        QStringLiteral("Тип документа: 3"), QStringLiteral("наименование пользователя: ") + r.UserName,
        QStringLiteral("адрес: ") + r.Address, QStringLiteral("место расчетов: ") + r.PayPlace,
        QStringLiteral("ИНН пользователя: ") + r.INN, QStringLiteral("рег. номер ККТ: ") + r.RNM,
        QStringLiteral("зав. номер ККТ: ") + r.KKTSerial, QStringLiteral("версия ФФД: %1").arg(r.FFD),
        QStringLiteral("номер смены: %1").arg(r.SessionNumber), QStringLiteral("кассир: ") + r.Cashier,
        QStringLiteral("ИНН кассира: ") + r.CashierINN, QStringLiteral("зав. номер ФН: ") + r.FNSerial,
        QStringLiteral("дата, время: ") + DateTimeText(r.DateTime),
        QStringLiteral("порядковый номер ФД: %1").arg(r.DocNumber), QStringLiteral("ФП документа: ") + r.FiscalSign};
}

QStringList Z8RegistrationLines(const TRegParams& p)
{
    // Writes back the lowest set bit among bits 0 to 5 as a number: a TaxSystem of binary 10100
    // gives "2". With no bit set the value is empty, and only one system appears even when several
    // bits are set.
    QString lowestTax;
    for (int bit = 0; bit <= 5; ++bit) {
        if ((p.TaxSystem >> bit) & 1) {
            lowestTax = QString::number(bit);
            break;
        }
    }
    QStringList lines{QStringLiteral("Отчёт о регистрации"), QString(36, QLatin1Char('='))};
    // Each label is UTF-8 text placed directly before its value, with the label's own colon and
    // blank.
    auto add = [&lines](const char* label, const QString& value) { lines << QString::fromUtf8(label) + value; };
    add("наименование пользователя: ", p.User);
    add("адрес: ", p.Address);
    add("ИНН пользователя: ", p.INN);
    add("рег. номер ККТ: ", p.RNM);
    add("зав. номер ККТ: ", p.KKTSerial);
    add("системы налогообложения: ", lowestTax);
    add("признак лотереи: ", Flag(p.LotterySign));
    add("признак проведения игр: ", Flag(p.GameSign));
    add("признак банковского агента: ", Bit(p.Agent, agBankPaymentAgent));
    add("признак банковского субагента: ", Bit(p.Agent, agBankPaymentSubagent));
    add("признак платежного агента: ", Bit(p.Agent, agPaymentAgent));
    add("признак платежного субагента: ", Bit(p.Agent, agPaymentSubagent));
    add("признак развозной торговли: ", Flag(p.DeliveryTradeSign));
    add("признак платежный терминал: ", Flag(p.PayTerminalSign));
    add("признак продажи подакцизных товаров: ", Flag(p.ExciseSign));
    add("Тип документа: ", QString::number(p.DocType));
    add("автономный режим: ", Bit(p.WorkMode, wmAutonomous));
    add("признак услуги: ", Bit(p.WorkMode, wmServices));
    add("признак шифрования: ", Bit(p.WorkMode, wmEncryption));
    add("признак расчетов в интернете: ", Bit(p.WorkMode, wmInternet));
    add("автоматический режим: ", Bit(p.WorkMode, wmAutomatic));
    add("номер автомата: ", p.AutomatNumber);
    add("ИНН ОФД: ", p.OFDINN);
    // The re-registration reason is written only for a new fiscal storage or a registration that
    // is not the first.
    if (p.NewFN || !p.FirstTime)
        add("Код причины перерегистрации: ", QString::number(p.ReasonCode));
    add("признак установки принтера в автомате: ", Flag(p.PrinterInAutomat));
    add("признак АС БСО: ", Bit(p.WorkMode, wmBSO));
    add("место расчетов: ", p.PayPlace);
    add("адрес сайта ФНС: ", TaxOfficeSite);
    add("адрес электронной почты отправителя чека: ", Z8SenderEmail);
    add("наименование ОФД: ", p.OFDName);
    add("версия ККТ: ", p.VersionKKT);
    // The one FFD number is written under two labels.
    add("версия ФФД ККТ: ", QString::number(p.FFD));
    add("версия ФФД: ", QString::number(p.FFD));
    add("зав. номер ФН: ", p.FNSerial);
    add("дата, время: ", DateTimeText(p.DateTime));
    add("порядковый номер ФД: ", QString::number(p.DocNumber));
    add("ФП документа: ", p.FiscalSign);
    add("кассир: ", p.Cashier);
    return lines;
}

// QSaveFile replaces the target only on commit, so a failure at any step leaves an existing file
// as it was. Every line ends in CRLF, the last one too, and the error text comes from whichever
// step failed.
void WriteTextFile(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(EncodeCP1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0 || !file.commit())
        throw EZ8FileError(QStringLiteral("Не удается записать файл \"%1\": %2").arg(path, file.errorString()));
}

} // namespace wizard
