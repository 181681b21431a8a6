#pragma once
// The server object a remote client works through: it names its client, selects, opens and
// locks a port, and sends device commands as hex text. Every member answers with a result code
// and sets ResultCode and ResultDescription. Objects of connected clients are listed in the
// process-wide TClients.
#include "platform/ObjectLayer.h"
#include "server/PrinterPort.h"
#include "server/ServerParams.h"
#include <QString>
#include <QUuid>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

inline constexpr int E_PORTLOCKED = -18;
inline constexpr int E_INTERNAL = -8;
// The longest command timeout a client may ask for, ms.
inline constexpr int MaxCommandTimeout = 300000;

// DISPIDs of IHubrik.
enum THubrikDispID : int {
    DISPID_OpenPort = 1,
    DISPID_ClosePort = 2,
    DISPID_ResultCode = 3,
    DISPID_LockPort = 4,
    DISPID_SendData = 5,
    DISPID_UnlockPort = 6,
    DISPID_FileVersion = 7,
    DISPID_ResultDescription = 8,
    DISPID_AdminUnlockPort = 9,
    DISPID_AdminUnlockPorts = 10,
    DISPID_OpenCheck = 13,
    DISPID_CloseCheck = 14,
    DISPID_Connect = 15,
    DISPID_GetComputerName = 21,
    DISPID_ProtocolType = 201,
    DISPID_RawAnswer = 202,
    DISPID_RawTxData = 203,
};

// The server's class id, by which clients create THubrik.
inline const QUuid CLSID_Hubrik{QStringLiteral("{e4c4a655-b045-4eec-b557-8dc4b5b194cd}")};

class TClients;

// Hex text of a command: pairs of 0-9, A-F, a-f; a last single character is ignored. Raises
// std::invalid_argument with "Неверный формат данных" on any other character.
QByteArray DecodeHexCommand(const QString& text);

class TClientsLink {
public:
    TClientsLink();
    TClients& Clients() const { return *FClients; }

private:
    std::shared_ptr<TClients> FClients;
};

class THubrik : public platform::IDispatchObject {
public:
    THubrik();
    // The last reference's release: unlock, close, leave the client list, drop the port.
    ~THubrik() override;
    THubrik(const THubrik&) = delete;
    THubrik& operator=(const THubrik&) = delete;

    int OpenPort(int portNumber, int baudRate, int timeout);
    int ClosePort();
    int ResultCode() const { return FResultCode; }
    int LockPort(int portNumber);
    QString SendData(int cmdTimeout, const QString& txData, int& resultCode);
    int UnlockPort();
    QString FileVersion() const;
    QString ResultDescription() const { return FResultDescription; }
    int AdminUnlockPort(int portNumber);
    int AdminUnlockPorts();
    int OpenCheck(int portNumber, int password);
    int CloseCheck(int portNumber);
    int Connect(int appPID, const QString& appName, const QString& compName);
    QString GetComputerName() const;
    int ProtocolType() const { return FProtocolType; }
    void SetProtocolType(int value) { FProtocolType = value; }
    QString RawAnswer() const;
    QString RawTxData() const;

    int GetIDOfName(const QString& name) const override;
    QVariant Invoke(int dispid, platform::DispatchKind kind, QVariantList& args) override;

    // Whether the client holds its port's lock or has opened its port.
    bool HoldsPort() const;
    // Position in the client list; -1 before Connect.
    int Index() const;
    TClients& Clients() const { return FClientsLink.Clients(); }
    int ID() const { return FID; }
    quint32 AppPID() const;
    QString AppName() const;
    QString CompName() const;

private:
    TPrinterPort& SelectPort(int portNumber);
    TPrinterPort* SelectedPort() const { return FPortLink ? &FPortLink->Port() : nullptr; }
    int Success();
    int SetResult(int code, const QString& description);
    int HandleException();

    const int FID;
    quint32 FAppPID = 0;
    QString FAppName;
    QString FCompName;
    TPrinterPortsLink FPortsLink;
    std::unique_ptr<TPrinterPortLink> FPortLink;
    // The client opened its port and has not closed it since.
    bool FPortOpened = false;
    int FResultCode = 0;
    QString FResultDescription;
    TClientsLink FClientsLink;
    int FProtocolType = 0;
    // As the device exchange left them; shown as hex only when asked for.
    QByteArray FRawAnswer;
    QByteArray FRawTxData;
};

class TClients {
public:
    void Lock() { FCS.lock(); }
    void Unlock() { FCS.unlock(); }
    std::recursive_mutex& ListLock() { return FCS; }

    THubrik* ItemByID(int id) const;
    THubrik* Items(int index) const;
    int Count() const;
    int IndexOf(const THubrik* client) const;
    // Called inside the list lock: (client, ctInsert) after an addition, (client, ctRemove)
    // before a removal.
    void SetOnChange(TListEvent<THubrik> handler);

private:
    friend class THubrik;
    void Add(THubrik* client);
    void Remove(THubrik* client);

    mutable std::recursive_mutex FCS;
    std::vector<THubrik*> FList;
    TListEvent<THubrik> FOnChange;
};

} // namespace server
