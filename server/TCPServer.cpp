/*
 * Keeps the TCP listener matched to the wanted port and enabled flag. Update compares the running
 * dispatcher with FPort and FEnabled. On a mismatch it stops the dispatcher, first asking through
 * FConfirm when clients are connected, and starts a new one if TCP is enabled. Stop closes the
 * listener and disconnects the clients. It then waits up to StopWaitLimit ms for TDcomFactory's
 * object count to reach zero, running pending Qt events while it waits.
 */
#include "server/TCPServer.h"
#include "platform/Registry.h"
#include "server/untDcom.h"
#include "server/ServerParams.h"
#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace server {

namespace {

QString ClientsConnectedText()
{
    return QStringLiteral("К серверу подключены клиенты и они будут отключены.\r\nВы уверены ?");
}

QString StopTimeoutText() { return QStringLiteral("Истек таймаут. Не удается закрыть COM вызов"); }

} // namespace

int MaxConnectionsSetting()
{
    // A missing value, an unreadable file or a value that is not positive all give
    // DefaultMaxConnections.
    try {
        platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(ServerParamsKey) && reg.ValueExists(MaxConnectionsValueName)) {
            const int value = reg.ReadInteger(MaxConnectionsValueName);
            if (value > 0)
                return value;
        }
    } catch (const platform::ERegistryException&) {}
    return DefaultMaxConnections;
}

TTCPServer::TTCPServer(TConfirm confirm) : FConfirm(std::move(confirm)) {}

TTCPServer::~TTCPServer()
{
    try {
        Stop();
    } catch (const std::exception&) {
        // At exit the listener goes anyway; its threads end with their calls.
    }
    // The dispatcher is reset here too, in case Stop threw before it could reset it.
    FServer.reset();
}

bool TTCPServer::Update()
{
    const bool differs = !FServer || FServer->Port() != FPort || FServer->Active() != FEnabled;
    if (!differs)
        return true;
    if (!StopWithConsent())
        return false;
    // After a stop FServer is empty, so a change of port restarts the listener. When TCP is
    // disabled, no server is left running.
    if (FEnabled && !FServer)
        Start();
    return true;
}

bool TTCPServer::StopWithConsent()
{
    if (!FServer)
        return true;
    // Without a confirm callback, connected clients count as a refusal, and the server stays up.
    if (FServer->ActiveConnections() > 0 && !(FConfirm && FConfirm(ClientsConnectedText())))
        return false;
    Stop();
    return true;
}

void TTCPServer::Stop()
{
    if (!FServer)
        return;
    FServer->CloseListener();
    FServer->DisconnectAll();
    const auto started = std::chrono::steady_clock::now();
    while (TDcomFactory::ObjectCount() > 0) {
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(StopWaitLimit))
            throw std::runtime_error(StopTimeoutText().toStdString());
        // Events queued for this thread can run during the wait, and the short sleep keeps the
        // loop from spinning.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FServer.reset();
}

void TTCPServer::Start()
{
    auto server = std::make_unique<TSocketDispatcher>(FPort, ConnectionTimeout, MaxConnectionsSetting());
    server->Open();
    // FServer is assigned only after Open succeeds. A failed bind leaves no server, and its
    // ESocketError goes to the caller.
    FServer = std::move(server);
}

} // namespace server
