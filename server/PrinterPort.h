#pragma once
// Shared ports: one TPrinterPort per serial port number in the process-wide list, owning the
// serial port, its parameters and its frame protocol. Clients reach a port through links; the
// port goes with its last link.
//
// Locks: the list lock guards the list and every port's receipt flag, and changes are announced
// inside it. A port's command lock guards its device (serial port, parameters, protocol, last
// command) and every change of its lock owner, so that checking the owner and sending are one
// step; its owner lock guards the owner's record for readers and holds no other lock. Order:
// list, command, owner. A lock change is announced after the command lock is let go.
#include "server/ConnectionParams.h"
#include "server/PrinterProtocolInterface.h"
#include "server/SerialPort.h"
#include "server/untTimer.h"
#include "server/ServerParams.h"
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

struct TLockerRec {
    int ID = 0;
    quint32 AppPID = 0;
    QString AppName;
    QString CompName;
};

#pragma pack(push, 1)
struct TStatusRec {
    quint8 OperatorNumber;
    quint8 VersionFR[4];
    quint16 BuildFR;
    quint8 DayFR, MonthFR, YearFR;
    quint8 LogicalNumber;
    quint16 DocNumber;
    quint16 FlagsFR;
    quint8 ModeFr;
    quint8 AdvansedModeFR;
    quint8 PortFR;
    quint8 VersionFP[4];
    quint16 BuildFP;
    quint8 DayFP, MonthFP, YearFP;
    quint8 Day, Month, Year, Hour, Minute, Second;
    quint8 FlagsFP;
    quint32 SerialNumber;
    quint16 SessionNumber;
    quint16 FreeRecordInCM;
    quint8 RegistrationNumber;
    quint8 FreeRegistration;
    quint8 INN[6];
};
#pragma pack(pop)
static_assert(sizeof(TStatusRec) == 50);

// The mode byte of a status answer whose low four bits say a document is open.
inline constexpr quint8 ModeDocumentOpen = 8;
// Timeout of the idle timer's own commands, ms.
inline constexpr quint32 InternalCommandTimeout = 10000;

class TPrinterPorts;

class TPrinterPort {
public:
    TPrinterPort(TPrinterPorts* owner, int portNumber, quint32 protocolType);
    ~TPrinterPort();
    TPrinterPort(const TPrinterPort&) = delete;
    TPrinterPort& operator=(const TPrinterPort&) = delete;

    // The command lock; held by the caller of SendData for the whole exchange.
    std::recursive_mutex& CommandLock() { return FCS; }

    // Opens the device, once an earlier port of the same number has let it go.
    void OpenPort(int clientID);
    void ClosePort(int clientID);
    void OpenCheck(int password);
    void CloseCheck();
    // Both wait for a command in progress before they change the owner, so that no command of
    // another client reaches the device while the lock is held; a refusal is given at once.
    bool LockPort(const TLockerRec& locker);
    // Granted to the owner and to 0 (an administrator).
    bool UnlockPort(int clientID);
    // One device command; the caller holds the command lock. Raises EDriverError.
    void SendData(quint32 cmdTimeout, const QByteArray& data);

    int ID() const { return FID; }
    int PortNumber() const { return FPortNumber; }
    TLockerRec Locker() const;
    bool Locked() const;
    int LockerID() const;
    quint32 AppPID() const { return Locker().AppPID; }
    QString AppName() const { return Locker().AppName; }
    QString CompName() const { return Locker().CompName; }
    bool CheckOpened() const;
    bool Opened() const;

    // Under the command lock: the last command's results and the open parameters.
    int ResultCode() const;
    QString ResultDescription() const { return QString(); }
    QByteArray Answer() const { return FCommand.Answer; }
    QByteArray RawAnswer() const { return FCommand.RxData; }
    QByteArray RawTxData() const { return FCommand.TxData; }
    quint32 BaudRate() const { return FParams.BaudRate; }
    void SetBaudRate(quint32 value) { FParams.BaudRate = value; }
    quint32 Timeout() const { return FParams.Timeout; }
    void SetTimeout(quint32 value) { FParams.Timeout = value; }
    TStatusRec Status() const { return FStatus; }
    const TConnectionParams& Params() const { return FParams; }
    TConnectionParams& Params() { return FParams; }
    TTimer& Timer() { return *FTimer; }

private:
    friend class TPrinterPorts;
    friend class TPrinterPortLink;

    void ConfigureTimer();
    void RestartTimer();
    // Only for the client holding the lock: another client's command must not keep it alive.
    void RestartTimerFor(int clientID);
    // The timer is the one ticking: FTimer is already empty while a port's destruction waits for it.
    void TimerTick(const TTimer& timer);
    // The idle timer's own commands; true when the device answered without error.
    bool SendInternal(const QByteArray& command);
    // Stops the timer and closes the device; outside the list lock, since a tick may wait on it.
    void Shutdown();
    bool LockedBy(int clientID) const;
    bool LockedByOther(int clientID) const;
    // Under the command lock; true when the owner changed.
    bool ReleaseLock(int clientID);
    void AnnounceLockChange();

    const int FID;
    int FLinks = 0;
    std::unique_ptr<TTimer> FTimer;
    TPrinterPorts* FOwner;
    bool FRemoved = false;
    mutable std::mutex FOwnerLock;
    quint32 FAppPID = 0;
    QString FAppName;
    bool FLocked = false;
    QString FCompName;
    int FLockerID = 0;
    int FPassword = 0;
    TStatusRec FStatus{};
    const int FPortNumber;
    bool FCheckOpened = false;
    mutable std::recursive_mutex FCS;
    TConnectionParams FParams;
    ISerialPortPtr FPort;
    TCommandRec FCommand;
    IPrinterProtocolPtr FProtocol;
};

using TPrinterPortPtr = std::shared_ptr<TPrinterPort>;

class TPrinterPorts {
public:
    void Lock() { FCS.lock(); }
    void Unlock() { FCS.unlock(); }
    std::recursive_mutex& ListLock() { return FCS; }

    // Applies the current settings to every port's idle timer.
    void UpdateTimers();
    TPrinterPortPtr ItemByID(int id) const;
    TPrinterPortPtr ItemByPortNumber(int value) const;
    TPrinterPortPtr Items(int index) const;
    int Count() const;
    // Called inside the list lock: (port, ctInsert) after an addition, (port, ctRemove) before a
    // removal, (port, ctChange) after a lock change.
    void SetOnChange(TListEvent<TPrinterPort> handler);

private:
    friend class TPrinterPort;
    friend class TPrinterPortLink;

    TPrinterPortPtr Add(int portNumber, quint32 protocolType);
    // Under the list lock; the port's device counts as held until Closed.
    void Remove(const TPrinterPortPtr& port);
    void Closed(int portNumber);
    void WaitClosed(int portNumber);
    void Announce(TPrinterPort* port, TChangeType change) const;

    mutable std::recursive_mutex FCS;
    std::vector<TPrinterPortPtr> FList;
    TListEvent<TPrinterPort> FOnChange;
    // Removed ports whose device is still open, by port number.
    std::mutex FClosingLock;
    std::condition_variable FClosingDone;
    std::map<int, int> FClosing;
};

// A holder of the process-wide list: the first holder creates it, the last one frees it.
class TPrinterPortsLink {
public:
    TPrinterPortsLink();
    TPrinterPorts& Ports() const { return *FPorts; }

private:
    std::shared_ptr<TPrinterPorts> FPorts;
};

// A client's link to one port; creates the port when the number has none, and destroys it
// with the last link.
class TPrinterPortLink {
public:
    TPrinterPortLink(int portNumber, quint32 protocolType);
    ~TPrinterPortLink();
    TPrinterPortLink(const TPrinterPortLink&) = delete;
    TPrinterPortLink& operator=(const TPrinterPortLink&) = delete;

    TPrinterPort& Port() const { return *FOwner; }

private:
    TPrinterPortsLink FPortsLink;
    TPrinterPortPtr FOwner;
};

} // namespace server
