// The device core: factory state, connection settings, identity, status and modes, passwords
// and the clock.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/OpenReceipt.h"

namespace emulator {

namespace {

// Only these two spellings of the local host count as one address; any other text is compared as
// is.
bool IsLoopback(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

} // namespace

TVirtualDevice::TVirtualDevice(const TDeviceConfig& config)
    : FConfig(config),
      FReceipt(std::make_unique<TOpenReceipt>())
{
    // Runs after FReceipt is made in the initializer list, because the reset clears the receipt
    // through it.
    ResetToFactory();
}

// Defined here, where TOpenReceipt is complete, because the unique_ptr's deleter needs its full
// type.
TVirtualDevice::~TVirtualDevice() = default;

void TVirtualDevice::ResetToFactory()
{
    // The configured id fills the last two digits, zero-padded: id 7 ends the serial in "07".
    FSerial = QStringLiteral("00120000000000%1").arg(FConfig.Id, 2, 10, QLatin1Char('0'));
    FDocumentNumber = 0;
    FMode = 4;
    FPreviousMode = 0;
    FClockOffsetMs = 0;
    FDatePending = false;
    // The tables are rebuilt for the configured layout before the baud code and address are
    // written into them.
    FTables = TDeviceTables(FConfig.AltTableLayout);
    FTables.Set(1, 1, 15, qint64(FConfig.BaudCode));
    ApplyAddressToTables();
    FRegisters.Clear();
    // The storage is made before table 18 takes its serial below, and registration follows once
    // both serials are in place.
    NewFiscalStorage(QStringLiteral("99990789000000%1").arg(FConfig.Id, 2, 10, QLatin1Char('0')));
    FExchange.clear();
    FReceipt->Clear();
    FMarkingPending = false;
    FMarkingCheck = {};
    FMarkingBuffer.clear();
    FNonFiscalOpen = false;
    FLastDocument.clear();
    FDocumentLines.clear();
    FZBuffer.clear();
    FTables.Set(18, 1, 1, FSerial);
    FTables.Set(18, 1, 4, FFN.Serial);
    if (FConfig.FactoryRegistered)
        FactoryRegister();
    FJournal.Clear();
    for (auto& memory : FGraphics)
        memory.clear();
    FDataBlocks.clear();
    FPrintBuffer.clear();
    FPrintedLines = 0;
    FUserFont.clear();
    FPayments = {};
    FServicePassword = 0;
    FAuthKey.clear();
    FWares.clear();
    FormatCard();
    Touch();
}

void TVirtualDevice::InitTables()
{
    // The registration data in the storage's table comes from the storage, not the defaults.
    QVariant kept[6];
    // Fields 1 to 6 of table 18's row are read before InitAll and written back after it.
    for (int f = 1; f <= 6; ++f)
        FTables.Read(18, 1, f, kept[f - 1]);
    FTables.InitAll();
    for (int f = 1; f <= 6; ++f)
        FTables.Set(18, 1, f, kept[f - 1]);
    Touch();
}

int TVirtualDevice::TechnologicalReset()
{
    // Both checks come before anything changes, so a refusal leaves the device as it was.
    if (int code = BetweenShiftsState())
        return code;
    if (FFN.OpenDocument != FNOpen::None)
        return Err::FNWrongState;
    InitTables();
    // InitAll reset these. Field 19 of table 18 gets 1 for a storage in fiscal mode, and the baud
    // code and address are written back from the configuration.
    FTables.Set(18, 1, 19, qint64(Fiscal() ? 1 : 0));
    FTables.Set(1, 1, 15, qint64(FConfig.BaudCode));
    ApplyAddressToTables();
    FRegisters.Clear();
    FDocumentNumber = 0;
    FExchange.clear();
    FLastDocument.clear();
    FZBuffer.clear();
    FDatePending = false;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::Reboot()
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    // A device without a TCP interface keeps none after its restart.
    if (FConfig.TcpPort > 0)
        FConfig.TcpPort = int(FTables.Int(21, 1, 4));
    if (FConfig.TcpPort > 0 && !FConfig.AltTableLayout) {
        QStringList bytes;
        for (int b = 0; b < 4; ++b)
            bytes << QString::number(FTables.Int(16, 1, 3 + b));
        FConfig.Host = bytes.join(QLatin1Char('.'));
    }
    Touch();
    return Err::Ok;
}

void TVirtualDevice::ApplyAddressToTables()
{
    if (FConfig.TcpPort <= 0)
        return;
    // The device's own network settings name the address it answers at.
    FTables.Set(21, 1, 4, qint64(FConfig.TcpPort));
    // Only a four-part dotted host reaches table 16, so a name such as localhost leaves it as it
    // was. Each part is masked to a byte: "300" stores 44, and a non-number stores 0.
    const QStringList bytes = FConfig.Host.split(QLatin1Char('.'));
    if (bytes.size() == 4 && !FConfig.AltTableLayout)
        for (int b = 0; b < 4; ++b)
            FTables.Set(16, 1, 3 + b, qint64(bytes[b].toInt() & 0xFF));
}

void TVirtualDevice::SetConfig(const TDeviceConfig& config)
{
    // Compared before FConfig is overwritten below.
    const bool relayout = config.AltTableLayout != FConfig.AltTableLayout;
    // The tickets that came at the old delay are kept: a query has shown them.
    if (config.OFDTicketDelay != FConfig.OFDTicketDelay)
        ExchangeWithOFD();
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
    // Interfaces 0 to 3 and 128 are accepted. One never set gets the configured baud code, a
    // timeout of 100 and the TCP port. Interface 0 always reports the configured baud code, which
    // SetConfig may have changed since.
    if (portInterface < 0 || (portInterface > 3 && portInterface != 128))
        return Err::BadParameters;
    params = FExchange.value(portInterface, TExchangeParams{FConfig.BaudCode, 100, FConfig.TcpPort});
    if (portInterface == 0)
        params.BaudCode = FConfig.BaudCode;
    return Err::Ok;
}

int TVirtualDevice::SetExchangeParams(int portInterface, const TExchangeParams& params)
{
    if (portInterface < 0 || (portInterface > 3 && portInterface != 128))
        return Err::BadParameters;
    // Baud codes 0 to 9 and timeouts up to 255000 pass. Setting interface 0 moves the
    // configuration's baud code and field 15 of table 1 with it, so AnswersAt follows the change.
    if (params.BaudCode < 0 || params.BaudCode > 9 || params.Timeout < 0 || params.Timeout > 255000)
        return Err::BadParameters;
    FExchange[portInterface] = params;
    if (portInterface == 0) {
        FConfig.BaudCode = params.BaudCode;
        FTables.Set(1, 1, 15, qint64(params.BaudCode));
    }
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SetSerialNumber(const QString& serial)
{
    // Refused once the storage holds any registration. Otherwise the serial takes up to 20 digits
    // and is also written to table 18.
    if (FFN.RegistrationCount() > 0)
        return Err::WrongOperation;
    if (!AllDigits(serial) || serial.size() > 20)
        return Err::BadParameters;
    FSerial = serial;
    FTables.Set(18, 1, 1, serial);
    Touch();
    return Err::Ok;
}

// One conversion to the local time: each reads the system's zone.
QDateTime TVirtualDevice::Now() const
{
    // The offset that the clock commands accumulate is added to the system time; an offset of 0
    // gives the computer's own clock.
    return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch() + FClockOffsetMs);
}

QString TVirtualDevice::Description() { return QStringLiteral("ВИРТУАЛЬНАЯ ККТ"); }
// Firmware that serves the FFD 1.2 its tables come set to.
QString TVirtualDevice::SoftVersion() const
{
    // An empty configured version falls back to "D.1".
    return FConfig.FirmwareVersion.isEmpty() ? QStringLiteral("D.1") : FConfig.FirmwareVersion;
}
int TVirtualDevice::SoftBuild() { return 1; }
QDate TVirtualDevice::SoftDate() { return QDate(2024, 3, 1); }

bool TVirtualDevice::ShiftOverDay() const
{
    // In milliseconds since the epoch, not through the local time of now: every command asks. A
    // shift with no opening time has no age.
    if (!FFN.SessionOpen || !FFN.SessionOpened.isValid())
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The opening time is converted to milliseconds again only when the wall clock's second turns
    // or the shift's opening time changes; in between the cached instant is reused. The clock
    // offset takes part, so an AdvanceClock past DayMs after the opening turns Mode to 3.
    if (now / 1000 != FSessionOpenedSecond || FFN.SessionOpened != FSessionOpenedSeen) {
        FSessionOpenedSeen = FFN.SessionOpened;
        FSessionOpenedMs = FFN.SessionOpened.toMSecsSinceEpoch();
        FSessionOpenedSecond = now / 1000;
    }
    return now + FClockOffsetMs - FSessionOpenedMs > DayMs;
}

int TVirtualDevice::Mode() const
{
    // Precedence: an open receipt or non-fiscal document gives 8, even with a date pending (6) or
    // a shift open (2, or 3 past a day). Otherwise the mode is 4.
    if (FReceipt->Open() || FNonFiscalOpen)
        return 8;
    if (FDatePending)
        return 6;
    if (FFN.SessionOpen)
        return ShiftOverDay() ? 3 : 2;
    return 4;
}

TDeviceStatus TVirtualDevice::Status() const
{
    TDeviceStatus s;
    s.Now = Now();
    s.Mode = Mode();
    if (FReceipt->Open())
        s.ModeStatus = int(FReceipt->Kind());
    else if (FNonFiscalOpen)
        s.ModeStatus = 4;
    // When the mode still equals the one NoteMode last recorded, the mode recorded before that is
    // reported. When the mode has changed since, the recorded one is the previous mode.
    s.PreviousMode = s.Mode == FMode ? FPreviousMode : FMode;
    s.OperationsInReceipt = FReceipt->Open() ? FReceipt->Operations() : 0;
    s.DocumentNumber = FDocumentNumber;
    // In an open shift, its number minus one is the last closed shift: with shift 5 open, this
    // gives 4.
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
    const int mode = Mode();
    // Returning here skips Touch, so a command that leaves the mode as it was does not mark the
    // state for storing.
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

int TVirtualDevice::OperatorOf(int password) const
{
    // Rows 1 to 30 of table 2 are searched in order by field 1, so a password shared by two rows
    // gives the lower row.
    for (int row = 1; row <= 30; ++row)
        if (FTables.Int(2, row, 1) == password)
            return row;
    return 0;
}

int TVirtualDevice::CheckPassword(int password, bool administrator, int& operatorNumber) const
{
    const int op = OperatorOf(password);
    // Only rows 29 and 30 hold administrator rights.
    if (op == 0 || (administrator && op != 30 && op != 29))
        return Err::WrongPassword;
    operatorNumber = op;
    return Err::Ok;
}

int TVirtualDevice::SetDate(const QDate& date)
{
    if (FReceipt->Open())
        return Err::ReceiptOpen;
    if (FFN.SessionOpen)
        return Err::WrongMode;
    if (!date.isValid())
        return Err::BadParameters;
    // The date is only held until ConfirmDate repeats it, and until then Mode gives 6.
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
    // A date before the day of the storage's last document is refused.
    if (FFN.LastDocumentTime().isValid() && date < FFN.LastDocumentTime().date())
        return Err::FNWrongDateTime;
    const QDateTime now = Now();
    // The offset moves by the span between the two local times, keeping the time of day.
    // Confirming 5 March at 10:00 on 1 March adds four days.
    FClockOffsetMs += now.msecsTo(QDateTime(date, now.time()));
    FDatePending = false;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SetTime(const QTime& time)
{
    if (FReceipt->Open())
        return Err::ReceiptOpen;
    if (!time.isValid())
        return Err::BadParameters;
    const QDateTime now = Now();
    // Keeps today's date and changes only the time of day. An earlier time shrinks the offset,
    // possibly below zero.
    FClockOffsetMs += now.msecsTo(QDateTime(now.date(), time));
    Touch();
    return Err::Ok;
}

void TVirtualDevice::AdvanceClock(int seconds)
{
    // Widened before multiplying, so a large count of seconds does not overflow int.
    FClockOffsetMs += qint64(seconds) * 1000;
    Touch();
}

} // namespace emulator
