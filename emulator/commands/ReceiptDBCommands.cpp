// The driver's receipt database. The virtual driver answers it from the documents of the
// connected device's fiscal storage: a serial number names that storage, and a folder of
// database files, when given, must exist.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/ReceiptDB.h"

#include <QDir>

namespace emulator {

namespace {

// The receipt database's documents of the queried shift not read yet, by number.
struct TShiftDocuments {
    // Numbers keeps the order in which they were appended, and Next always takes the first one.
    QVector<int> Numbers;
};

// The list lives in the context's state, so the shift query fills it and later Next calls drain
// it.
QVector<int>& ShiftDocuments(TCommandContext& c) { return c.State<TShiftDocuments>().Numbers; }

// The database's receipt kinds: 1 приход, 2 расход, 3 возврат прихода, 4 возврат расхода.
int DBDocTypeOf(const TFNDocument& document)
{
    if (document.Type != FNDoc::Receipt)
        return 0;
    // Operation type 2 maps to database kind 3 and operation type 3 maps to kind 2, while 1 and 4
    // stay as they are. A type outside 1 to 4, or any document that is not a receipt, gives kind
    // 0.
    static const int kinds[] = {0, 1, 3, 2, 4};
    return document.OperationType >= 1 && document.OperationType <= 4 ? kinds[document.OperationType] : 0;
}

QString TitleOf(const TFNDocument& document)
{
    switch (document.Type) {
    case FNDoc::Registration:
        return QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ");
    case FNDoc::OpenSession:
        return QStringLiteral("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ");
    case FNDoc::Receipt:
        return QStringLiteral("КАССОВЫЙ ЧЕК");
    case FNDoc::CloseSession:
        return QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ");
    case FNDoc::CloseFiscalMode:
        return QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ ФН");
    case FNDoc::Reregistration:
        return QStringLiteral("ОТЧЕТ ОБ ИЗМ. ПАРАМЕТРОВ РЕГИСТРАЦИИ");
    case FNDoc::CalculationState:
        return QStringLiteral("ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ");
    case FNDoc::Correction:
        return QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ");
    default:
        return QStringLiteral("ДОКУМЕНТ");
    }
}

// The text has a title, a line with the shift and document number, and the date and time. A total
// line is added only for receipts and corrections, and the fiscal sign always comes last.
QStringList TextOf(const TFNDocument& document)
{
    QStringList lines{TitleOf(document),
        QStringLiteral("СМЕНА %1  ФД %2").arg(document.SessionNumber).arg(document.Number),
        document.When.toString(QStringLiteral("dd.MM.yy hh:mm"))};
    if (document.Type == FNDoc::Receipt || document.Type == FNDoc::Correction)
        lines.append(QStringLiteral("ИТОГ =") + AmountText(document.Sum));
    lines.append(QStringLiteral("ФП: %1").arg(document.FiscalSign));
    return lines;
}

// The document's moment is split into Date and Time. The printable lines are joined with newlines
// into StringForPrinting.
void PutDocument(TPropertyValues& v, const TFNDocument& document)
{
    PutSign(v, document);
    v.DBDocType = DBDocTypeOf(document);
    v.Date = DatePart(document.When);
    v.Time = TimePart(document.When);
    v.SessionNumber = document.SessionNumber;
    v.Summ1 = document.Sum;
    v.StringForPrinting = TextOf(document).join(QLatin1Char('\n'));
}

// Runs a command over the database the properties name.
int OnDatabase(TCommandContext& c, const std::function<int(TVirtualDevice&)>& command)
{
    // The folder is checked first, and an empty DBFilePath skips that check. The serial number is
    // compared only when it is not blank after trimming, and a serial that differs from the
    // storage's gives FNNoData.
    return c.OnDevice(TAccess::Operator, [&c, &command](TVirtualDevice& d) {
        if (!c.Values.DBFilePath.isEmpty() && !QDir(c.Values.DBFilePath).exists())
            return Err::BadParameters;
        if (!c.Values.SerialNumber.trimmed().isEmpty() && c.Values.SerialNumber.trimmed() != d.FN().Serial)
            return Err::FNNoData;
        return command(d);
    });
}

// Printing stops at the first line the device refuses and returns that line's code. Lines printed
// before it stay printed.
int PrintDocument(TVirtualDevice& d, const TFNDocument& document)
{
    for (const QString& line : TextOf(document))
        if (int code = d.PrintLine(line, 1))
            return code;
    return Err::Ok;
}

// The properties are filled before printing, so a print that fails still leaves the found
// document's values in place.
int Find(TCommandContext& c, bool print)
{
    return OnDatabase(c, [&c, print](TVirtualDevice& d) {
        const TFNDocument* document = d.FN().Find(c.Values.DocumentNumber);
        if (!document)
            return Err::FNNoData;
        PutDocument(c.Values, *document);
        return print ? PrintDocument(d, *document) : Err::Ok;
    });
}

int DoDBFindDocument(TCommandContext& c) { return Find(c, false); }

int DoDBPrintDocument(TCommandContext& c) { return Find(c, true); }

// The list is cleared first, so each query starts a new pass. A shift with no documents still
// returns Ok, and the first Next after it then gives NoMoreDocuments.
int DoDBQueryDocumentsInSession(TCommandContext& c)
{
    return OnDatabase(c, [&c](TVirtualDevice& d) {
        ShiftDocuments(c).clear();
        for (const TFNDocument& document : d.FN().Documents())
            if (document.SessionNumber == c.Values.SessionNumber)
                ShiftDocuments(c).append(document.Number);
        return Err::Ok;
    });
}

int Next(TCommandContext& c, bool print)
{
    return OnDatabase(c, [&c, print](TVirtualDevice& d) {
        if (ShiftDocuments(c).isEmpty())
            return Err::NoMoreDocuments;
        // takeFirst removes the number even when its document is then not found, so the next call
        // moves on to the following number.
        const TFNDocument* document = d.FN().Find(ShiftDocuments(c).takeFirst());
        if (!document)
            return Err::FNNoData;
        PutDocument(c.Values, *document);
        return print ? PrintDocument(d, *document) : Err::Ok;
    });
}

int DoDBGetNextDocument(TCommandContext& c) { return Next(c, false); }

int DoDBPrintNextDocument(TCommandContext& c) { return Next(c, true); }

} // namespace

// None of these entries carries a device code, only a method number and a handler.
std::span<const TCommandEntry> ReceiptDBCommands()
{
    static const TCommandEntry entries[] = {
        {M_DBFindDocument, DoDBFindDocument, ""},
        {M_DBPrintDocument, DoDBPrintDocument, ""},
        {M_DBQueryDocumentsInSession, DoDBQueryDocumentsInSession, ""},
        {M_DBGetNextDocument, DoDBGetNextDocument, ""},
        {M_DBPrintNextDocument, DoDBPrintNextDocument, ""},
    };
    return entries;
}

} // namespace emulator
