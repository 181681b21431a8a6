/*
 * Implements the server object that remote clients call by dispatch id, with the process-wide list
 * of connected clients. Invoke checks each call against the member table and converts its
 * arguments, then runs the matching method; that method works on the client's selected port
 * through a TPrinterPortLink, and every outcome lands in FResultCode and FResultDescription.
 * Connect adds the object to the shared TClients, and the destructor unlocks, closes and removes
 * it. Port commands and lock checks run under the port's command lock, and client fields are read
 * and written under the list lock.
 */
#include "server/oleMain.h"
#include "common/LangUtils.h"
#include "common/VersionInfo.h"
#include "server/DriverError.h"
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace server {

namespace {

// Pre-incremented in the constructor, so the first object gets ID 1 and each later object the next
// number.
std::atomic<int> lastClientID{0};
std::mutex clientsHolderLock;
// Weak, so the list lives only while some TClientsLink holds it; once the last link goes, the next
// link makes a new list.
std::weak_ptr<TClients> clientsInstance;

QString NoErrorsText() { return GetRes("Ошибок нет"); }
QString BadDataText() { return GetRes("Неверный формат данных"); }

// A device answers its longest commands well within it; a longer wait is a client's mistake that
// would hold the port's command lock against everyone else.
void CheckCommandTimeout(int cmdTimeout)
{
    // With a limit of 300000, both -1 and 300001 raise, and 0 and 300000 pass.
    if (cmdTimeout < 0 || cmdTimeout > MaxCommandTimeout)
        throw std::invalid_argument(
            GetRes("Таймаут команды вне пределов 0..%1 мс: %2").arg(MaxCommandTimeout).arg(cmdTimeout).toStdString());
}

QString PortLockedText(const TLockerRec& locker)
{
    return GetRes("Порт заблокирован")
        + QStringLiteral(" %1.%2.'%3'").arg(locker.CompName).arg(locker.AppPID).arg(locker.AppName);
}

// Returns -1 for anything that is not a hex digit; DecodeHexCommand treats a negative value as bad
// data.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Lower-case pairs, written straight into the text.
QString ToHex(const QByteArray& data)
{
    // For example, byte 0x3F gives "3f" and 0xA0 gives "a0".
    static constexpr char Digits[] = "0123456789abcdef";
    QString hex(data.size() * 2, Qt::Uninitialized);
    QChar* out = hex.data();
    for (const char c : data) {
        *out++ = QLatin1Char(Digits[quint8(c) >> 4]);
        *out++ = QLatin1Char(Digits[quint8(c) & 0x0F]);
    }
    return hex;
}

enum class TMemberShape { Method, ReadOnly, ReadWrite };

struct TMemberInfo {
    int DispID;
    const char* Name;
    TMemberShape Shape;
    int ArgCount;
};

// The names GetIDOfName matches and the shapes Invoke allows. ArgCount is checked for method calls
// and property gets, and a put always takes one argument.
const TMemberInfo Members[] = {
    {DISPID_OpenPort, "OpenPort", TMemberShape::Method, 3},
    {DISPID_ClosePort, "ClosePort", TMemberShape::Method, 0},
    {DISPID_ResultCode, "ResultCode", TMemberShape::ReadOnly, 0},
    {DISPID_LockPort, "LockPort", TMemberShape::Method, 1},
    {DISPID_SendData, "SendData", TMemberShape::Method, 3},
    {DISPID_UnlockPort, "UnlockPort", TMemberShape::Method, 0},
    {DISPID_FileVersion, "FileVersion", TMemberShape::ReadOnly, 0},
    {DISPID_ResultDescription, "ResultDescription", TMemberShape::ReadOnly, 0},
    {DISPID_AdminUnlockPort, "AdminUnlockPort", TMemberShape::Method, 1},
    {DISPID_AdminUnlockPorts, "AdminUnlockPorts", TMemberShape::Method, 0},
    {DISPID_OpenCheck, "OpenCheck", TMemberShape::Method, 2},
    {DISPID_CloseCheck, "CloseCheck", TMemberShape::Method, 1},
    {DISPID_Connect, "Connect", TMemberShape::Method, 3},
    {DISPID_GetComputerName, "GetComputerName", TMemberShape::Method, 0},
    {DISPID_ProtocolType, "ProtocolType", TMemberShape::ReadWrite, 0},
    {DISPID_RawAnswer, "RawAnswer", TMemberShape::ReadOnly, 0},
    {DISPID_RawTxData, "RawTxData", TMemberShape::ReadOnly, 0},
};

const TMemberInfo* FindMember(int dispid)
{
    auto it = std::find_if(
        std::begin(Members), std::end(Members), [dispid](const TMemberInfo& m) { return m.DispID == dispid; });
    // Null for an unlisted id; Invoke reports it as an unknown member.
    return it == std::end(Members) ? nullptr : &*it;
}

[[noreturn]] void RaiseBadArguments(const QString& text)
{
    throw platform::EDispatchError(platform::DispatchStatus::BadArguments, text);
}

int IntArg(const QVariant& value)
{
    // IntArg and TextArg raise a dispatch error that Invoke passes on unchanged, not as a member
    // failure.
    if (!IsIntegerVariant(value))
        RaiseBadArguments(QStringLiteral("Ожидалось целое число"));
    return value.toInt();
}

QString TextArg(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        RaiseBadArguments(QStringLiteral("Ожидался текст"));
    return value.toString();
}

} // namespace

QByteArray DecodeHexCommand(const QString& text)
{
    QByteArray result;
    result.reserve(text.size() / 2);
    // Reads whole pairs only: "1A2" gives one byte 0x1A because at i = 2 the check 3 < 3 fails; an
    // empty text gives an empty array.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument(BadDataText().toStdString());
        // The high digit goes in the upper four bits: 'F','0' gives 0xF0.
        result.append(char(high << 4 | low));
    }
    return result;
}

TClientsLink::TClientsLink()
{
    // Without the lock, two links made at once could each find the list gone and each create one.
    std::lock_guard guard(clientsHolderLock);
    FClients = clientsInstance.lock();
    if (!FClients) {
        FClients = std::make_shared<TClients>();
        clientsInstance = FClients;
    }
}

THubrik::THubrik() : FID(++lastClientID) {}

THubrik::~THubrik()
{
    // Unlock and close run before the port link is dropped because both reach the port through it.
    UnlockPort();
    ClosePort();
    Clients().Remove(this);
    FPortLink.reset();
}

int THubrik::Success() { return SetResult(0, NoErrorsText()); }

// Returns the code so that each member can end with return SetResult(...).
int THubrik::SetResult(int code, const QString& description)
{
    FResultCode = code;
    FResultDescription = description;
    return code;
}

int THubrik::HandleException()
{
    try {
        // Rethrows the exception in flight, so this may be called only inside a catch block. A
        // driver error keeps its own code; any other std::exception becomes E_INTERNAL with its
        // what() text.
        throw;
    } catch (const EDriverError& e) {
        return SetResult(e.ErrorCode(), e.WideMessage());
    } catch (const std::exception& e) {
        return SetResult(E_INTERNAL, QString::fromUtf8(e.what()));
    }
}

TPrinterPort& THubrik::SelectPort(int portNumber)
{
    // Naming a different port drops the old link and the opened flag. The new link takes the
    // current ProtocolType, which is read only here.
    if (FPortLink && FPortLink->Port().PortNumber() != portNumber) {
        FPortLink.reset();
        FPortOpened = false;
    }
    if (!FPortLink)
        FPortLink = std::make_unique<TPrinterPortLink>(portNumber, quint32(FProtocolType));
    return FPortLink->Port();
}

int THubrik::Connect(int appPID, const QString& appName, const QString& compName)
{
    {
        // The fields are written under the list lock that AppPID, AppName and CompName take, so a
        // reader never sees a half-set client. Calling Connect again updates the fields, because
        // Add ignores a client already listed.
        std::lock_guard guard(Clients().ListLock());
        FAppPID = quint32(appPID);
        FAppName = appName;
        FCompName = compName;
        Clients().Add(this);
    }
    return Success();
}

int THubrik::OpenPort(int portNumber, int baudRate, int timeout)
{
    try {
        TPrinterPort& port = SelectPort(portNumber);
        // One step, so that a port opens with the settings of the client that opened it. An
        // open port is left as it is, idle countdown included.
        std::lock_guard guard(port.CommandLock());
        // Another client may have opened the port already; then its baud rate and timeout stay.
        if (!port.Opened()) {
            port.SetBaudRate(quint32(baudRate));
            port.SetTimeout(quint32(timeout));
            port.OpenPort(FID);
        }
        FPortOpened = true;
        return Success();
    } catch (const std::exception&) {
        // ClosePort would overwrite the result with success, so the failure's code and text are
        // kept and set again after it.
        const int code = HandleException();
        const QString description = FResultDescription;
        ClosePort();
        return SetResult(code, description);
    }
}

int THubrik::ClosePort()
{
    try {
        // Cleared first, so the flag is off even when closing raises.
        FPortOpened = false;
        if (TPrinterPort* port = SelectedPort())
            port->ClosePort(FID);
        return Success();
    } catch (const std::exception&) {
        return HandleException();
    }
}

int THubrik::LockPort(int portNumber)
{
    try {
        TPrinterPort& port = SelectPort(portNumber);
        // A refused lock reports the current holder's computer, process id and application.
        if (!port.LockPort(TLockerRec{FID, FAppPID, FAppName, FCompName}))
            return SetResult(E_PORTLOCKED, PortLockedText(port.Locker()));
        return Success();
    } catch (const std::exception&) {
        return HandleException();
    }
}

int THubrik::UnlockPort()
{
    TPrinterPort* port = SelectedPort();
    // An unlocked port counts as success; a failed unlock means another client holds the lock.
    if (port && port->Locked() && !port->UnlockPort(FID))
        return SetResult(E_PORTLOCKED, PortLockedText(port->Locker()));
    return Success();
}

int THubrik::AdminUnlockPort(int portNumber)
{
    // An unknown port number is not an error: the result is success all the same.
    if (TPrinterPortPtr port = FPortsLink.Ports().ItemByPortNumber(portNumber))
        port->UnlockPort(0);
    return Success();
}

int THubrik::AdminUnlockPorts()
{
    // Each unlock waits for its port's command in progress; the list is not held meanwhile.
    std::vector<TPrinterPortPtr> ports;
    {
        TPrinterPorts& list = FPortsLink.Ports();
        std::lock_guard guard(list.ListLock());
        // Shared pointers are copied under the list lock, so each port stays alive after the lock
        // is released.
        for (int i = 0; i < list.Count(); ++i)
            ports.push_back(list.Items(i));
    }
    for (const TPrinterPortPtr& port : ports)
        port->UnlockPort(0);
    return Success();
}

int THubrik::OpenCheck(int portNumber, int password)
{
    try {
        SelectPort(portNumber).OpenCheck(password);
        return Success();
    } catch (const std::exception&) {
        return HandleException();
    }
}

int THubrik::CloseCheck(int portNumber)
{
    try {
        SelectPort(portNumber).CloseCheck();
        return Success();
    } catch (const std::exception&) {
        return HandleException();
    }
}

QString THubrik::SendData(int cmdTimeout, const QString& txData, int& resultCode)
{
    TPrinterPort* port = SelectedPort();
    // With a port every way below sets a result of its own.
    if (!port) {
        // Without a selected port, the call succeeds and returns an empty answer.
        resultCode = Success();
        return QString();
    }
    QString answer;
    try {
        // Bad hex and an out-of-range timeout fail here, before the command lock is taken, so a
        // bad request never waits behind another client's command.
        const QByteArray command = DecodeHexCommand(txData);
        CheckCommandTimeout(cmdTimeout);
        // The owner check and the command are one step: a lock granted meanwhile waits.
        std::lock_guard guard(port->CommandLock());
        const TLockerRec locker = port->Locker();
        // Any client may send on an unlocked port; on a locked one, only the holder may.
        if (port->Locked() && locker.ID != FID) {
            SetResult(E_PORTLOCKED, PortLockedText(locker));
        } else {
            // An open port needs no opening; its idle countdown restarts with the command.
            if (!port->Opened())
                port->OpenPort(FID);
            FPortOpened = true;
            port->SendData(quint32(cmdTimeout), command);
            answer = ToHex(port->Answer());
            FRawAnswer = port->RawAnswer();
            FRawTxData = port->RawTxData();
            SetResult(port->ResultCode(), port->ResultDescription());
        }
    } catch (const std::exception&) {
        HandleException();
        // A failed exchange returns an empty answer, and the caller reads the reason from
        // resultCode and ResultDescription.
        answer.clear();
    }
    resultCode = FResultCode;
    return answer;
}

QString THubrik::RawAnswer() const { return ToHex(FRawAnswer); }

QString THubrik::RawTxData() const { return ToHex(FRawTxData); }

QString THubrik::FileVersion() const { return GetFileVersionInfoStr(); }

// Returns at most the first 15 characters of the host name.
QString THubrik::GetComputerName() const { return QSysInfo::machineHostName().left(15); }

bool THubrik::HoldsPort() const
{
    const TPrinterPort* port = SelectedPort();
    // The lock owner is compared by ID, so a client that locked its port without opening it still
    // holds it.
    return port && (FPortOpened || port->LockerID() == FID);
}

int THubrik::Index() const { return Clients().IndexOf(this); }

quint32 THubrik::AppPID() const
{
    std::lock_guard guard(Clients().ListLock());
    return FAppPID;
}

QString THubrik::AppName() const
{
    std::lock_guard guard(Clients().ListLock());
    return FAppName;
}

QString THubrik::CompName() const
{
    std::lock_guard guard(Clients().ListLock());
    return FCompName;
}

int THubrik::GetIDOfName(const QString& name) const
{
    // Matches case-insensitively: "openport" gives DISPID_OpenPort; an unknown name gives -1.
    for (const TMemberInfo& m : Members)
        if (name.compare(QLatin1String(m.Name), Qt::CaseInsensitive) == 0)
            return m.DispID;
    return -1;
}

QVariant THubrik::Invoke(int dispid, platform::DispatchKind kind, QVariantList& args)
{
    using platform::DispatchKind;
    const TMemberInfo* member = FindMember(dispid);
    // Methods may only be called, properties only read, and only ProtocolType may be written. For
    // example, a put on ResultCode leaves all three flags false and raises an unknown-member
    // error. When member is null all three are false too, so member is never dereferenced null
    // below.
    const bool methodCall = member && member->Shape == TMemberShape::Method && kind == DispatchKind::Method;
    const bool get = member && member->Shape != TMemberShape::Method && kind == DispatchKind::PropertyGet;
    const bool put = member && member->Shape == TMemberShape::ReadWrite && kind == DispatchKind::PropertyPut;
    if (!methodCall && !get && !put)
        throw platform::EDispatchError(
            platform::DispatchStatus::UnknownMember, QStringLiteral("Неизвестный член: %1").arg(dispid));
    // Example: SendData as a method needs exactly three arguments, and a ProtocolType put needs
    // exactly one.
    if (args.size() != (put ? 1 : member->ArgCount))
        RaiseBadArguments(QStringLiteral("Неверное число аргументов"));
    try {
        switch (dispid) {
        case DISPID_OpenPort:
            return OpenPort(IntArg(args[0]), IntArg(args[1]), IntArg(args[2]));
        case DISPID_ClosePort:
            return ClosePort();
        case DISPID_ResultCode:
            return ResultCode();
        case DISPID_LockPort:
            return LockPort(IntArg(args[0]));
        case DISPID_SendData: {
            int resultCode = 0;
            const QString answer = SendData(IntArg(args[0]), TextArg(args[1]), resultCode);
            // The third argument is written back, so the caller receives the result code through
            // it.
            args[2] = resultCode;
            return answer;
        }
        case DISPID_UnlockPort:
            return UnlockPort();
        case DISPID_FileVersion:
            return FileVersion();
        case DISPID_ResultDescription:
            return ResultDescription();
        case DISPID_AdminUnlockPort:
            return AdminUnlockPort(IntArg(args[0]));
        case DISPID_AdminUnlockPorts:
            return AdminUnlockPorts();
        case DISPID_OpenCheck:
            return OpenCheck(IntArg(args[0]), IntArg(args[1]));
        case DISPID_CloseCheck:
            return CloseCheck(IntArg(args[0]));
        case DISPID_Connect:
            return Connect(IntArg(args[0]), TextArg(args[1]), TextArg(args[2]));
        case DISPID_GetComputerName:
            return GetComputerName();
        case DISPID_ProtocolType:
            if (put) {
                SetProtocolType(IntArg(args[0]));
                return QVariant();
            }
            return ProtocolType();
        case DISPID_RawAnswer:
            return RawAnswer();
        case DISPID_RawTxData:
            return RawTxData();
        default:
            break;
        }
    } catch (const platform::EDispatchError&) {
        throw;
    } catch (const std::exception& e) {
        // Other failures become a member failure carrying the exception text.
        throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, QString::fromUtf8(e.what()));
    }
    // Reached only by a table entry that has no case in the switch.
    throw platform::EDispatchError(platform::DispatchStatus::UnknownMember, QString::number(dispid));
}

THubrik* TClients::ItemByID(int id) const
{
    std::lock_guard guard(FCS);
    auto it = std::find_if(FList.begin(), FList.end(), [id](THubrik* c) { return c->ID() == id; });
    return it == FList.end() ? nullptr : *it;
}

THubrik* TClients::Items(int index) const
{
    std::lock_guard guard(FCS);
    // Returns null for an index out of range instead of raising.
    return index >= 0 && index < int(FList.size()) ? FList[size_t(index)] : nullptr;
}

int TClients::Count() const
{
    std::lock_guard guard(FCS);
    return int(FList.size());
}

int TClients::IndexOf(const THubrik* client) const
{
    std::lock_guard guard(FCS);
    auto it = std::find(FList.begin(), FList.end(), client);
    return it == FList.end() ? -1 : int(it - FList.begin());
}

void TClients::SetOnChange(TListEvent<THubrik> handler)
{
    std::lock_guard guard(FCS);
    FOnChange = std::move(handler);
}

void TClients::Add(THubrik* client)
{
    std::lock_guard guard(FCS);
    // A client already listed is not added twice and raises no second event.
    if (std::find(FList.begin(), FList.end(), client) != FList.end())
        return;
    FList.push_back(client);
    if (FOnChange)
        FOnChange(client, ctInsert);
}

void TClients::Remove(THubrik* client)
{
    std::lock_guard guard(FCS);
    auto it = std::find(FList.begin(), FList.end(), client);
    if (it == FList.end())
        return;
    // The handler runs before erasing, so it still finds the client in the list.
    if (FOnChange)
        FOnChange(client, ctRemove);
    FList.erase(it);
}

} // namespace server
