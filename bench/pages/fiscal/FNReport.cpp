/*
 * Shared helpers of the fiscal storage report pages: each writes one kind of value into a
 * TReportWriter as header and value lines, and SaveMemoAs saves a finished report memo to a file.
 */
#include "bench/pages/fiscal/FNReport.h"

#include "common/LangUtils.h"
#include "common/ReasonCodes.h"
#include "common/StringUtils.h"
#include "common/ValueTexts.h"
#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QPlainTextEdit>

namespace bench {

void AddBits(TReportWriter& report, const QString& header, int value, std::initializer_list<const char*> names)
{
    report.AddLine(header, QString::number(value));
    int bit = 0;
    // bit advances once per name, so the names map to bits 0, 1, 2 in list order. Example: a value
    // of 5 for tax systems gives yes for the first and third names and no for the second.
    for (const char* name : names)
        report.AddBool(QStringLiteral("  ") + GetRes(name), (value >> bit++) & 1);
}

void AddTaxSystems(TReportWriter& report, int value)
{
    AddBits(report, GetRes("Код сист. налогообложения"), value,
        {"ОСН", "УСН доход", "УСН доход минус расход", "ЕНВД", "ЕСХН", "Патент"});
}

void AddRegistrationReasonCodeEx(TReportWriter& report, quint32 code)
{
    report.AddLine(GetRes("Код причины изменения сведений о ККТ"), QString::number(code));
    for (int bit = 0; bit < ReasonCodeExBits; ++bit) {
        const QString name = ReasonCodeExName(bit);
        // Only set bits that have a name are listed; unlike AddBits, cleared bits give no line.
        if (!name.isEmpty() && (code >> bit) & 1)
            report.AddBool(QStringLiteral("  ") + GetRes(name), true);
    }
}

void AddMemoText(TReportWriter& report, const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("\r\n"));
    // split always returns at least one part, so first() has a value even for empty text.
    report.AddMemoLine(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        report.AddRawLine(parts[i]);
}

QString FNDateTimeToStr(const QDateTime& date, const QDateTime& time)
{
    const QLocale locale;
    QString text = locale.toString(date.date(), QLocale::ShortFormat);
    // The time is left out when it is invalid or exactly midnight.
    if (time.isValid() && time.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(time.time(), QStringLiteral("hh:mm:ss"));
    return text;
}

// The bits are read as unsigned: -1 gives 4294967295.
QString UIntToStr(qint32 value) { return QString::number(static_cast<quint32>(value)); }

void SaveMemoAs(
    QWidget* parent, QPlainTextEdit* memo, const QString& filter, const QString& defaultExt, const QString& fileName)
{
    platform::TFileDialogParams params;
    params.Filter = filter;
    params.DefaultExt = defaultExt;
    params.FileName = fileName;
    params.OverwritePrompt = true;
    const std::optional<QString> name = platform::Dialogs::Current().SaveFile(parent, params);
    if (!name)
        return;
    QFile file(*name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(*name, file.errorString()).toStdString());
    // The memo's LF breaks become CR LF, with one more after the last line, and the text is
    // encoded as CP1251; Truncate above replaces an existing file's content.
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    file.write(EncodeCP1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace bench
