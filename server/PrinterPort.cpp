/*
 * Implements the shared ports and their process-wide list. A port wraps one serial device and its
 * protocol, records which client holds its lock, and runs an idle timer whose tick may send the
 * open receipt 88h and drop the lock. Links count a port's users under the list lock. The last
 * link removes the port, marks its number as closing, and then, outside the list lock, shuts the
 * device down and reports Closed. OpenPort on a later port of the same number waits for that
 * report before it opens the device.
 */
#include "server/PrinterPort.h"
#include "common/BinUtils.h"
#include "server/ComPort.h"
#include "server/DriverError.h"
#include "server/PrinterProtocolFactory.h"
#include <algorithm>
#include <atomic>
#include <cstring>

namespace server {

namespace {

// Port IDs start at 1 and grow by one with each port made in the process.
std::atomic<int> lastPortID{0};

// Builds the command byte followed by the password as four bytes from IntToBin; code 11h with any
// password gives five bytes.
QByteArray PasswordCommand(quint8 code, int password)
{
    return QByteArray(1, char(code)) + IntToBin(quint32(password), 4);
}

// The list is held weakly, so it lives only while some TPrinterPortsLink holds it; a link made
// after all were gone creates a fresh list.
std::mutex listHolderLock;
std::weak_ptr<TPrinterPorts> listInstance;

} // namespace

// The tick callback captures this, so the timer has to go before the rest of the port; Shutdown
// resets it first.
TPrinterPort::TPrinterPort(TPrinterPorts* owner, int portNumber, quint32 protocolType)
    : FID(++lastPortID),
      FTimer(std::make_unique<TTimer>()),
      FOwner(owner),
      FPortNumber(portNumber)
{
    // Set before the serial port and protocol are built from FParams.
    FParams.ComNumber = quint32(portNumber);
    FParams.ProtocolType = protocolType;
    FPort = std::make_shared<TComPort>(FParams);
    FProtocol = ProtocolFactory(protocolType).Instance(FPort, FParams);
    FTimer->SetOnTimer([this](TTimer* timer) { TimerTick(*timer); });
    ConfigureTimer();
}

TPrinterPort::~TPrinterPort() { Shutdown(); }

void TPrinterPort::Shutdown()
{
    // The timer goes before the command lock is taken, since a tick in progress takes that lock
    // itself.
    FTimer.reset();
    std::lock_guard guard(FCS);
    FPort->Close();
}

void TPrinterPort::ConfigureTimer()
{
    const TServerParams params = GetServerParams();
    FTimer->Configure(params.AutoPortClose, params.CloseTimeout);
}

// Configuring starts the countdown afresh.
void TPrinterPort::RestartTimer() { ConfigureTimer(); }

void TPrinterPort::RestartTimerFor(int clientID)
{
    if (LockedBy(clientID))
        RestartTimer();
}

bool TPrinterPort::LockedBy(int clientID) const
{
    std::lock_guard guard(FOwnerLock);
    return FLocked && FLockerID == clientID;
}

bool TPrinterPort::LockedByOther(int clientID) const
{
    std::lock_guard guard(FOwnerLock);
    return FLocked && FLockerID != clientID;
}

TLockerRec TPrinterPort::Locker() const
{
    std::lock_guard guard(FOwnerLock);
    return TLockerRec{FLockerID, FAppPID, FAppName, FCompName};
}

bool TPrinterPort::Locked() const
{
    std::lock_guard guard(FOwnerLock);
    return FLocked;
}

int TPrinterPort::LockerID() const
{
    std::lock_guard guard(FOwnerLock);
    return FLockerID;
}

bool TPrinterPort::CheckOpened() const
{
    std::lock_guard guard(FOwner->FCS);
    return FCheckOpened;
}

bool TPrinterPort::Opened() const
{
    std::lock_guard guard(FCS);
    return FPort->GetOpened();
}

bool TPrinterPort::LockPort(const TLockerRec& locker)
{
    // A refusal changes nothing, so it need not wait for the owner's command to end.
    if (LockedByOther(locker.ID))
        return false;
    {
        std::lock_guard command(FCS);
        {
            std::lock_guard guard(FOwnerLock);
            // Checked again under the command lock, because another client may have taken the lock
            // while this one waited. A client that already holds the lock succeeds again and its
            // record is refreshed.
            if (FLocked && FLockerID != locker.ID)
                return false;
            FLocked = true;
            FLockerID = locker.ID;
            FAppPID = locker.AppPID;
            FAppName = locker.AppName;
            FCompName = locker.CompName;
        }
        RestartTimer();
    }
    // Taking the list lock here while still holding the command lock would break the order list,
    // command, owner.
    AnnounceLockChange();
    return true;
}

bool TPrinterPort::UnlockPort(int clientID)
{
    {
        std::lock_guard command(FCS);
        if (!ReleaseLock(clientID))
            return false;
    }
    AnnounceLockChange();
    return true;
}

bool TPrinterPort::ReleaseLock(int clientID)
{
    std::lock_guard guard(FOwnerLock);
    // Client 0 releases any owner. With owner 7: UnlockPort(7) and UnlockPort(0) succeed and
    // UnlockPort(5) fails. With no owner, 0 still returns true.
    if (clientID != 0 && clientID != FLockerID)
        return false;
    FLockerID = 0;
    FLocked = false;
    return true;
}

void TPrinterPort::AnnounceLockChange()
{
    std::lock_guard guard(FOwner->FCS);
    // Listeners of a removed port have already had its ctRemove, so no change is announced for it.
    if (!FRemoved)
        FOwner->Announce(this, ctChange);
}

void TPrinterPort::OpenCheck(int password)
{
    // The password is kept for the idle timer's own status and 88h commands.
    std::lock_guard guard(FOwner->FCS);
    FPassword = password;
    FCheckOpened = true;
}

void TPrinterPort::CloseCheck()
{
    std::lock_guard guard(FOwner->FCS);
    FCheckOpened = false;
}

void TPrinterPort::OpenPort(int clientID)
{
    RestartTimerFor(clientID);
    {
        std::lock_guard guard(FCS);
        if (!FPort->GetOpened()) {
            // Waits with the command lock held, so no other command of this port runs until the
            // old port of the same number has let the device go.
            FOwner->WaitClosed(FPortNumber);
            FPort->Open();
        }
    }
    FTimer->SetEnabled(GetServerParams().AutoPortClose);
}

void TPrinterPort::ClosePort(int clientID)
{
    RestartTimerFor(clientID);
    {
        std::lock_guard guard(FCS);
        FPort->Close();
    }
    // Another client's lock keeps its idle timer, or a silent owner would keep the port for good.
    const TLockerRec locker = Locker();
    bool lastUser;
    {
        std::lock_guard guard(FOwner->FCS);
        lastUser = FLinks <= 1;
    }
    // Client 3 closing while client 5 holds the lock, with two links open: the timer keeps
    // running.
    if (locker.ID == 0 || locker.ID == clientID || lastUser)
        FTimer->SetEnabled(false);
}

void TPrinterPort::SendData(quint32 cmdTimeout, const QByteArray& data)
{
    FCommand.Timeout = cmdTimeout;
    FCommand.Command = data;
    // Empty data gives code 0. The protocol tests the code for 02h and FEh.
    FCommand.Code = data.isEmpty() ? 0 : quint8(data[0]);
    // Silence counts from the end of the command, however it ended: a tick that came during it
    // waits for the command lock and then finds its countdown started afresh.
    try {
        FProtocol->Send(FCommand);
    } catch (...) {
        RestartTimer();
        throw;
    }
    RestartTimer();
}

int TPrinterPort::ResultCode() const { return DeviceAnswerResult(FCommand.Answer); }

bool TPrinterPort::SendInternal(const QByteArray& command)
{
    FCommand.Command = command;
    // Called from TimerTick alone, with commands built by PasswordCommand, so byte 0 exists.
    FCommand.Code = quint8(command[0]);
    FCommand.Timeout = InternalCommandTimeout;
    FProtocol->Send(FCommand);
    const QByteArray& answer = FCommand.Answer;
    const bool extended = !answer.isEmpty() && quint8(answer[0]) == 0xFF;
    // An error code that did not arrive is no success.
    if (answer.size() < (extended ? 3 : 2))
        RaiseNoConnection();
    int answerCode, errorCode;
    // An FFh answer takes its code from bytes 1 and 2 and its error from byte 3. A short answer
    // such as 11h 00h takes its code from byte 0 and its error from byte 1.
    if (extended) {
        answerCode = int(BinToInt(answer, 1, 2));
        errorCode = int(BinToInt(answer, 3, 1));
    } else {
        answerCode = quint8(answer[0]);
        errorCode = quint8(answer[1]);
    }
    if (errorCode != 0)
        return false;
    if (answerCode == 0x11) {
        const QByteArray status = answer.mid(2, int(sizeof(TStatusRec)));
        // Up to 50 bytes after the code and error are copied over the start of FStatus. A shorter
        // answer leaves the rest as the last status had it.
        std::memcpy(&FStatus, status.constData(), size_t(status.size()));
    }
    return true;
}

void TPrinterPort::TimerTick(const TTimer& timer)
{
    const TServerParams params = GetServerParams();
    bool checkOpened;
    int password;
    {
        // The settings and receipt state are read under the list lock before the command lock is
        // taken, keeping the lock order.
        std::lock_guard guard(FOwner->FCS);
        checkOpened = params.AutoRecCancel && FCheckOpened;
        password = FPassword;
    }
    bool cancelled = false;
    bool unlocked = false;
    {
        // The cancel and the release are one step: no client command comes between them.
        std::lock_guard command(FCS);
        // The owner was not silent while this tick waited for its command.
        if (timer.RestartedSinceTick())
            return;
        if (checkOpened) {
            try {
                // 88h goes only when the status mode's low four bits equal ModeDocumentOpen.
                // Errors are swallowed, so the lock is still released.
                if (FPort->GetOpened() && SendInternal(PasswordCommand(0x11, password))
                    && (FStatus.ModeFr & 0x0F) == ModeDocumentOpen) {
                    SendInternal(PasswordCommand(0x88, password));
                    cancelled = true;
                }
            } catch (const std::exception&) {}
        }
        // ReleaseLock(0) clears any owner and reports a change even when there was none.
        if (params.AutoPortClose)
            unlocked = ReleaseLock(0);
    }
    if (cancelled) {
        // Cleared under the list lock after the command lock is let go, as the lock order
        // requires.
        std::lock_guard guard(FOwner->FCS);
        FCheckOpened = false;
    }
    if (unlocked)
        AnnounceLockChange();
}

void TPrinterPorts::UpdateTimers()
{
    std::lock_guard guard(FCS);
    for (const auto& port : FList)
        port->ConfigureTimer();
}

TPrinterPortPtr TPrinterPorts::ItemByID(int id) const
{
    std::lock_guard guard(FCS);
    auto it = std::find_if(FList.begin(), FList.end(), [id](const TPrinterPortPtr& p) { return p->ID() == id; });
    return it == FList.end() ? nullptr : *it;
}

TPrinterPortPtr TPrinterPorts::ItemByPortNumber(int value) const
{
    std::lock_guard guard(FCS);
    auto it = std::find_if(
        FList.begin(), FList.end(), [value](const TPrinterPortPtr& p) { return p->PortNumber() == value; });
    return it == FList.end() ? nullptr : *it;
}

TPrinterPortPtr TPrinterPorts::Items(int index) const
{
    std::lock_guard guard(FCS);
    // An index that is negative or past the end gives an empty pointer.
    return index >= 0 && index < int(FList.size()) ? FList[size_t(index)] : nullptr;
}

int TPrinterPorts::Count() const
{
    std::lock_guard guard(FCS);
    return int(FList.size());
}

void TPrinterPorts::SetOnChange(TListEvent<TPrinterPort> handler)
{
    std::lock_guard guard(FCS);
    FOnChange = std::move(handler);
}

void TPrinterPorts::Announce(TPrinterPort* port, TChangeType change) const
{
    // Callers hold the list lock, so the handler runs inside it.
    if (FOnChange)
        FOnChange(port, change);
}

TPrinterPortPtr TPrinterPorts::Add(int portNumber, quint32 protocolType)
{
    // The list lock is recursive: the link constructor already holds it when it calls Add.
    std::lock_guard guard(FCS);
    auto port = std::make_shared<TPrinterPort>(this, portNumber, protocolType);
    FList.push_back(port);
    Announce(port.get(), ctInsert);
    return port;
}

void TPrinterPorts::Remove(const TPrinterPortPtr& port)
{
    std::lock_guard guard(FCS);
    Announce(port.get(), ctRemove);
    // Set after ctRemove goes out, so later lock changes of this port are not announced.
    port->FRemoved = true;
    FList.erase(std::remove(FList.begin(), FList.end(), port), FList.end());
    std::lock_guard closing(FClosingLock);
    // A count, not a flag: a second port of the same number may be removed before the first has
    // closed.
    ++FClosing[port->PortNumber()];
}

void TPrinterPorts::Closed(int portNumber)
{
    {
        std::lock_guard guard(FClosingLock);
        // The entry is erased at zero because WaitClosed tests whether the number is present, not
        // its count.
        if (--FClosing[portNumber] == 0)
            FClosing.erase(portNumber);
    }
    FClosingDone.notify_all();
}

void TPrinterPorts::WaitClosed(int portNumber)
{
    std::unique_lock guard(FClosingLock);
    FClosingDone.wait(guard, [&] { return !FClosing.contains(portNumber); });
}

TPrinterPortsLink::TPrinterPortsLink()
{
    // Under a process-wide mutex, so two first holders do not each create a list.
    std::lock_guard guard(listHolderLock);
    FPorts = listInstance.lock();
    if (!FPorts) {
        FPorts = std::make_shared<TPrinterPorts>();
        listInstance = FPorts;
    }
}

TPrinterPortLink::TPrinterPortLink(int portNumber, quint32 protocolType)
{
    TPrinterPorts& ports = FPortsLink.Ports();
    // Lookup and Add happen under one list lock, so two links to the same number share one port.
    std::lock_guard guard(ports.FCS);
    FOwner = ports.ItemByPortNumber(portNumber);
    if (!FOwner)
        FOwner = ports.Add(portNumber, protocolType);
    ++FOwner->FLinks;
}

TPrinterPortLink::~TPrinterPortLink()
{
    TPrinterPorts& ports = FPortsLink.Ports();
    bool last;
    {
        std::lock_guard guard(ports.FCS);
        // The decrement and the removal happen in one list lock, so a new link either finds the
        // port first or creates a new one after the removal.
        last = --FOwner->FLinks == 0;
        if (last)
            ports.Remove(FOwner);
    }
    if (last) {
        // FOwner keeps the port alive here though the list no longer holds it. Closed then lets a
        // waiting OpenPort of the same number go on.
        FOwner->Shutdown();
        ports.Closed(FOwner->PortNumber());
    }
}

} // namespace server
