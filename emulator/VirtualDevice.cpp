/*
 * Models a fiscal cash register in memory: its configuration, tables, registers, fiscal storage,
 * open receipt and printed output, saved to and loaded from JSON. Each command method checks the
 * device state in a fixed order and returns an Err code. All printing goes through Print, which
 * fills the current document and the journal, or the shift-report buffer. Each fiscal document
 * made here passes through IssueFNDocument, which stores it, prints its trailer, takes the next
 * document number and ends the printout. Receipt lines, storno lines, discounts and charges wait
 * in FReceipt and reach the registers only in CloseReceipt, while callers poll the Take methods to
 * learn what changed.
 */
#include "emulator/VirtualDevice.h"

#include "common/fmuRNM.h"
#include "emulator/DeviceErrors.h"

#include <QJsonArray>
#include <algorithm>

namespace emulator {

namespace {

// A receipt holding this many lines refuses the next item with FNTooManyItems; storno lines count
// toward the size too.
constexpr int MaxReceiptLines = 1000;
// One day in milliseconds; a session open longer than this is reported as past its 24 hours by
// Status and ShiftState.
constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;
const QString FactoryINN = QStringLiteral("7700000009");

// Rounds an amount in ten-thousandths to whole kopecks (multiples of 100), halves away from zero:
// 12349 gives 12300, 12350 gives 12400, -12350 gives -12400.
qint64 RoundToKopecks(qint64 v) { return v >= 0 ? (v + 50) / 100 * 100 : -((-v + 50) / 100 * 100); }

// Indexed by the kind's value, so the order of titles must follow TReceiptKind.
const QString& KindTitle(TReceiptKind kind)
{
    static const QString titles[] = {QStringLiteral("ПРИХОД"), QStringLiteral("РАСХОД"),
                                     QStringLiteral("ВОЗВРАТ ПРИХОДА"), QStringLiteral("ВОЗВРАТ РАСХОДА")};
    return titles[int(kind)];
}

// The fiscal document's operation code of a receipt kind.
int OperationOf(TReceiptKind kind)
{
    // Kind values 0, 1, 2, 3 map to codes 1, 3, 2, 4, so the middle two kinds swap.
    static const int codes[] = {1, 3, 2, 4};
    return codes[int(kind)];
}

// True only for a non-empty string whose every character QChar::isDigit accepts; the empty string
// is rejected after the loop.
bool AllDigits(const QString& text)
{
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return !text.isEmpty();
}

// True for positive powers of two: 4 & 3 is 0 so 4 passes, 6 & 5 is 4 so 6 fails; 0 and negatives
// fail.
bool IsSingleBit(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Only these two spellings count as loopback; localhost matches in any letter case.
bool IsLoopback(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Quantity in thousandths with three places: 1500 gives 1.500, 25 gives 0.025.
QString QuantityText(qint64 milli) { return QStringLiteral("%1.%2").arg(milli / 1000).arg(milli % 1000, 3, 10, QLatin1Char('0')); }

} // namespace

// Rounds to kopecks first, then prints sign, whole units and two places: 1234567 rounds to
// 1234600, which is 12346 kopecks and prints 123.46; -500 prints -0.05.
QString AmountText(qint64 tenThousandths)
{
    const qint64 kopecks = RoundToKopecks(tenThousandths) / 100;
    const qint64 a = kopecks < 0 ? -kopecks : kopecks;
    return QStringLiteral("%1%2.%3").arg(kopecks < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QJsonObject TDeviceConfig::ToJson() const
{
    return QJsonObject{{"id", Id},     {"comNumber", ComNumber}, {"baudCode", BaudCode},
                       {"host", Host}, {"tcpPort", TcpPort},     {"factoryRegistered", FactoryRegistered},
                       {"altTableLayout", AltTableLayout}};
}

TDeviceConfig TDeviceConfig::FromJson(const QJsonObject& json)
{
    TDeviceConfig c;
    c.Id = json.value("id").toInt(1);
    c.ComNumber = json.value("comNumber").toInt(1);
    c.BaudCode = json.value("baudCode").toInt(6);
    c.Host = json.value("host").toString(QStringLiteral("127.0.0.1"));
    c.TcpPort = json.value("tcpPort").toInt(7778);
    c.FactoryRegistered = json.value("factoryRegistered").toBool(true);
    c.AltTableLayout = json.value("altTableLayout").toBool(false);
    return c;
}

// A new device always starts from the state ResetToFactory builds.
TVirtualDevice::TVirtualDevice(const TDeviceConfig& config) : FConfig(config) { ResetToFactory(); }

// Order matters: tables are rebuilt before the baud, address and serials are written into them,
// the storage is replaced before its serial goes to table 18, and the journal is cleared after
// FactoryRegister so the registration report it prints does not stay in the journal. Both serials
// end in the Id padded to two digits, so Id 3 ends in 03.
void TVirtualDevice::ResetToFactory()
{
    FSerial = QStringLiteral("00120000000000%1").arg(FConfig.Id, 2, 10, QLatin1Char('0'));
    FDocumentNumber = 0;
    FMode = 4;
    FPreviousMode = 0;
    FClockOffsetMs = 0;
    FDatePending = false;
    FTables = TDeviceTables(FConfig.AltTableLayout);
    FTables.Set(1, 1, 15, qint64(FConfig.BaudCode));
    ApplyAddressToTables();
    FRegisters.Clear();
    NewFiscalStorage(QStringLiteral("99990789000000%1").arg(FConfig.Id, 2, 10, QLatin1Char('0')));
    FExchange.clear();
    FReceipt = {};
    FNonFiscalOpen = false;
    FLastDocument.clear();
    FDocumentLines.clear();
    FZBuffer.clear();
    FTables.Set(18, 1, 1, FSerial);
    FTables.Set(18, 1, 4, FFN.Serial);
    if (FConfig.FactoryRegistered)
        FactoryRegister();
    FJournal.Clear();
    Touch();
}

void TVirtualDevice::ApplyAddressToTables()
{
    // A port of zero or less leaves the network fields as they are.
    if (FConfig.TcpPort <= 0)
        return;
    // The device's own network settings name the address it answers at.
    FTables.Set(21, 1, 4, qint64(FConfig.TcpPort));
    const QStringList bytes = FConfig.Host.split(QLatin1Char('.'));
    if (bytes.size() == 4 && !FConfig.AltTableLayout)
        for (int b = 0; b < 4; ++b)
            FTables.Set(16, 1, 3 + b, qint64(bytes[b].toInt() & 0xFF));
}

// Registers with the fixed INN and an RNM made from the Id, INN and device serial, writes the user
// fields of table 18, then issues the registration document through FNBuildRegistration; the
// pointer and code it returns are not used here.
void TVirtualDevice::FactoryRegister()
{
    TRegistrationInput input;
    input.INN = FactoryINN;
    input.RNM = GenerateRNM(QString::number(FConfig.Id), FactoryINN, FSerial);
    input.TaxType = 1;
    FTables.Set(18, 1, 7, QStringLiteral("ООО \"ВИРТУАЛЬНЫЙ МАГАЗИН\""));
    FTables.Set(18, 1, 9, QStringLiteral("г. Москва, ул. Тестовая, д. 1"));
    FTables.Set(18, 1, 14, QStringLiteral("Магазин"));
    const TFNDocument* document = nullptr;
    FNBuildRegistration(input, false, document);
}

void TVirtualDevice::ReplaceFiscalStorage()
{
    const QString old = FFN.Serial;
    // The last six digits of the storage serial go up by 100 and wrap at a million: one ending
    // 000123 becomes 000223, one ending 999950 becomes 000050.
    const qint64 next = old.right(6).toLongLong() + 100;
    NewFiscalStorage(old.left(old.size() - 6) + QStringLiteral("%1").arg(next % 1000000, 6, 10, QLatin1Char('0')));
    FTables.Set(18, 1, 4, FFN.Serial);
    // A receipt open on the old storage is dropped without printing.
    FReceipt = {};
    Touch();
}

// Replacing the storage empties the queue of new documents and raises FDocumentsRewritten, so the
// next TakeDocumentsRewritten reports that the stored document list changed wholesale.
void TVirtualDevice::NewFiscalStorage(const QString& serial)
{
    FFN = TFiscalStorage(serial);
    FNewDocuments.clear();
    FDocumentsRewritten = true;
}

void TVirtualDevice::SetConfig(const TDeviceConfig& config)
{
    const bool relayout = config.AltTableLayout != FConfig.AltTableLayout;
    FConfig = config;
    if (relayout) {
        // The other layout's table 16 holds other things; every other table keeps its values.
        const QJsonObject kept = FTables.ToJson();
        FTables = TDeviceTables(FConfig.AltTableLayout);
        FTables.FromJson(kept);
        FTables.InitTable(16);
        ApplyAddressToTables();
    }
    Touch();
}

bool TVirtualDevice::AnswersAt(int comNumber, int baudCode) const
{
    // Both the port number and the baud code must match the configuration.
    return comNumber == FConfig.ComNumber && baudCode == FConfig.BaudCode;
}

bool TVirtualDevice::AnswersTcp(const QString& host, int port) const
{
    if (port != FConfig.TcpPort)
        return false;
    return host.compare(FConfig.Host, Qt::CaseInsensitive) == 0 || (IsLoopback(host) && IsLoopback(FConfig.Host));
}

int TVirtualDevice::GetExchangeParams(int portInterface, TExchangeParams& params) const
{
    // Only interfaces 0 to 3 and 128 are known; any other gives BadParameters.
    if (portInterface < 0 || (portInterface > 3 && portInterface != 128))
        return Err::BadParameters;
    // An interface never set reports the config baud, a timeout of 100 and the config TCP port;
    // interface 0 always reports the config baud, which SetExchangeParams keeps in step.
    params = FExchange.value(portInterface, TExchangeParams{FConfig.BaudCode, 100, FConfig.TcpPort});
    if (portInterface == 0)
        params.BaudCode = FConfig.BaudCode;
    return Err::Ok;
}

int TVirtualDevice::SetExchangeParams(int portInterface, const TExchangeParams& params)
{
    if (portInterface < 0 || (portInterface > 3 && portInterface != 128))
        return Err::BadParameters;
    // Baud codes run 0 to 9 and timeouts 0 to 255000, checked before anything is stored.
    if (params.BaudCode < 0 || params.BaudCode > 9 || params.Timeout < 0 || params.Timeout > 255000)
        return Err::BadParameters;
    FExchange[portInterface] = params;
    // Interface 0 is the device's own port: its baud also becomes the config baud, which AnswersAt
    // compares, and is written to table 1 field 15.
    if (portInterface == 0) {
        FConfig.BaudCode = params.BaudCode;
        FTables.Set(1, 1, 15, qint64(params.BaudCode));
    }
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SetSerialNumber(const QString& serial)
{
    // The serial can change only while the storage holds no registration; it must be all digits
    // and at most 20 characters.
    if (!FFN.Registrations().isEmpty())
        return Err::WrongOperation;
    if (!AllDigits(serial) || serial.size() > 20)
        return Err::BadParameters;
    FSerial = serial;
    FTables.Set(18, 1, 1, serial);
    Touch();
    return Err::Ok;
}

// Device time is the host clock shifted by FClockOffsetMs; SetTime and ConfirmDate move only the
// offset.
QDateTime TVirtualDevice::Now() const { return QDateTime::currentDateTime().addMSecs(FClockOffsetMs); }

QString TVirtualDevice::Description() { return QStringLiteral("ВИРТУАЛЬНАЯ ККТ"); }
QString TVirtualDevice::SoftVersion() { return QStringLiteral("C.1"); }
int TVirtualDevice::SoftBuild() { return 1; }
QDate TVirtualDevice::SoftDate() { return QDate(2024, 3, 1); }

// The mode is derived anew on each call, in priority order: an open receipt gives 8 with the kind
// as sub-status, an open non-fiscal document 8 with 4, a date awaiting confirmation 6, an open
// session 2, or 3 once it is older than DayMs, and otherwise 4.
TDeviceStatus TVirtualDevice::Status() const
{
    TDeviceStatus s;
    s.Now = Now();
    if (FReceipt.Open) {
        s.Mode = 8;
        s.ModeStatus = int(FReceipt.Kind);
    } else if (FNonFiscalOpen) {
        s.Mode = 8;
        s.ModeStatus = 4;
    } else if (FDatePending) {
        s.Mode = 6;
    } else if (FFN.SessionOpen) {
        s.Mode = FFN.SessionOpened.msecsTo(s.Now) > DayMs ? 3 : 2;
    } else {
        s.Mode = 4;
    }
    // While the derived mode still equals the last noted FMode, the noted previous mode is
    // reported; once the mode has moved and NoteMode has not yet run, FMode itself is the previous
    // one.
    s.PreviousMode = s.Mode == FMode ? FPreviousMode : FMode;
    s.OperationsInReceipt = FReceipt.Open ? FReceipt.Operations : 0;
    s.DocumentNumber = FDocumentNumber;
    // With a session open, the last closed one is the one before it: open session 5 reports 4.
    s.LastClosedSession = FFN.SessionOpen ? FFN.SessionNumber - 1 : FFN.SessionNumber;
    s.LogicalNumber = int(FTables.Int(1, 1, 1));
    // receipt roll present, two decimals in prices, receipt optical sensor, receipt lever down
    s.Flags = (1 << 1) | (1 << 4) | (1 << 7) | (1 << 9);
    s.SerialNumber = FSerial;
    s.INN = FTables.Str(18, 1, 2);
    return s;
}

void TVirtualDevice::NoteMode()
{
    // A transition is recorded only when the mode differs from FMode, so repeated calls in one
    // mode keep FPreviousMode.
    const int mode = Status().Mode;
    if (mode == FMode)
        return;
    FPreviousMode = FMode;
    FMode = mode;
    Touch();
}

QString TVirtualDevice::ModeDescription(int mode)
{
    static const QString texts[] = {
        QStringLiteral("Принтер в рабочем режиме"),
        QStringLiteral("Выдача данных"),
        QStringLiteral("Открытая смена, 24 часа не кончились"),
        QStringLiteral("Открытая смена, 24 часа кончились"),
        QStringLiteral("Закрытая смена"),
        QStringLiteral("Блокировка по неправильному паролю налогового инспектора"),
        QStringLiteral("Ожидание подтверждения ввода даты"),
        QStringLiteral("Разрешение изменения положения десятичной точки"),
        QStringLiteral("Открытый документ"),
    };
    // Modes 0 to 8 index the table; any other value gets the unknown-mode text.
    return mode >= 0 && mode < 9 ? texts[mode] : QStringLiteral("Неизвестный режим");
}

QString TVirtualDevice::AdvancedModeDescription(int mode)
{
    static const QString texts[] = {
        QStringLiteral("Бумага есть"),
        QStringLiteral("Пассивное отсутствие бумаги"),
        QStringLiteral("Активное отсутствие бумаги"),
        QStringLiteral("После активного отсутствия бумаги"),
        QStringLiteral("Фаза печати операции полных фискальных отчетов"),
        QStringLiteral("Фаза печати операции"),
    };
    return mode >= 0 && mode < 6 ? texts[mode] : QStringLiteral("Неизвестный подрежим");
}

// Scans table 2 rows 1 to 30 for the password in field 1; the lowest matching row wins, so
// duplicate passwords resolve to the first row, and 0 means no operator matched.
int TVirtualDevice::OperatorOf(int password) const
{
    for (int row = 1; row <= 30; ++row)
        if (FTables.Int(2, row, 1) == password)
            return row;
    return 0;
}

int TVirtualDevice::CheckPassword(int password, bool administrator, int& operatorNumber) const
{
    const int op = OperatorOf(password);
    // Administrator checks accept only rows 29 and 30. operatorNumber is written only on success.
    if (op == 0 || (administrator && op != 30 && op != 29))
        return Err::WrongPassword;
    operatorNumber = op;
    return Err::Ok;
}

// The date changes in two steps: this records it and puts the device in mode 6, and ConfirmDate
// applies it. Refused while a receipt or session is open.
int TVirtualDevice::SetDate(const QDate& date)
{
    if (FReceipt.Open)
        return Err::ReceiptOpen;
    if (FFN.SessionOpen)
        return Err::WrongMode;
    if (!date.isValid())
        return Err::BadParameters;
    FDatePending = true;
    FPendingDate = date;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::ConfirmDate(const QDate& date)
{
    if (!FDatePending)
        return Err::WrongMode;
    if (date != FPendingDate)
        return Err::BadParameters;
    // The confirmed date can't be earlier than the date of the last stored fiscal document; with
    // no documents, any matching date passes.
    if (FFN.LastDocumentTime().isValid() && date < FFN.LastDocumentTime().date())
        return Err::FNWrongDateTime;
    const QDateTime now = Now();
    // The offset moves by the gap to the same time of day on the new date, so the clock keeps its
    // time and only the date jumps.
    FClockOffsetMs += now.msecsTo(QDateTime(date, now.time()));
    FDatePending = false;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SetTime(const QTime& time)
{
    if (FReceipt.Open)
        return Err::ReceiptOpen;
    if (!time.isValid())
        return Err::BadParameters;
    const QDateTime now = Now();
    // The offset moves so the current device date now reads the given time; the date stays.
    FClockOffsetMs += now.msecsTo(QDateTime(now.date(), time));
    Touch();
    return Err::Ok;
}

// Counts every finished document, fiscal or not; the operation register counts one more and the
// 32-bit counter is set to the new number.
int TVirtualDevice::NextDocumentNumber()
{
    ++FDocumentNumber;
    FRegisters.Count(OpReg::DocumentNumber);
    FRegisters.SetCounter32(OpReg::DocumentNumber32, quint32(FDocumentNumber));
    return FDocumentNumber;
}

// Lays out one printed line of the font's width. With a right part, the left is cut to leave room
// for it and one space, and spaces push the right part to the edge: width 20, left of 4 characters
// and right of 6 give 10 spaces between them. A right part as wide as the line still gets one
// space, so the line runs past the width.
void TVirtualDevice::Print(const QString& left, const QString& right, int font)
{
    const int width = CharsPerLine(font);
    QString line;
    if (right.isEmpty())
        line = left.left(width);
    else {
        const QString l = left.left(qMax(0, width - int(right.size()) - 1));
        line = l + QString(qMax(1, width - int(l.size()) - int(right.size())), QLatin1Char(' ')) + right;
    }
    // While a buffered shift report is being built, lines go only to FZBuffer and reach neither
    // the document nor the journal until PrintBufferedCloseSession.
    if (FToBuffer) {
        FZBuffer.append(line);
        return;
    }
    FDocumentLines.append(line);
    FJournal.PrintText(line, font);
}

void TVirtualDevice::PrintHeader(const QString& title)
{
    for (int row = 1; row <= 4; ++row) {
        const QString cliche = FTables.Str(4, row, 1);
        if (!cliche.isEmpty())
            Print(cliche);
    }
    const QString user = FTables.Str(18, 1, 7);
    if (!user.isEmpty())
        Print(user);
    Print(title);
    // Shows FDocumentNumber + 1 because NextDocumentNumber runs only once the document is
    // finished.
    Print(Now().toString(QStringLiteral("dd.MM.yy hh:mm")), QStringLiteral("ДОК. %1").arg(FDocumentNumber + 1));
}

void TVirtualDevice::PrintFNTrailer(const TFNDocument& document)
{
    Print(QStringLiteral("РН ККТ:"), FTables.Str(18, 1, 3));
    Print(QStringLiteral("ЗН ККТ:"), FSerial);
    Print(QStringLiteral("ФН:"), FFN.Serial);
    Print(QStringLiteral("ФД:"), QString::number(document.Number));
    Print(QStringLiteral("ФП:"), QString::number(document.FiscalSign));
}

void TVirtualDevice::EndDocument()
{
    // A copy repeats the document; the trailer comes again with the copy's own ending.
    FLastDocument = FDocumentLines;
    for (int row = 12; row <= 14; ++row) {
        const QString trailer = FTables.Str(4, row, 1);
        if (!trailer.isEmpty())
            Print(trailer);
    }
    // After the trailer rows, the journal gets the feed count from table 1 field 12 and a cut
    // chosen by field 4: 1 full, 2 partial, any other value none.
    FJournal.Feed(int(FTables.Int(1, 1, 12)));
    switch (FTables.Int(1, 1, 4)) {
    case 1:
        FJournal.Cut(false);
        break;
    case 2:
        FJournal.Cut(true);
        break;
    default:
        break;
    }
    FDocumentLines.clear();
    Touch();
}

// Stamps the document with device time, stores it, queues the stored copy for TakeNewDocuments and
// records its number in the 32-bit counter. It then closes the storage's open document, prints the
// trailer with the stored number and fiscal sign, takes the next document number and ends the
// printout unless the shift report is buffered. The returned reference is to the stored copy.
const TFNDocument& TVirtualDevice::IssueFNDocument(TFNDocument document)
{
    document.When = Now();
    const TFNDocument& stored = FFN.Append(document);
    FNewDocuments.append(stored);
    FRegisters.SetCounter32(OpReg::FNDocumentNumber32, quint32(stored.Number));
    FFN.OpenDocument = FNOpen::None;
    PrintFNTrailer(stored);
    NextDocumentNumber();
    // A shift report kept in the buffer ends when the buffer is printed.
    if (!FToBuffer)
        EndDocument();
    Touch();
    return stored;
}

// No receipt or non-fiscal document may be open (ReceiptOpen) and no session (WrongMode).
int TVirtualDevice::BetweenShiftsState() const
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    return FFN.SessionOpen ? Err::WrongMode : Err::Ok;
}

// Report states need no open document and fiscal storage; a closed session is needed only when
// asked for.
int TVirtualDevice::FNReportState(bool needsClosedShift) const
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!Fiscal())
        return Err::FNWrongState;
    return needsClosedShift && FFN.SessionOpen ? Err::WrongMode : Err::Ok;
}

// Checks run in this order: unconfirmed date, storage not fiscal, session open past 24 hours. A
// closed session passes, since EnsureShiftForReceipt opens one next.
int TVirtualDevice::ShiftState() const
{
    if (FDatePending)
        return Err::DateNotConfirmed;
    if (!Fiscal())
        return Err::FNWrongState;
    if (FFN.SessionOpen && FFN.SessionOpened.msecsTo(Now()) > DayMs)
        return Err::ShiftOver24Hours;
    return Err::Ok;
}

// Opens a session on demand, so the first receipt or cash operation of a shift also prints the
// opening report.
int TVirtualDevice::EnsureShiftForReceipt()
{
    if (int code = ShiftState())
        return code;
    return FFN.SessionOpen ? Err::Ok : OpenSession();
}

int TVirtualDevice::OpenSession()
{
    if (int code = BetweenShiftsState())
        return code;
    if (FDatePending)
        return Err::DateNotConfirmed;
    if (!Fiscal())
        return Err::FNWrongState;
    // The session number counts up from the stored value and the receipt number restarts at 0;
    // table 18 field 17 keeps only the low 16 bits, so session 65537 shows as 1.
    FFN.SessionOpen = true;
    ++FFN.SessionNumber;
    FFN.ReceiptNumber = 0;
    FFN.SessionOpened = Now();
    FTables.Set(18, 1, 17, qint64(FFN.SessionNumber & 0xFFFF));
    PrintHeader(QStringLiteral("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ"));
    Print(QStringLiteral("СМЕНА"), QString::number(FFN.SessionNumber));
    TFNDocument document;
    document.Type = FNDoc::OpenSession;
    document.SessionNumber = FFN.SessionNumber;
    IssueFNDocument(document);
    return Err::Ok;
}

// Checks only, changing nothing: an open receipt refuses first; opening then needs a closed
// session and fiscal storage, closing needs an open session.
int TVirtualDevice::BeginSession(bool opening) const
{
    if (FReceipt.Open)
        return Err::ReceiptOpen;
    if (opening) {
        if (FFN.SessionOpen)
            return Err::WrongMode;
        return Fiscal() ? Err::Ok : Err::FNWrongState;
    }
    return FFN.SessionOpen ? Err::Ok : Err::WrongMode;
}

void TVirtualDevice::PrintTotals()
{
    // Totals are read from the registers as they stand, so CloseSession prints them before
    // clearing the shift.
    Print(QStringLiteral("СМЕНА"), QString::number(FFN.SessionNumber));
    for (int k = 0; k < 4; ++k) {
        const TReceiptKind kind = TReceiptKind(k);
        Print(KindTitle(kind), AmountText(FRegisters.Cash(CashReg::ShiftTotal(kind))));
        Print(QStringLiteral("  ЧЕКОВ"), QString::number(FRegisters.Operation(OpReg::ShiftReceipts(kind))));
    }
    Print(QStringLiteral("ВНЕСЕНИЯ"), AmountText(FRegisters.Cash(CashReg::CashIncome)));
    Print(QStringLiteral("ВЫПЛАТЫ"), AmountText(FRegisters.Cash(CashReg::CashOutcome)));
    Print(QStringLiteral("НАЛИЧНЫХ В КАССЕ"), AmountText(FRegisters.Cash(CashReg::CashInDrawer)));
}

// A report with no fiscal document: it takes a document number and ends the printout but changes
// no register.
int TVirtualDevice::PrintReport(const QString& title)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    PrintHeader(title);
    PrintTotals();
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::CloseSession(bool toBuffer)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!FFN.SessionOpen)
        return Err::WrongMode;
    // With toBuffer, the report and its fiscal trailer collect in FZBuffer and IssueFNDocument
    // skips EndDocument; FToBuffer drops right after so later printing goes out normally.
    if (toBuffer)
        FZBuffer.clear();
    FToBuffer = toBuffer;
    PrintHeader(QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"));
    PrintTotals();
    TFNDocument document;
    document.Type = FNDoc::CloseSession;
    document.SessionNumber = FFN.SessionNumber;
    IssueFNDocument(document);
    FToBuffer = false;
    // Shift registers are cleared only after the totals were printed; when table 1 field 2 is
    // nonzero the drawer is emptied by adding its own negative.
    FRegisters.ClearShift();
    if (FTables.Int(1, 1, 2))
        FRegisters.AddCash(CashReg::CashInDrawer, -FRegisters.Cash(CashReg::CashInDrawer));
    FRegisters.Count(OpReg::ZReports);
    FFN.SessionOpen = false;
    FFN.ReceiptNumber = 0;
    Touch();
    return Err::Ok;
}

// Prints the buffered report into the document and journal and ends it; with nothing buffered it
// gives WrongOperation. The document number was already taken when the report was built.
int TVirtualDevice::PrintBufferedCloseSession()
{
    if (FZBuffer.isEmpty())
        return Err::WrongOperation;
    for (const QString& line : FZBuffer)
        Print(line);
    FZBuffer.clear();
    EndDocument();
    return Err::Ok;
}

// Opening first ensures a session, which may print an opening report, then resets FReceipt and
// marks the storage as holding an open receipt or correction.
int TVirtualDevice::OpenReceipt(TReceiptKind kind, bool correction)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = EnsureShiftForReceipt())
        return code;
    FReceipt = {};
    FReceipt.Open = true;
    FReceipt.Kind = kind;
    FReceipt.Correction = correction;
    FFN.OpenDocument = correction ? FNOpen::Correction : FNOpen::Receipt;
    PrintHeader(correction ? QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ") : QStringLiteral("КАССОВЫЙ ЧЕК"));
    Print(KindTitle(kind));
    Touch();
    return Err::Ok;
}

// The tax row is the item's rate, or failing that its first positive tax group; rows outside 1 to
// 10 give no tax.
qint64 TVirtualDevice::TaxOf(const TItem& item, qint64 sum) const
{
    int row = item.TaxRate;
    if (row == 0)
        for (int g : item.TaxGroups)
            if (g > 0) {
                row = g;
                break;
            }
    if (row < 1 || row > 10)
        return 0;
    const qint64 rate = FTables.Int(6, row, 1); // hundredths of a percent, included in the price
    // The tax is taken out of a price that includes it: sum 1200000 at rate 2000 gives 1200000 *
    // 2000 / 12000 = 200000, 20.00 of a 120.00 sum.
    return RoundToKopecks(sum * rate / (10000 + rate));
}

// After the checks, a receipt of the item's kind is opened if none is open, and an open receipt of
// another kind gives WrongOperation. A receipt opened here stays open if a later check fails.
int TVirtualDevice::RegisterItem(const TItem& item)
{
    if (FNonFiscalOpen)
        return Err::WrongMode;
    if (item.Department < 1 || item.Department > 16 || item.QuantityMilli <= 0 || item.Price < 0
        || item.TaxRate < 0 || item.TaxRate > 10)
        return Err::BadParameters;
    for (int g : item.TaxGroups)
        if (g < 0 || g > 6)
            return Err::BadParameters;
    if (!FReceipt.Open) {
        if (int code = OpenReceipt(item.Kind, false))
            return code;
    } else if (item.Kind != FReceipt.Kind) {
        return Err::WrongOperation;
    }
    if (FReceipt.Lines.size() >= MaxReceiptLines)
        return Err::FNTooManyItems;
    // A given sum is taken as is; otherwise price times quantity in thousandths is computed in 128
    // bits so the product can't overflow, then rounded: 100000 at 1500 gives 150000, so 10.00 x
    // 1.500 = 15.00.
    const qint64 sum = item.SumGiven ? item.Sum
                                     : RoundToKopecks(qint64((__int128(item.Price) * item.QuantityMilli) / 1000));
    if (sum < 0)
        return Err::BadParameters;
    FReceipt.Lines.append(TReceiptLine{item, sum, TaxOf(item, sum), false});
    ++FReceipt.Operations;
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QStringLiteral("%1 X %2").arg(QuantityText(item.QuantityMilli), AmountText(item.Price)),
          QStringLiteral("=") + AmountText(sum));
    Touch();
    return Err::Ok;
}

// Lines add, storno lines subtract, charges add and discounts subtract.
qint64 TVirtualDevice::ReceiptTotal() const
{
    qint64 total = FReceipt.Charges - FReceipt.Discounts;
    for (const auto& line : FReceipt.Lines)
        total += line.Storno ? -line.Sum : line.Sum;
    return total;
}

int TVirtualDevice::StornoItem(const TItem& item)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (item.Department < 1 || item.Department > 16 || item.QuantityMilli <= 0 || item.Price < 0)
        return Err::BadParameters;
    const qint64 sum = RoundToKopecks(qint64((__int128(item.Price) * item.QuantityMilli) / 1000));
    // A storno can't take the running total below zero.
    if (ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    TItem stornoed = item;
    // The storno line takes the receipt's kind whatever the item says, so CloseReceipt books it
    // under the receipt's kind.
    stornoed.Kind = FReceipt.Kind;
    FReceipt.Lines.append(TReceiptLine{stornoed, sum, TaxOf(stornoed, sum), true});
    ++FReceipt.Operations;
    Print(QStringLiteral("СТОРНО"));
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QStringLiteral("%1 X %2").arg(QuantityText(item.QuantityMilli), AmountText(item.Price)),
          QStringLiteral("=-") + AmountText(sum));
    Touch();
    return Err::Ok;
}

// Applies a discount or charge, or a storno of one, to the whole receipt. The sum is rounded to
// kopecks and must be positive, and a storno can't exceed what was added before.
int TVirtualDevice::Adjust(bool charge, bool storno, qint64 sum, const QString& text)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    sum = RoundToKopecks(sum);
    if (sum <= 0)
        return Err::BadParameters;
    qint64& target = charge ? FReceipt.Charges : FReceipt.Discounts;
    if (storno && sum > target)
        return Err::WrongOperation;
    // A discount or a storno of a charge lowers the total and must not take it below zero; a
    // charge or a storno of a discount raises it.
    const bool lowersTotal = charge == storno;
    if (lowersTotal && ReceiptTotal() - sum < 0)
        return Err::NegativeTotal;
    target += storno ? -sum : sum;
    ++FReceipt.Operations;
    if (!text.isEmpty())
        Print(text);
    const QString what = charge ? QStringLiteral("НАДБАВКА") : QStringLiteral("СКИДКА");
    Print(storno ? QStringLiteral("СТОРНО ") + what : what, (lowersTotal ? QStringLiteral("=-") : QStringLiteral("=")) + AmountText(sum));
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SubTotal(qint64& total) const
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    total = ReceiptTotal();
    return Err::Ok;
}

// All checks come before any register changes: rates in range, a non-negative total, payments
// covering the total, non-cash not above it, cash for payouts and the tax type. Then the registers
// are booked, the totals printed and the fiscal document issued.
int TVirtualDevice::CloseReceipt(const TCloseParams& params, bool fnReceipt, TClosedReceipt& closed)
{
    if (!FReceipt.Open)
        return Err::WrongMode;
    if (params.DiscountBasisPoints < 0 || params.DiscountBasisPoints > 9999 || params.RoundingKopecks < 0
        || params.RoundingKopecks > 99)
        return Err::BadParameters;
    const TReceiptKind kind = FReceipt.Kind;
    const qint64 subtotal = ReceiptTotal();
    // A receipt discount in basis points comes off the subtotal, then the rounding in kopecks:
    // subtotal 1000000 at 500 points loses 50000, and rounding 5 takes 500 more, leaving 949500.
    const qint64 receiptDiscount = RoundToKopecks(subtotal * params.DiscountBasisPoints / 10000);
    const qint64 total = subtotal - receiptDiscount - params.RoundingKopecks * 100;
    if (total < 0)
        return Err::NegativeTotal;
    qint64 paid = 0;
    qint64 nonCash = 0;
    // Payment 0 is cash and the other 15 are non-cash; non-cash may not exceed the total, so
    // change can come only from cash.
    for (int p = 0; p < 16; ++p) {
        if (params.Payments[p] < 0)
            return Err::BadParameters;
        paid += params.Payments[p];
        if (p > 0)
            nonCash += params.Payments[p];
    }
    if (paid < total)
        return Err::PaymentsBelowTotal;
    if (nonCash > total)
        return Err::NonCashAboveTotal;
    const qint64 change = paid - total;
    // Cash moved is cash paid less change: a total of 949500 paid with 1000000 in cash gives
    // change 50500 and moves 949500.
    const qint64 cashMoved = params.Payments[0] - change;
    if (!IsIncoming(kind) && cashMoved > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    const auto registrations = FFN.Registrations();
    const int registeredTax = registrations.isEmpty() ? 0 : registrations.last()->TaxType;
    // With fnReceipt, a nonzero TaxType must be one bit present in the last registration's mask:
    // mask 5 accepts 1 and 4 but not 2, and 3 fails as two bits. With no registration the mask is
    // 0 and every nonzero type fails.
    if (fnReceipt && params.TaxType != 0 && (!IsSingleBit(params.TaxType) || !(params.TaxType & registeredTax)))
        return Err::FNNotAsRegistered;

    for (const auto& line : FReceipt.Lines) {
        // Storno lines count only in the storno registers and skip department and tax registers.
        if (line.Storno) {
            FRegisters.AddCash(CashReg::Storno(kind), line.Sum);
            FRegisters.Count(OpReg::Storno(kind));
            continue;
        }
        FRegisters.AddCash(CashReg::Department(kind, line.Item.Department), line.Sum);
        FRegisters.Count(OpReg::Department(kind, line.Item.Department));
        // A line counts under its rate in the extended registers and under its first positive tax
        // group in the cash registers.
        if (line.Item.TaxRate > 0) {
            FRegisters.AddExtended(ExtReg::TaxTurnover(kind, line.Item.TaxRate), line.Sum);
            FRegisters.AddExtended(ExtReg::TaxSum(kind, line.Item.TaxRate), line.Tax);
        }
        for (int g : line.Item.TaxGroups)
            if (g > 0) {
                FRegisters.AddCash(CashReg::TaxTurnover(kind, g), line.Sum);
                FRegisters.AddCash(CashReg::TaxSum(kind, g), line.Tax);
                break;
            }
    }
    FRegisters.AddCash(CashReg::Discount(kind), FReceipt.Discounts + receiptDiscount);
    FRegisters.AddCash(CashReg::Charge(kind), FReceipt.Charges);
    // The first payment register gets cash net of change; the others get the amounts as paid.
    for (int p = 0; p < 16; ++p)
        FRegisters.AddCash(CashReg::Payment(kind, p + 1), p == 0 ? cashMoved : params.Payments[p]);
    FRegisters.AddCash(CashReg::CashInDrawer, IsIncoming(kind) ? cashMoved : -cashMoved);
    FRegisters.AddCash(CashReg::ShiftTotal(kind), total);
    FRegisters.AddCash(CashReg::GrandTotal(kind), total);
    FRegisters.Count(OpReg::ShiftReceipts(kind));
    FRegisters.Count(OpReg::ReceiptNumber(kind));
    FRegisters.AddExtended(ExtReg::ShiftReceipts(kind), 1);
    // The receipt count spans two operation registers, the next one holding the upper 16 bits; it
    // is read, raised by one and stored back through SetCounter32.
    const int receiptsSoFar = (FRegisters.Operation(OpReg::Receipts32 + 1) << 16) | FRegisters.Operation(OpReg::Receipts32);
    FRegisters.SetCounter32(OpReg::Receipts32, quint32(receiptsSoFar + 1));

    if (receiptDiscount > 0)
        Print(QStringLiteral("СКИДКА НА ЧЕК"), QStringLiteral("=-") + AmountText(receiptDiscount));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(total));
    for (int p = 0; p < 16; ++p)
        if (params.Payments[p] > 0)
            Print(FTables.Str(5, p + 1, 1), QStringLiteral("=") + AmountText(params.Payments[p]));
    if (change > 0)
        Print(QStringLiteral("СДАЧА"), QStringLiteral("=") + AmountText(change));
    if (!params.Text.isEmpty())
        Print(params.Text);
    TFNDocument document;
    document.Type = FReceipt.Correction ? FNDoc::Correction : FNDoc::Receipt;
    document.SessionNumber = FFN.SessionNumber;
    // Each fiscal receipt takes the next receipt number of the session.
    document.ReceiptNumber = ++FFN.ReceiptNumber;
    document.OperationType = OperationOf(kind);
    document.Sum = total;
    const TFNDocument& stored = IssueFNDocument(document);
    // The receipt clears only after its document is stored; closed reports change, total and the
    // stored document's number and fiscal sign.
    FReceipt = {};
    closed = TClosedReceipt{change, total, stored.Number, stored.FiscalSign};
    return Err::Ok;
}

// Cancels either kind of open document, and only a fiscal receipt counts in the cancellation
// registers. The storage's open document and pending tags are dropped, yet the cancellation still
// takes a document number and ends the printout.
int TVirtualDevice::CancelReceipt()
{
    if (!FReceipt.Open && !FNonFiscalOpen)
        return Err::WrongMode;
    Print(FReceipt.Open ? QStringLiteral("ЧЕК АННУЛИРОВАН") : QStringLiteral("ДОКУМЕНТ АННУЛИРОВАН"));
    if (FReceipt.Open) {
        FRegisters.Count(OpReg::ShiftCancelled);
        FRegisters.Count(OpReg::CancelledNumber);
    }
    FReceipt = {};
    FNonFiscalOpen = false;
    FFN.OpenDocument = FNOpen::None;
    FFN.PendingTags.clear();
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

// The sum is rounded to kopecks and must be positive, a session opens if needed, and a payout
// can't exceed the drawer. No fiscal document is issued; only the income or outcome, drawer and
// count registers change.
int TVirtualDevice::CashInOut(bool income, qint64 sum)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    sum = RoundToKopecks(sum);
    if (sum <= 0)
        return Err::BadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    if (!income && sum > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    PrintHeader(income ? QStringLiteral("ВНЕСЕНИЕ") : QStringLiteral("ВЫПЛАТА"));
    Print(QStringLiteral("СУММА"), QStringLiteral("=") + AmountText(sum));
    FRegisters.AddCash(income ? CashReg::CashIncome : CashReg::CashOutcome, sum);
    FRegisters.AddCash(CashReg::CashInDrawer, income ? sum : -sum);
    FRegisters.Count(income ? OpReg::ShiftIncomes : OpReg::ShiftOutcomes);
    FRegisters.Count(income ? OpReg::IncomeNumber : OpReg::OutcomeNumber);
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::RepeatDocument()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (FLastDocument.isEmpty())
        return Err::WrongOperation;
    // EndDocument sets FLastDocument to the copy's own lines, so the original list is kept here
    // and put back, and a second repeat copies the original rather than the copy.
    const QStringList last = FLastDocument;
    Print(QStringLiteral("КОПИЯ"));
    for (const QString& line : last)
        Print(line);
    EndDocument();
    FLastDocument = last;
    return Err::Ok;
}

int TVirtualDevice::ContinuePrint() const { return Err::Ok; }

int TVirtualDevice::CharWidth(int font)
{
    // Widths and heights in dots for fonts 1 to 7; any other font gives 0, which PrintLine and
    // PrintWrapped refuse as BadParameters.
    static const int widths[] = {12, 18, 24, 16, 8, 9, 6};
    return font >= 1 && font <= 7 ? widths[font - 1] : 0;
}

int TVirtualDevice::CharHeight(int font)
{
    static const int heights[] = {24, 24, 48, 24, 16, 18, 12};
    return font >= 1 && font <= 7 ? heights[font - 1] : 0;
}

int TVirtualDevice::CharsPerLine(int font)
{
    // Characters per line is the print width in dots divided by the font width, with the remainder
    // dropped; 0 for an unknown font.
    const int width = CharWidth(font);
    return width ? PrintWidthDots() / width : 0;
}

int TVirtualDevice::PrintLine(const QString& text, int font)
{
    if (CharWidth(font) == 0)
        return Err::BadParameters;
    Print(text, {}, font);
    Touch();
    return Err::Ok;
}

// Line breaks in any of the three forms become one newline, and each line is cut into pieces of
// the line width: 25 characters at width 10 print as 10, 10 and 5.
int TVirtualDevice::PrintWrapped(const QString& text, int font)
{
    const int width = CharsPerLine(font);
    if (width == 0)
        return Err::BadParameters;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        QString rest = line;
        // A do-while so an empty line still prints one empty row.
        do {
            Print(rest.left(width), {}, font);
            rest.remove(0, width);
        } while (!rest.isEmpty());
    }
    Touch();
    return Err::Ok;
}

int TVirtualDevice::Feed(int lines)
{
    // Only 1 to 255 lines.
    if (lines < 1 || lines > 255)
        return Err::BadParameters;
    FJournal.Feed(lines);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::Cut(bool partial)
{
    FJournal.Cut(partial);
    Touch();
    return Err::Ok;
}

// A non-fiscal document needs no session or fiscal storage; it ends in CloseNonFiscal or
// CancelReceipt.
int TVirtualDevice::OpenNonFiscal()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    FNonFiscalOpen = true;
    PrintHeader(QStringLiteral("НЕФИСКАЛЬНЫЙ ДОКУМЕНТ"));
    return Err::Ok;
}

int TVirtualDevice::CloseNonFiscal()
{
    if (!FNonFiscalOpen)
        return Err::WrongMode;
    FNonFiscalOpen = false;
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

// Tags are only collected in PendingTags; they need an open receipt or an FN document begun by one
// of the FNBegin methods, and a number from 1 to 65535. FNBeginRegistration, CancelReceipt and
// FNCancelDocument clear them.
int TVirtualDevice::FNSendTag(const TFNTag& tag)
{
    if (!FReceipt.Open && FFN.OpenDocument == FNOpen::None)
        return Err::FNWrongState;
    if (tag.Number < 1 || tag.Number > 65535)
        return Err::FNBadParameters;
    FFN.PendingTags.append(tag);
    Touch();
    return Err::Ok;
}

// Types 0 and 1 need storage still in setup and choose registration or reregistration with new
// storage; type 2 needs fiscal storage. Pending tags are cleared so the report starts with none.
int TVirtualDevice::FNBeginRegistration(int reportType)
{
    if (int code = BetweenShiftsState())
        return code;
    switch (reportType) {
    case 0:
    case 1:
        if (FFN.LifeState != FNPhase::Setup)
            return Err::FNWrongState;
        FFN.OpenDocument = reportType == 0 ? FNOpen::Registration : FNOpen::ReregistrationNewFN;
        break;
    case 2:
        if (!Fiscal())
            return Err::FNWrongState;
        FFN.OpenDocument = FNOpen::Reregistration;
        break;
    default:
        return Err::FNBadParameters;
    }
    FFN.PendingTags.clear();
    Touch();
    return Err::Ok;
}

void TVirtualDevice::ApplyRegistrationToTables(const TRegistrationInput& input)
{
    // Writes the device serial, the given INN, RNM, tax type and work mode and the storage serial
    // into table 18; field 18 gets the registration count less one, never below 0.
    FTables.Set(18, 1, 1, FSerial);
    FTables.Set(18, 1, 2, input.INN);
    FTables.Set(18, 1, 3, input.RNM);
    FTables.Set(18, 1, 4, FFN.Serial);
    FTables.Set(18, 1, 5, qint64(input.TaxType));
    FTables.Set(18, 1, 6, qint64(input.WorkMode));
    FTables.Set(18, 1, 18, qint64(qMax(0, int(FFN.Registrations().size()) - 1)));
    FTables.Set(18, 1, 19, qint64(1));
}

int TVirtualDevice::FNBuildRegistration(const TRegistrationInput& input, bool reregistration,
                                        const TFNDocument*& document)
{
    if (int code = BetweenShiftsState())
        return code;
    const QString inn = input.INN.trimmed();
    const QString rnm = input.RNM.trimmed();
    // INN and RNM are checked after trimming: INN of 10 or 12 digits, RNM of 1 to 20 digits, tax
    // type 1 to 63 and work mode 0 to 255.
    if (!AllDigits(inn) || (inn.size() != 10 && inn.size() != 12) || !AllDigits(rnm) || rnm.size() > 20
        || input.TaxType < 1 || input.TaxType > 63 || input.WorkMode < 0 || input.WorkMode > 255)
        return Err::FNBadParameters;
    if (reregistration) {
        // A reregistration needs fiscal storage, except that storage still in setup accepts reason
        // code 1.
        const bool newStorage = FFN.LifeState == FNPhase::Setup && input.ReasonCode == 1;
        if (!Fiscal() && !newStorage)
            return Err::FNWrongState;
    } else if (FFN.LifeState != FNPhase::Setup) {
        return Err::FNWrongState;
    }
    // Storage with no registrations left refuses as if in the wrong state.
    if (FFN.FreeRegistrations() == 0)
        return Err::FNWrongState;
    TFNDocument doc;
    doc.Type = reregistration ? FNDoc::Reregistration : FNDoc::Registration;
    doc.INN = inn;
    doc.RNM = rnm;
    doc.INNOFD = FTables.Str(18, 1, 12);
    doc.TaxType = input.TaxType;
    doc.WorkMode = input.WorkMode;
    // The extended work mode and, for reregistration, the extended reason come from fields 21 and
    // 22 of the table RegistrationExTable names.
    doc.WorkModeEx = int(FTables.Int(RegistrationExTable(), 1, 21));
    doc.ReasonCode = reregistration ? input.ReasonCode : 0;
    doc.ReasonCodeEx = reregistration ? quint32(FTables.Int(RegistrationExTable(), 1, 22)) : 0;
    // The storage turns fiscal before the document is issued, and the tables take the trimmed
    // values after it is stored.
    FFN.LifeState = FNPhase::Fiscal;
    TRegistrationInput applied = input;
    applied.INN = inn;
    applied.RNM = rnm;
    FTables.Set(18, 1, 2, inn);
    FTables.Set(18, 1, 3, rnm);
    PrintHeader(reregistration ? QStringLiteral("ОТЧЕТ ОБ ИЗМЕНЕНИИ ПАРАМЕТРОВ РЕГИСТРАЦИИ")
                               : QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
    Print(QStringLiteral("ИНН:"), inn);
    Print(QStringLiteral("СНО:"), QString::number(input.TaxType));
    Print(QStringLiteral("РЕЖИМ РАБОТЫ:"), QString::number(input.WorkMode));
    document = &IssueFNDocument(doc);
    ApplyRegistrationToTables(applied);
    return Err::Ok;
}

int TVirtualDevice::FNBeginCloseFiscalMode()
{
    if (int code = FNReportState(true))
        return code;
    FFN.OpenDocument = FNOpen::CloseFiscalMode;
    Touch();
    return Err::Ok;
}

// Needs fiscal storage and a closed session. The document carries INN and RNM from table 18; then
// the storage moves to PostFiscal and table 18 field 19 goes to 0, the field
// ApplyRegistrationToTables sets to 1.
int TVirtualDevice::FNCloseFiscalMode(const TFNDocument*& document)
{
    if (int code = FNReportState(true))
        return code;
    TFNDocument doc;
    doc.Type = FNDoc::CloseFiscalMode;
    doc.INN = FTables.Str(18, 1, 2);
    doc.RNM = FTables.Str(18, 1, 3);
    PrintHeader(QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ ФН"));
    document = &IssueFNDocument(doc);
    FFN.LifeState = FNPhase::PostFiscal;
    FTables.Set(18, 1, 19, qint64(0));
    return Err::Ok;
}

int TVirtualDevice::FNBeginCalculationState()
{
    if (int code = FNReportState(false))
        return code;
    FFN.OpenDocument = FNOpen::CalculationState;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::FNBuildCalculationState(const TFNDocument*& document)
{
    if (int code = FNReportState(false))
        return code;
    TFNDocument doc;
    doc.Type = FNDoc::CalculationState;
    // Unsent documents are counted before this report is stored, so it doesn't count itself; with
    // none unsent, FirstUnconfirmed stays unset.
    doc.UnconfirmedCount = FFN.UnsentCount();
    if (const TFNDocument* first = FFN.FirstUnsent())
        doc.FirstUnconfirmed = first->When;
    PrintHeader(QStringLiteral("ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ"));
    Print(QStringLiteral("НЕПЕРЕДАННЫХ ФД:"), QString::number(doc.UnconfirmedCount));
    document = &IssueFNDocument(doc);
    return Err::Ok;
}

int TVirtualDevice::FNBeginCorrection()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = EnsureShiftForReceipt())
        return code;
    FFN.OpenDocument = FNOpen::Correction;
    Touch();
    return Err::Ok;
}

// Takes a sign from 1 to 4 and a non-negative sum, rounded to kopecks; the document takes the next
// receipt number of the session, opening a session if needed. No register changes.
int TVirtualDevice::FNBuildCorrection(int calculationSign, qint64 sum, const TFNDocument*& document)
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (calculationSign < 1 || calculationSign > 4 || sum < 0)
        return Err::FNBadParameters;
    if (int code = EnsureShiftForReceipt())
        return code;
    TFNDocument doc;
    doc.Type = FNDoc::Correction;
    doc.SessionNumber = FFN.SessionNumber;
    doc.ReceiptNumber = ++FFN.ReceiptNumber;
    doc.OperationType = calculationSign;
    doc.Sum = RoundToKopecks(sum);
    PrintHeader(QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(doc.Sum));
    document = &IssueFNDocument(doc);
    return Err::Ok;
}

// With a receipt or non-fiscal document open this is CancelReceipt; otherwise it only drops the
// begun FN document and its pending tags, printing nothing.
int TVirtualDevice::FNCancelDocument()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return CancelReceipt();
    FFN.OpenDocument = FNOpen::None;
    FFN.PendingTags.clear();
    Touch();
    return Err::Ok;
}

// Replaces the storage with an empty one under the same serial, dropping its documents; tables and
// registers stay as they are.
int TVirtualDevice::FNResetState()
{
    if (FReceipt.Open || FNonFiscalOpen)
        return Err::ReceiptOpen;
    NewFiscalStorage(FFN.Serial);
    Touch();
    return Err::Ok;
}

QVector<TFNDocument> TVirtualDevice::TakeNewDocuments()
{
    QVector<TFNDocument> taken;
    // Swapping hands over the queue and leaves FNewDocuments empty, so each new document is taken
    // once.
    taken.swap(FNewDocuments);
    return taken;
}

// Read-and-clear: true once after the stored document list was replaced, then false until the next
// replacement.
bool TVirtualDevice::TakeDocumentsRewritten()
{
    const bool rewritten = FDocumentsRewritten;
    FDocumentsRewritten = false;
    return rewritten;
}

// Read-and-clear of FDirty, the flag Touch marks for a change worth saving.
bool TVirtualDevice::TakeDirty()
{
    const bool dirty = FDirty;
    FDirty = false;
    return dirty;
}

// 64-bit amounts go out as strings, since a JSON number is a double and would lose digits above
// 2^53.
QJsonObject TVirtualDevice::ReceiptToJson() const
{
    QJsonArray lines;
    for (const auto& line : FReceipt.Lines) {
        const TItem& i = line.Item;
        lines.append(QJsonObject{{"kind", int(i.Kind)},
                                 {"price", QString::number(i.Price)},
                                 {"quantity", QString::number(i.QuantityMilli)},
                                 {"department", i.Department},
                                 {"taxes", QJsonArray{i.TaxGroups[0], i.TaxGroups[1], i.TaxGroups[2], i.TaxGroups[3]}},
                                 {"rate", i.TaxRate},
                                 {"text", i.Text},
                                 {"sum", QString::number(line.Sum)},
                                 {"tax", QString::number(line.Tax)},
                                 {"storno", line.Storno}});
    }
    return QJsonObject{{"open", FReceipt.Open},
                       {"kind", int(FReceipt.Kind)},
                       {"correction", FReceipt.Correction},
                       {"lines", lines},
                       {"discounts", QString::number(FReceipt.Discounts)},
                       {"charges", QString::number(FReceipt.Charges)},
                       {"operations", FReceipt.Operations},
                       {"nonFiscal", FNonFiscalOpen},
                       {"datePending", FDatePending},
                       {"pendingDate", FPendingDate.toString(Qt::ISODate)}};
}

// Receipt kinds are clamped to 0 to 3, missing departments default to 1 and at most four tax
// groups are read; absent fields give zero or false.
void TVirtualDevice::ReceiptFromJson(const QJsonObject& json)
{
    FReceipt = {};
    FReceipt.Open = json.value("open").toBool();
    FReceipt.Kind = TReceiptKind(std::clamp(json.value("kind").toInt(), 0, 3));
    FReceipt.Correction = json.value("correction").toBool();
    for (const auto& v : json.value("lines").toArray()) {
        const QJsonObject o = v.toObject();
        TReceiptLine line;
        line.Item.Kind = TReceiptKind(std::clamp(o.value("kind").toInt(), 0, 3));
        line.Item.Price = o.value("price").toString().toLongLong();
        line.Item.QuantityMilli = o.value("quantity").toString().toLongLong();
        line.Item.Department = o.value("department").toInt(1);
        const QJsonArray taxes = o.value("taxes").toArray();
        for (int t = 0; t < 4 && t < taxes.size(); ++t)
            line.Item.TaxGroups[t] = taxes[t].toInt();
        line.Item.TaxRate = o.value("rate").toInt();
        line.Item.Text = o.value("text").toString();
        line.Sum = o.value("sum").toString().toLongLong();
        line.Tax = o.value("tax").toString().toLongLong();
        line.Storno = o.value("storno").toBool();
        FReceipt.Lines.append(line);
    }
    FReceipt.Discounts = json.value("discounts").toString().toLongLong();
    FReceipt.Charges = json.value("charges").toString().toLongLong();
    FReceipt.Operations = json.value("operations").toInt();
    FNonFiscalOpen = json.value("nonFiscal").toBool();
    FDatePending = json.value("datePending").toBool();
    FPendingDate = QDate::fromString(json.value("pendingDate").toString(), Qt::ISODate);
}

// The clock offset is written as a string for the same reason as the receipt amounts.
QJsonObject TVirtualDevice::ToJson() const
{
    QJsonObject exchange;
    for (auto it = FExchange.cbegin(); it != FExchange.cend(); ++it)
        exchange.insert(QString::number(it.key()),
                        QJsonObject{{"baud", it->BaudCode}, {"timeout", it->Timeout}, {"tcpPort", it->TcpPort}});
    return QJsonObject{{"config", FConfig.ToJson()},
                       {"serial", FSerial},
                       {"documentNumber", FDocumentNumber},
                       {"mode", FMode},
                       {"previousMode", FPreviousMode},
                       {"clockOffsetMs", QString::number(FClockOffsetMs)},
                       {"tables", FTables.ToJson()},
                       {"registers", FRegisters.ToJson()},
                       {"fn", FFN.ToJson()},
                       {"exchange", exchange},
                       {"lastDocument", QJsonArray::fromStringList(FLastDocument)},
                       {"zBuffer", QJsonArray::fromStringList(FZBuffer)},
                       {"receipt", ReceiptToJson()}};
}

// The tables are rebuilt in the loaded layout before their values are read, and a missing serial
// keeps the current one. When LoadDocuments reports the lines were not clean, FDocumentsRewritten
// is raised; the new-document queue and FDirty start cleared, so loading itself counts as no
// change.
void TVirtualDevice::FromJson(const QJsonObject& json, const QByteArray& documentLines)
{
    FConfig = TDeviceConfig::FromJson(json.value("config").toObject());
    FSerial = json.value("serial").toString(FSerial);
    FDocumentNumber = json.value("documentNumber").toInt();
    FMode = json.value("mode").toInt(4);
    FPreviousMode = json.value("previousMode").toInt();
    FClockOffsetMs = json.value("clockOffsetMs").toString().toLongLong();
    FTables = TDeviceTables(FConfig.AltTableLayout);
    FTables.FromJson(json.value("tables").toObject());
    FRegisters.FromJson(json.value("registers").toObject());
    FFN.FromJson(json.value("fn").toObject());
    const bool documentsClean = FFN.LoadDocuments(documentLines);
    FExchange.clear();
    const QJsonObject exchange = json.value("exchange").toObject();
    for (auto it = exchange.begin(); it != exchange.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        FExchange.insert(it.key().toInt(), TExchangeParams{p.value("baud").toInt(6), p.value("timeout").toInt(100),
                                                           p.value("tcpPort").toInt(7778)});
    }
    FLastDocument.clear();
    for (const auto& v : json.value("lastDocument").toArray())
        FLastDocument.append(v.toString());
    FZBuffer.clear();
    for (const auto& v : json.value("zBuffer").toArray())
        FZBuffer.append(v.toString());
    ReceiptFromJson(json.value("receipt").toObject());
    FNewDocuments.clear();
    FDocumentsRewritten = !documentsClean;
    FDirty = false;
}

} // namespace emulator
