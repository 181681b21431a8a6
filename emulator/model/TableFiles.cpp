/*
 * Writes a device's tables as lines of table, row, field and value, and reads such lines back into
 * them. The export walks the tables from 1 until Def finds none, and quotes text fields with
 * Quoted. The import parses each line with ParseValue into a copy of the tables. It assigns the
 * copy only once every line has been written, so a failing line leaves the tables as they were.
 */
#include "emulator/model/TableFiles.h"

#include "emulator/model/DeviceErrors.h"

#include <QStringList>

namespace emulator {

namespace {

QString Quoted(const QString& text)
{
    // Quotes inside the text are doubled: he"y becomes "he""y".
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// The value of a line: a quoted text or a number; false when neither.
bool ParseValue(const QString& text, bool isString, QVariant& value)
{
    if (isString) {
        // A text field's value must be enclosed in quotes, so a bare word or a lone quote is
        // refused.
        if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
            return false;
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        value = inner;
        return true;
    }
    bool ok = false;
    // A number may carry spaces around it but must fit a 64-bit integer.
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

QByteArray TablesToCsv(const TDeviceTables& tables)
{
    QByteArray csv;
    // Tables are taken as numbered from 1 without gaps: the first number Def does not know ends
    // the export. A field is written as whatever Read leaves in value.
    for (int t = 1; const TTableDef* def = tables.Def(t); ++t) {
        for (int r = 1; r <= def->Rows; ++r) {
            for (int f = 1; f <= def->Fields.size(); ++f) {
                QVariant value;
                tables.Read(t, r, f, value);
                const QString text
                    = def->Fields[f - 1].IsString ? Quoted(value.toString()) : QString::number(value.toLongLong());
                csv += QStringLiteral("%1;%2;%3;%4\n").arg(t).arg(r).arg(f).arg(text).toUtf8();
            }
        }
    }
    return csv;
}

int TablesFromCsv(const QByteArray& csv, TDeviceTables& tables)
{
    TDeviceTables result = tables;
    for (const QString& rawLine : QString::fromUtf8(csv).split(QLatin1Char('\n'))) {
        // A trailing carriage return is dropped, so files with CRLF line ends read alike.
        const QString line = rawLine.endsWith(QLatin1Char('\r')) ? rawLine.chopped(1) : rawLine;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() < 4)
            return Err::BadParameters;
        bool okT = false, okR = false, okF = false;
        const int table = parts[0].toInt(&okT);
        const int row = parts[1].toInt(&okR);
        const int field = parts[2].toInt(&okF);
        const TTableDef* def = result.Def(table);
        if (!okT || !okR || !okF || !def || field < 1 || field > def->Fields.size())
            return Err::NoSuchTable;
        QVariant value;
        // Texts may hold semicolons, so the value is everything after the third one. 2;1;3;"a;b"
        // splits into five parts and rejoins as "a;b" in quotes.
        if (!ParseValue(parts.mid(3).join(QLatin1Char(';')), def->Fields[field - 1].IsString, value))
            return Err::BadValue;
        // The row is not checked here: Write judges it, and its nonzero code ends the import with
        // the tables untouched.
        if (int code = result.Write(table, row, field, value))
            return code;
    }
    tables = result;
    return Err::Ok;
}

} // namespace emulator
