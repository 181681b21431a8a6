#include "server/DeviceNotification.h"
#include <QtCore/qlogging.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace server {

namespace {
using Clock = std::chrono::steady_clock;
// How soon a device that was busy when it went is looked at again.
constexpr auto RetryDelay = std::chrono::milliseconds(50);
} // namespace

// One thread polls every watched descriptor for a hang-up. It runs only while something is
// watched, so an idle server holds no thread for it.
class TDeviceWatcher {
public:
    static TDeviceWatcher& Instance()
    {
        static TDeviceWatcher watcher;
        return watcher;
    }

    // False when the watcher cannot run; errno tells why.
    bool Add(TDeviceNotification* owner, int handle)
    {
        std::lock_guard guard(FLock);
        if (FWake < 0) {
            errno = FWakeError;
            return false;
        }
        std::erase_if(FEntries, [owner](const TEntry& e) { return e.Owner == owner; });
        FEntries.push_back(TEntry{owner, handle, ++FLastSerial, Clock::time_point()});
        if (!FRunning) {
            // A thread that saw the list empty has left its loop and ends without the lock.
            if (FThread.joinable())
                FThread.join();
            FRunning = true;
            FThread = std::thread(&TDeviceWatcher::Run, this);
        }
        Wake();
        return true;
    }

    void Remove(TDeviceNotification* owner)
    {
        std::unique_lock guard(FLock);
        auto it = std::find_if(FEntries.begin(), FEntries.end(), [owner](const TEntry& e) { return e.Owner == owner; });
        if (it == FEntries.end() || std::this_thread::get_id() == FThread.get_id()) {
            if (it != FEntries.end())
                FEntries.erase(it);
            return;
        }
        const quint64 serial = it->Serial;
        FEntries.erase(it);
        Wake();
        // A poll in progress holds the device open, its lock included, until it returns.
        if (FPolling && std::find(FPolled.begin(), FPolled.end(), serial) != FPolled.end()) {
            const quint64 round = FRound;
            FIdle.wait(guard, [&] { return FRound != round; });
        }
        FIdle.wait(guard, [&] { return FCurrent != owner; });
    }

private:
    struct TEntry {
        TDeviceNotification* Owner;
        int Handle;
        quint64 Serial;
        Clock::time_point NotBefore;
    };

    TDeviceWatcher() : FWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), FWakeError(errno) {}

    ~TDeviceWatcher()
    {
        {
            std::lock_guard guard(FLock);
            FStopping = true;
            Wake();
        }
        if (FThread.joinable())
            FThread.join();
        if (FWake >= 0)
            ::close(FWake);
    }

    void Wake()
    {
        const quint64 one = 1;
        while (::write(FWake, &one, sizeof one) < 0 && errno == EINTR) {}
    }

    void Run()
    {
        std::unique_lock lock(FLock);
        while (!FStopping && !FEntries.empty()) {
            std::vector<pollfd> fds{{FWake, POLLIN, 0}};
            std::vector<quint64> serials{0};
            const auto now = Clock::now();
            int timeout = -1;
            for (const TEntry& e : FEntries) {
                if (e.NotBefore > now) {
                    const int wait = int(std::chrono::ceil<std::chrono::milliseconds>(e.NotBefore - now).count());
                    timeout = timeout < 0 ? wait : std::min(timeout, wait);
                    continue;
                }
                // No events asked for: a hang-up or an error is reported whatever is asked.
                fds.push_back({e.Handle, 0, 0});
                serials.push_back(e.Serial);
            }
            FPolled = serials;
            FPolling = true;
            lock.unlock();
            ::poll(fds.data(), nfds_t(fds.size()), timeout);
            quint64 count;
            if (fds[0].revents & POLLIN)
                while (::read(FWake, &count, sizeof count) < 0 && errno == EINTR) {}
            lock.lock();
            FPolling = false;
            ++FRound;
            FIdle.notify_all();
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLHUP | POLLERR))
                    Notify(lock, serials[i]);
        }
        FRunning = false;
    }

    // Under the lock, which the handler runs without.
    void Notify(std::unique_lock<std::mutex>& lock, quint64 serial)
    {
        auto find = [&] {
            return std::find_if(
                FEntries.begin(), FEntries.end(), [serial](const TEntry& e) { return e.Serial == serial; });
        };
        auto it = find();
        // A descriptor closed and given out again since the poll began belongs to someone else.
        if (it == FEntries.end())
            return;
        TDeviceNotification* owner = it->Owner;
        FCurrent = owner;
        lock.unlock();
        const bool handled = owner->DeviceChanged(DBT_DEVICEREMOVECOMPLETE);
        lock.lock();
        FCurrent = nullptr;
        FIdle.notify_all();
        it = find();
        if (it == FEntries.end())
            return;
        if (handled)
            FEntries.erase(it);
        else
            it->NotBefore = Clock::now() + RetryDelay;
    }

    std::mutex FLock;
    std::condition_variable FIdle;
    std::vector<TEntry> FEntries;
    TDeviceNotification* FCurrent = nullptr;
    quint64 FLastSerial = 0;
    // The entries of the poll in progress, and the count of polls that returned.
    std::vector<quint64> FPolled;
    bool FPolling = false;
    quint64 FRound = 0;
    const int FWake;
    const int FWakeError;
    bool FRunning = false;
    bool FStopping = false;
    std::thread FThread;
};

TDeviceNotification::~TDeviceNotification() { Uninstall(); }

void TDeviceNotification::Install(int handle)
{
    if (!TDeviceWatcher::Instance().Add(this, handle)) {
        const int error = errno;
        FLogger.Debug(
            QStringLiteral("Device Notification not assigned: %1, %2").arg(error).arg(qt_error_string(error)));
    }
}

void TDeviceNotification::Uninstall() { TDeviceWatcher::Instance().Remove(this); }

bool TDeviceNotification::DeviceChanged(int eventCode)
{
    FLogger.Debug(QStringLiteral("DEVICECHANGE: %1").arg(eventCode, 4, 16, QLatin1Char('0')));
    return !FOnDeviceChange || FOnDeviceChange(eventCode);
}

} // namespace server
