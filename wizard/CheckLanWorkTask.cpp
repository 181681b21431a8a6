/*
 * Checks over the network that the device is reachable. DoExecute runs Check and ends the state
 * with Check's success text or with the exception's message. Check takes the host and port from
 * the controller over RNDIS, or else reads them from tables 16 and 21 through the global driver,
 * first waiting for DHCP when field 1 is 0. It then connects a separate driver object over TCP and
 * asks for its status. Cancel marks the state as a user cancel before the base cancel.
 */
#include "wizard/CheckLanWorkTask.h"

#include "wizard/untController.h"

#include "driver/LumeqLib_TLB.h"
#include "common/LangUtils.h"

#include <QThread>

namespace wizard {

namespace {

// The value of table 16, field 2, once the device got its address by DHCP.
constexpr int DHCPDone = 10;
constexpr int TCPConnectionType = 6;

class ECheckFailed : public std::runtime_error {
public:
    explicit ECheckFailed(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace

void TCheckLANWorkTask::Cancel()
{
    // UserCancel goes first, so the state already carries the cancel text and flag when the base
    // cancel runs.
    GetState().UserCancel();
    TWorkThread::Cancel();
}

void TCheckLANWorkTask::DoExecute()
{
    TTaskState& state = GetState();
    try {
        Check();
        // Check set this success text just before it returned.
        state.Stop(state.SuccessText(), true);
    } catch (const std::exception& e) {
        // Both ECheckFailed and the ETaskCancelled of CheckStopFlag end the run here as a failure.
        state.Stop(QString::fromUtf8(e.what()), false);
    }
}

int TCheckLANWorkTask::WaitForDHCP()
{
    TTaskState& state = GetState();
    state.SetText(GetRes("Ожидание получения IP адреса..."));
    const quint64 started = TickCount();
    for (;;) {
        // The stop flag is checked after each read, so a stop ends the wait within about one read
        // and one 50 ms pause.
        const int value = ReadTableInteger(16, 1, 2);
        state.CheckStopFlag();
        // Returns the last value read, DHCPDone only on success; with a 100 ms limit and a value
        // stuck at 5, it returns 5 after a few reads.
        if (value == DHCPDone || TickCount() - started > quint64(DHCPTimeout))
            return value;
        QThread::msleep(50);
    }
}

void TCheckLANWorkTask::Check()
{
    TTaskState& state = GetState();
    const TController& controller = Controller();
    // Two steps, the address known and the connection made: 50 and then 100 percent.
    state.Start(2);
    QString host;
    int port = 0;
    if (controller.IsRNDIS) {
        host = controller.IP;
        port = controller.TCPPort;
    } else {
        if (ReadTableInteger(16, 1, 1) == 0) {
            const int dhcp = WaitForDHCP();
            if (dhcp != DHCPDone)
                throw ECheckFailed(GetRes("Не удается получить IP по DHCP %1").arg(dhcp));
        }
        state.StepProgress(1);
        host = QStringLiteral("%1.%2.%3.%4")
                   .arg(ReadTableInteger(16, 1, 3))
                   .arg(ReadTableInteger(16, 1, 4))
                   .arg(ReadTableInteger(16, 1, 5))
                   .arg(ReadTableInteger(16, 1, 6));
        port = ReadTableInteger(21, 1, 4);
    }
    // A stop asked during the reads ends the check before a connection that may take seconds.
    state.CheckStopFlag();
    state.SetText(GetRes("Подключение по сети... %1: %2").arg(host).arg(port));
    // The global driver's connection is dropped before a second object connects to the device.
    GlobalDriver().Disconnect();
    {
        driver::TZelvik link;
        struct TDisconnect {
            driver::TZelvik& d;
            ~TDisconnect() { d.Disconnect(); }
        } finally{link};
        link.ConnectionType = TCPConnectionType;
        link.ComputerName = host;
        // The address tested is the one named, whatever the new object's own settings say.
        link.UseIPAddress = false;
        link.TCPPort = port;
        link.TCPConnectionTimeout = 10000;
        // A nonzero result code is the failure; its description is put in the message.
        if (const int code = link.GetECRStatus())
            throw ECheckFailed(GetRes("Ошибка подключения к : %1:%2, %3 \r\nПроверьте настройки сети")
                                   .arg(host)
                                   .arg(port)
                                   .arg(QString(link.ResultCodeDescription)));
    }
    state.StepProgress(1);
    state.SetSuccessText(GetRes("Связь успешно установлена: %1:%2\r\nНажмите \"Далее\"").arg(host).arg(port));
    state.Success();
}

} // namespace wizard
