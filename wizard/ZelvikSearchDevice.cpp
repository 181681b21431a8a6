/*
 * Searches one serial port for a device in a TNotifyThread. Probe tries the rates of FBaudrates in
 * order until ProbeRate returns. ProbeRate locks the port and reads the device's metrics and
 * serial, then stores the state, rate, name and serial under FLock. Stop only sets FCancel, which
 * is checked at the start of each rate, so the rate being probed runs to its end. The window side
 * reads results through the locked getters, and FOnFinished is called from the thread's terminate
 * notice.
 */
#include "wizard/ZelvikSearchDevice.h"

#include "common/BaudRates.h"
#include "driver/LumeqLib_TLB.h"
#include "common/LangUtils.h"

#include <stdexcept>

namespace wizard {

// Defined here so that the header can hold it in a unique_ptr with only a forward declaration.
class TZelvikDevice : public driver::TZelvik {};

namespace {

class ESearchCancelled : public std::runtime_error {
public:
    ESearchCancelled() : std::runtime_error(GetRes("Поиск отменен").toStdString()) {}
};

class ESearchFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The driver's code and its description: code -1 gives "-1, " followed by the driver's text.
QString DriverFailure(driver::TZelvik& d, int code)
{
    return QStringLiteral("%1, %2").arg(code).arg(QString(d.ResultCodeDescription));
}

} // namespace

// The list order is the order of trial, starting at 115200.
TZelvikSearchDevice::TZelvikSearchDevice()
    : FBaudrates{115200, 4800, 230400, 460800, 921600, 57600, 19200, 9600, 38400, 2400},
      FDevice(std::make_unique<TZelvikDevice>())
{
    FDevice->OFDExchangeSuspended = true;
    FParams.Timeout = 600;
}

// The worker goes before the disconnect, so a probe is not still using the driver when it is
// disconnected.
TZelvikSearchDevice::~TZelvikSearchDevice()
{
    FThread.reset();
    FDevice->Disconnect();
}

void TZelvikSearchDevice::SetParams(const TSearchParamsRec& params)
{
    {
        // Only FParams is guarded; the driver settings below are changed outside the lock.
        std::lock_guard guard(FLock);
        FParams = params;
    }
    FDevice->Disconnect();
    FDevice->PortNumber = params.PortNumber;
    FDevice->Timeout = params.Timeout;
    FDevice->ConnectionType = 0;
    FDevice->ProtocolType = 0;
}

void TZelvikSearchDevice::Search()
{
    FThread.reset();
    // Reset here, not in the worker: a state read or a Stop right after Search must concern
    // this search, not the one before.
    {
        std::lock_guard guard(FLock);
        FState = TSearchState{};
    }
    // Cleared so that a Stop aimed at the previous search does not cancel this one.
    FCancel = false;
    FThread = std::make_unique<TNotifyThread>([this](TNotifyThread*) { Probe(); });
    FThread->SetOnTerminate([this](TNotifyThread*) {
        if (FOnFinished)
            FOnFinished();
    });
    FThread->Start();
}

void TZelvikSearchDevice::Stop() { FCancel = true; }

void TZelvikSearchDevice::Added()
{
    std::lock_guard guard(FLock);
    FState.Added = true;
}

QString TZelvikSearchDevice::GetName() const
{
    std::lock_guard guard(FLock);
    return Name;
}

QString TZelvikSearchDevice::GetSerial() const
{
    std::lock_guard guard(FLock);
    return Serial;
}

TSearchState TZelvikSearchDevice::GetState() const
{
    std::lock_guard guard(FLock);
    return FState;
}

TSearchParamsRec TZelvikSearchDevice::GetParams() const
{
    std::lock_guard guard(FLock);
    return FParams;
}

void TZelvikSearchDevice::SetText(const QString& text)
{
    std::lock_guard guard(FLock);
    FState.Text = text;
}

// The first rate that answers ends the search. After a Stop, each remaining rate throws at once,
// so the loop runs quickly to its last pass, and the final text is the cancellation message.
void TZelvikSearchDevice::Probe()
{
    for (int i = 0; i < FBaudrates.size(); ++i) {
        const int baudrate = FBaudrates.at(i);
        QString failure;
        try {
            ProbeRate(baudrate);
            return;
        } catch (const ESearchCancelled& e) {
            failure = QString::fromUtf8(e.what());
        } catch (const std::exception&) {
            failure = GetRes("Не найдено");
        }
        // Disconnects after each failed rate, so the next rate starts from a closed port.
        FDevice->Disconnect();
        // Only the last rate's failure ends the search; earlier failures leave Finished false.
        if (i == FBaudrates.size() - 1) {
            std::lock_guard guard(FLock);
            FState.Finished = true;
            FState.Succeded = false;
            FState.Text = failure;
        }
    }
}

void TZelvikSearchDevice::ProbeRate(int baudrate)
{
    if (FCancel)
        throw ESearchCancelled();
    SetText(GetRes("Поиск: %1").arg(baudrate));
    const int portNumber = GetParams().PortNumber;
    TZelvikDevice& d = *FDevice;
    d.Disconnect();
    d.ConnectionType = 0;
    d.ProtocolType = 0;
    d.ComNumber = portNumber;
    d.Timeout = 1000;
    d.SearchTimeout = 600;
    // One send and one read per command, so a wrong rate fails fast instead of retrying.
    d.MaxCommandSendCount = 1;
    d.MaxAnswerReadCount = 1;
    d.BaudRate = BaudrateToCode(baudrate);
    if (const int code = d.LockPort())
        throw ESearchFailed(DriverFailure(d, code).toStdString());

    int metrics = 0;
    QString metricsText;
    QString serial;
    int model = 0;
    try {
        metrics = d.GetDeviceMetrics();
        // A negative result is a failure; a positive one still counts as success and is added to
        // the text.
        if (metrics < 0)
            throw ESearchFailed(DriverFailure(d, metrics).toStdString());
        metricsText = d.ResultCodeDescription;
        model = d.UModel;
        // When reading the serial fails, the driver's result description is kept in place of the
        // serial.
        serial = d.ReadSerialNumber() != 0 ? QString(d.ResultCodeDescription) : QString(d.SerialNumber);
    } catch (...) {
        // The port is unlocked before the error goes on, so the next rate can lock it again.
        d.UnlockPort();
        throw;
    }
    d.UnlockPort();

    const QString description = QString(d.UDescription).trimmed();
    serial = serial.trimmed();
    // Description "X" on COM3 at 115200 with serial "123" gives "X, COM3, 115200, ЗН: 123".
    QString text = GetRes("%1, COM%2, %3, ЗН: %4").arg(description).arg(portNumber).arg(baudrate).arg(serial);
    if (metrics > 0)
        text += QStringLiteral(": %1, %2").arg(metrics).arg(metricsText);
    d.Disconnect();
    {
        // All the results are stored under one lock, so a reader never sees a finished state
        // without its rate, name and serial.
        std::lock_guard guard(FLock);
        FState.DeviceID = model;
        FState.Finished = true;
        FState.Succeded = true;
        FState.Text = text;
        FParams.Baudrate = baudrate;
        Name = description;
        Serial = serial;
    }
}

} // namespace wizard
