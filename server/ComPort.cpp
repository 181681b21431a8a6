#include "server/ComPort.h"
#include "common/BaudRates.h"
#include "platform/PortMap.h"
#include "platform/Registry.h"
#include "server/ClientLine.h"
#include "server/DriverError.h"
#include <QtCore/qlogging.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace server {

namespace {

QString SystemText(int error) { return qt_error_string(error); }

speed_t SpeedOf(int bitsPerSecond)
{
    switch (bitsPerSecond) {
    case 2400:
        return B2400;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B4800;
    }
}

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max()));
}

} // namespace

TComPort::TComPort(TConnectionParams& params) : FParams(params)
{
    FNotification.SetOnDeviceChange([this](int eventCode) { return DeviceChanged(eventCode); });
}

TComPort::~TComPort() { Close(); }

bool TComPort::GetOpened() const
{
    std::lock_guard guard(FIOLock);
    return FHandle >= 0;
}

quint32 TComPort::Openings() const
{
    std::lock_guard guard(FIOLock);
    return FOpenings;
}

bool TComPort::DeviceChanged(int eventCode)
{
    std::unique_lock guard(FIOLock, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    FLogger.Debug(QStringLiteral("DeviceChanged: %1").arg(eventCode, 4, 16, QLatin1Char('0')));
    if (eventCode == DBT_DEVICEREMOVECOMPLETE && GetOpened()) {
        FLogger.Debug(QStringLiteral("Device closed by deviceremovecomplete"));
        Close();
    }
    return true;
}

QString TComPort::DeviceName() const { return QStringLiteral("COM%1").arg(FParams.ComNumber); }

void TComPort::Open()
{
    std::lock_guard guard(FIOLock);
    if (GetOpened())
        return;
    FLogger.Debug(QStringLiteral("Open COM%1").arg(FParams.ComNumber));
    OpenHandle();
    try {
        ApplyLineSettings();
    } catch (const EDriverError&) {
        // A port whose line cannot be set up is not open: the next Open tries afresh.
        Close();
        throw;
    }
    FNotification.Install(FHandle);
    ++FOpenings;
}

void TComPort::OpenHandle()
{
    QString path;
    try {
        path = platform::PortDevicePath(int(FParams.ComNumber));
    } catch (const platform::ERegistryException& e) {
        FLogger.Error(QStringLiteral("Port map"), &e);
    }
    FLogger.Debug(QStringLiteral("CreateHandle ") + path);
    if (path.isEmpty())
        RaiseError(E_PORTUNAVAILABLE, PortUnavailableText());
    int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int error = errno;
    // flock also keeps out a second opener that TIOCEXCL lets through (root, or our own process).
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        FLogger.Debug(
            QStringLiteral("CreateFile ERROR: 0x%1, %2").arg(error, 8, 16, QLatin1Char('0')).arg(SystemText(error)));
        if (error == EBUSY)
            RaiseError(E_PORTBUSY, PortBusyText());
        if (error == EACCES || error == EPERM)
            RaiseError(E_PORTUNAVAILABLE, PortUnavailableText() + QStringLiteral(": ") + SystemText(error));
        RaiseError(E_PORTUNAVAILABLE, PortUnavailableText());
    }
    std::lock_guard due(FDueLock);
    FHandle = fd;
}

void TComPort::ApplyLineSettings()
{
    termios tio{};
    if (::tcgetattr(FHandle, &tio) != 0)
        ReportError("SetCommState", errno);
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_iflag |= INPCK;
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedOf(::IntToBaudRate(int(FParams.BaudRate)));
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(FHandle, TCSANOW, &tio) != 0)
        ReportError("SetCommState", errno);
    ::ioctl(FHandle, TIOCEXCL);
    // Pseudo-terminals have no modem lines; there the request fails and changes nothing.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(FHandle, TIOCMBIC, &lines);
}

void TComPort::Close()
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    if (!GetOpened())
        return;
    FLogger.Debug(QStringLiteral("Close.1"));
    FNotification.Uninstall();
    // The exclusive flag outlives our descriptor while anyone else holds the device open.
    ::ioctl(FHandle, TIOCNXCL);
    FLogger.Debug(QStringLiteral("Close.2"));
    {
        std::lock_guard due(FDueLock);
        ::close(FHandle);
        FHandle = -1;
        FDue.clear();
    }
    FInput.clear();
    FLogger.Debug(QStringLiteral("Close.3"));
}

void TComPort::ReportError(const char* operation, int error)
{
    FLogger.Debug(QStringLiteral("%1 ERROR: 0x%2, %3")
                      .arg(QLatin1String(operation))
                      .arg(error, 8, 16, QLatin1Char('0'))
                      .arg(SystemText(error)));
    RaiseNoConnection();
}

void TComPort::DeviceLost()
{
    FLogger.Debug(QStringLiteral("Device closed by hangup"));
    Close();
    RaiseNoConnection();
}

// Only what came in: our writes are complete when Write returns, and flushing the output would
// drop a last ACK that the device has not yet taken, leaving it holding an answer.
bool TComPort::TryPurge()
{
    FInput.clear();
    return GetOpened() && ::tcflush(FHandle, TCIFLUSH) == 0;
}

void TComPort::Reopen()
{
    Close();
    try {
        Open();
    } catch (const EDriverError&) {
        // What the next attempt finds is what gets reported, as "Нет связи".
    }
}

void TComPort::Purge()
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    int error = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (TryPurge())
            return;
        error = GetOpened() ? errno : EBADF;
        if (attempt < 3)
            Reopen();
    }
    ReportError("PurgeComm", error);
}

// Under the IO lock or the due lock: either keeps the handle as it is.
bool TComPort::TryWrite(const QByteArray& data)
{
    if (FHandle < 0)
        return false;
    // Write timeout: Timeout ms a byte, as the line would take it, plus a second for the driver.
    const auto deadline = Clock::now() + std::chrono::milliseconds(qint64(FParams.Timeout) * data.size() + 1000);
    qsizetype done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(FHandle, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{FHandle, POLLOUT, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

void TComPort::Write(const QByteArray& data)
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    if (data.isEmpty() || TryWrite(data))
        return;
    Reopen();
    if (!TryWrite(data))
        ReportError("WriteFile", GetOpened() ? errno : EBADF);
}

void TComPort::WriteLater(const QByteArray& data)
{
    std::lock_guard guard(FDueLock);
    if (FHandle >= 0)
        FDue.append(data);
}

// Only the due lock: a thread that ends its client's call here must not wait out another
// client's read. Due bytes are left only between operations, and each operation writes them
// first, so these never meet another write.
void TComPort::WriteDue()
{
    std::lock_guard guard(FDueLock);
    if (!FDue.isEmpty() && FHandle >= 0)
        TryWrite(FDue);
    FDue.clear();
}

void TComPort::SetCmdTimeout(quint32 value)
{
    std::lock_guard guard(FIOLock);
    if (FLogger.Enabled())
        FLogger.Debug(QStringLiteral("SetCmdTimeout %1").arg(value));
    FCmdTimeout = value;
}

TComPort::TWait TComPort::WaitReadable(Clock::time_point deadline)
{
    // The client the exchange is made for is watched too: a connection that is gone ends the
    // wait. Only errors and hang-ups are asked for, which poll() reports unasked.
    const int client = TClientLine::Current();
    for (;;) {
        pollfd p[2] = {{FHandle, POLLIN, 0}, {client, 0, 0}};
        int rc = ::poll(p, client >= 0 ? 2 : 1, RemainingMs(deadline));
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            ReportError("ReadFile", errno);
        if (rc == 0)
            return TWait::Timeout;
        if (client >= 0)
            TClientLine::CheckEvents(p[1].revents);
        if (p[0].revents & POLLIN)
            return TWait::Ready;
        return TWait::HangUp;
    }
}

int TComPort::ReadSome(char* buffer, int count)
{
    for (;;) {
        ssize_t n = ::read(FHandle, buffer, size_t(count));
        if (n > 0)
            return int(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return 0;
        if (n == 0 || errno == EIO)
            return -1;
        ReportError("ReadFile", errno);
    }
}

std::optional<int> TComPort::ReadBefore(Clock::time_point deadline, char* buffer, int count)
{
    if (FInput.isEmpty()) {
        TWait wait = WaitReadable(deadline);
        if (wait == TWait::HangUp)
            DeviceLost();
        if (wait == TWait::Timeout)
            return std::nullopt;
        // All that has come, in one call: an answer is then taken byte by byte without the system.
        char chunk[512];
        const int n = ReadSome(chunk, int(sizeof chunk));
        if (n < 0)
            DeviceLost();
        FInput.append(chunk, n);
    }
    const int n = std::min(count, int(FInput.size()));
    std::memcpy(buffer, FInput.constData(), size_t(n));
    FInput.remove(0, n);
    return n;
}

QByteArray TComPort::ReadBuffer(int count)
{
    if (count <= 0)
        return QByteArray();
    if (!GetOpened())
        ReportError("ReadFile", EBADF);
    return QByteArray(count, '\0');
}

bool TComPort::ReadChar(quint8& c)
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    if (!GetOpened())
        ReportError("ReadFile", EBADF);
    const auto deadline = Clock::now() + std::chrono::milliseconds(FCmdTimeout);
    for (;;) {
        char byte;
        const std::optional<int> n = ReadBefore(deadline, &byte, 1);
        if (!n)
            return false;
        if (*n == 1) {
            c = quint8(byte);
            return true;
        }
    }
}

QByteArray TComPort::Read(int count)
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    QByteArray result = ReadBuffer(count);
    if (result.isEmpty())
        return result;
    // The whole read within the command timeout, and no gap between bytes longer than Timeout.
    const auto start = Clock::now();
    const auto total = start + std::chrono::milliseconds(FCmdTimeout ? FCmdTimeout : FParams.Timeout);
    int done = 0;
    auto deadline = total;
    while (done < count) {
        const std::optional<int> n = ReadBefore(deadline, result.data() + done, count - done);
        if (!n)
            break;
        done += *n;
        if (*n > 0 && FParams.Timeout > 0)
            deadline = std::min(total, Clock::now() + std::chrono::milliseconds(FParams.Timeout));
    }
    if (done < count)
        ReportError("ReadFile", ETIMEDOUT);
    return result;
}

QByteArray TComPort::ReadEx(int count, quint32 timeout)
{
    std::lock_guard guard(FIOLock);
    WriteDue();
    QByteArray result = ReadBuffer(count);
    if (result.isEmpty())
        return result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    int done = 0;
    while (done < count) {
        if (Clock::now() >= deadline)
            RaiseNoConnection();
        done += ReadBefore(deadline, result.data() + done, count - done).value_or(0);
    }
    return result;
}

} // namespace server
