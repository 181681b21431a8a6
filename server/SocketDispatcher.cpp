/*
 * Runs a TCP listener with one thread per accepted connection. Open binds a socket and starts
 * AcceptLoop, which polls the listener and a wake pipe. Each accepted socket gets a
 * TSocketDispatcherThread that reads a header and then its payload, hands the block to its
 * interpreter, and sends a result block with the same sequence. FConnections is guarded by FLock.
 * Finished connections are reaped when a connection is accepted and when connections are counted.
 * When the table is full, the evictable connection with the oldest LastCall is shut down for
 * reading to make room.
 */
#include "server/SocketDispatcher.h"
#include "server/ClientLine.h"
#include "server/DataBlockInterpreter.h"
#include "server/DataBlockWire.h"
#include "common/LangUtils.h"
#include "platform/PrivilegedPorts.h"
#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace server {

using namespace datablock;

namespace {

// Caps a span at 60000 ms before it becomes an int for poll or the receive timeout. A 90 s Wait
// therefore waits 60 s per round.
int WaitMs(std::chrono::milliseconds span) { return int(std::min<qint64>(span.count(), 60000)); }

// Milliseconds left until a time point, 0 once it has passed.
int MsUntil(std::chrono::steady_clock::time_point at)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::steady_clock::now());
    // A deadline 90 s away reads as 60000, and one already past reads as 0, so a poll on it
    // returns at once.
    return int(std::clamp<qint64>(left.count(), 0, 60000));
}

// What a failed bind of the port means to the user, empty when nothing more can be said.
QString BindMeaning(int error, int port)
{
    if (error == EADDRINUSE)
        return GetRes("Порт %1 уже занят другой программой, например другим запущенным сервером ККТ: закройте её "
                      "или выберите другой порт.")
            .arg(port);
    if (error == EACCES)
        return GetRes("Порт %1 может открыть только администратор: выберите порт от %2.")
            .arg(port)
            .arg(platform::FirstUnprivilegedPort());
    // Open itself raises EINVAL for a port outside 0..65535, so this line covers that case. A
    // valid port that fails with EINVAL gets no extra line.
    if (error == EINVAL && (port < 1 || port > 0xFFFF))
        return GetRes("Порта %1 нет: номер порта TCP — от 1 до 65535.").arg(port);
    return QString();
}

} // namespace

ESocketError::ESocketError(const char* api, int error, int port)
    : std::runtime_error([&] {
          QString text = QStringLiteral("Socket error: %1 (%2), on API '%3'")
                             .arg(QString::fromLocal8Bit(strerror(error)))
                             .arg(error)
                             .arg(QLatin1String(api));
          const QString meaning = qstrcmp(api, "bind") == 0 ? BindMeaning(error, port) : QString();
          if (!meaning.isEmpty())
              text += QLatin1Char('\n') + meaning;
          return text.toStdString();
      }())
{}

TSocketDispatcherThread::TSocketDispatcherThread(int socket, const TConnectionSpans& spans)
    : FSocket(socket),
      FSpans(spans),
      FLastActivity(TClock::now()),
      FLastCall(TClock::now())
{
    // The thread starts only after every other field is initialised, because ClientExecute reads
    // FSocket and FSpans straight away.
    FThread = std::thread(&TSocketDispatcherThread::ClientExecute, this);
}

TSocketDispatcherThread::~TSocketDispatcherThread()
{
    // A shutdown of both directions makes a blocked recv in the thread return end of connection,
    // so join need not wait out an idle span. A device call under way still runs to its end.
    Disconnect();
    FThread.join();
}

void TSocketDispatcherThread::Disconnect()
{
    std::lock_guard guard(FSocketLock);
    if (FSocket >= 0)
        ::shutdown(FSocket, SHUT_RDWR);
}

void TSocketDispatcherThread::Evict()
{
    // FLeaving is set first so the accept loop's count of staying connections leaves this one out
    // at once, and MakeRoom never picks it a second time.
    FLeaving = true;
    // Only reading ends: a reply on its way still goes out whole, and the connection closes after it.
    std::lock_guard guard(FSocketLock);
    if (FSocket >= 0)
        ::shutdown(FSocket, SHUT_RD);
}

void TSocketDispatcherThread::CloseSocket()
{
    std::lock_guard guard(FSocketLock);
    ::close(FSocket);
    FSocket = -1;
}

ssize_t TSocketDispatcherThread::ReceiveChunk(int flags)
{
    char chunk[16 * 1024];
    // One recv may bring the end of this block together with the start of the next. The surplus
    // waits in FInput for the next read.
    const ssize_t n = ::recv(FSocket, chunk, sizeof chunk, flags);
    if (n > 0)
        FInput.append(chunk, n);
    return n;
}

void TSocketDispatcherThread::SetReceiveWait(int waitMs)
{
    // The last value set is cached, so the setsockopt call is skipped when the span has not
    // changed.
    if (waitMs == FReceiveWaitMs)
        return;
    // To the system a zero span is no timeout: right for -1, and a wait that has run out gets
    // the shortest span instead.
    const int ms = waitMs < 0 ? 0 : std::max(waitMs, 1);
    // For example, 2500 ms becomes {2 s, 500000 µs}. The value -1 becomes {0, 0}, which means no
    // timeout, and 0 becomes 1 ms.
    const timeval span{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &span, sizeof span);
    FReceiveWaitMs = waitMs;
}

TSocketDispatcherThread::TRead TSocketDispatcherThread::AwaitBlock(bool served, TClock::time_point connected)
{
    while (FInput.isEmpty()) {
        int waitMs = -1;
        // Before the first call is served, the wait is whatever is left of Block since connecting.
        // After that, the wait is Wait, capped at 60 s, when idle dropping is on, and otherwise
        // -1, which waits with no limit.
        if (!served)
            waitMs = MsUntil(connected + FSpans.Block);
        else if (FSpans.Idle.count() != 0)
            waitMs = WaitMs(FSpans.Wait);
        // The wait and the read in one call: the receive timeout bounds it, and a shutdown by
        // Disconnect or Evict ends it as the end of the connection.
        SetReceiveWait(waitMs);
        const ssize_t n = ReceiveChunk(0);
        if (n > 0)
            return TRead::Ok;
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 is an orderly close by the client or a shutdown by Disconnect or Evict.
        // Any error other than a timeout also ends the connection.
        if (n == 0 || errno != EAGAIN)
            return TRead::Closed;
        // Only a timeout reaches this line. A client not yet served is dropped here. A served one
        // is dropped once its silence exceeds Idle. For example, with Idle at 10 min and Wait at
        // 60 s, it takes about ten timeouts.
        if (!served || TClock::now() - FLastActivity.load() > FSpans.Idle)
            return TRead::Idle;
    }
    return TRead::Ok;
}

TSocketDispatcherThread::TRead TSocketDispatcherThread::Receive(
    char* buffer, qsizetype size, TClock::time_point deadline)
{
    qsizetype got = 0;
    for (;;) {
        // Bytes already in FInput are used first, so a block that arrived along with the previous
        // read costs no system call.
        const qsizetype taken = std::min(size - got, FInput.size());
        std::memcpy(buffer + got, FInput.constData(), size_t(taken));
        FInput.remove(0, taken);
        got += taken;
        if (got == size)
            return TRead::Ok;
        // What has come, a whole block mostly, in one call; the wait only when nothing has.
        const ssize_t n = ReceiveChunk(MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return TRead::Closed;
        pollfd p{FSocket, POLLIN, 0};
        // The poll waits for the shorter of Wait and the time left before the deadline. A timeout
        // ends the connection, so a block that stalls is never resumed.
        const int ready = ::poll(&p, 1, std::min(WaitMs(FSpans.Wait), MsUntil(deadline)));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return TRead::Closed;
    }
}

TSocketDispatcherThread::TRead TSocketDispatcherThread::ReceivePayload(
    QByteArray& payload, quint32 length, TClock::time_point deadline)
{
    // A declared length costs memory only as its bytes come.
    constexpr qsizetype Chunk = 64 * 1024;
    payload.clear();
    while (payload.size() < qsizetype(length)) {
        const qsizetype at = payload.size();
        // A declared length of 200000 grows the buffer in steps of 65536, 65536, 65536 and 3392. A
        // client that declares much and sends little costs at most one chunk beyond what it sent.
        const qsizetype part = std::min(Chunk, qsizetype(length) - at);
        payload.resize(at + part);
        if (Receive(payload.data() + at, part, deadline) != TRead::Ok)
            return TRead::Closed;
    }
    return TRead::Ok;
}

bool TSocketDispatcherThread::SendAll(const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a vanished peer give EPIPE instead of raising SIGPIPE. MSG_DONTWAIT
        // sends any wait to the poll below, which is bounded by Wait.
        const ssize_t n
            = ::send(FSocket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        // What waited for the reply goes now, not after a client slow to read.
        TClientLine::ReplySent();
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
        // The wait only when the socket's buffer is full.
        pollfd p{FSocket, POLLOUT, 0};
        const int ready = ::poll(&p, 1, WaitMs(FSpans.Wait));
        // A timeout or error while waiting to write returns false, and the caller then ends the
        // connection.
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return false;
    }
    return true;
}

void TSocketDispatcherThread::ClientExecute()
{
    try {
        const TClientLine line(FSocket);
        TDataBlockInterpreter interpreter;
        QByteArray header(HeaderSize, '\0');
        QByteArray payload;
        const TClock::time_point connected = TClock::now();
        // This stays false until the first call is executed. It switches AwaitBlock from the
        // first-block span to the idle rule.
        bool served = false;
        for (;;) {
            if (AwaitBlock(served, connected) != TRead::Ok)
                break;
            // The deadline runs from the moment the first byte of the block is seen, and it covers
            // both the header and the payload.
            const TClock::time_point deadline = TClock::now() + FSpans.Block;
            // FBusy is set before any byte of the block is taken, so MakeRoom cannot evict a
            // connection in the middle of a block.
            FBusy = true;
            if (Receive(header.data(), HeaderSize, deadline) != TRead::Ok)
                break;
            FLastActivity = TClock::now();
            TReader r(header);
            const quint16 signature = r.U16();
            const quint8 version = r.U8();
            const quint8 reserved = r.U8();
            const quint32 sequence = r.U32();
            const quint32 length = r.U32();
            // The low byte of the signature selects the operation. The reply puts the same op byte
            // after ResultSignature.
            const quint8 op = quint8(signature & 0xFF);
            const quint16 resultSignature = quint16(ResultSignature | op);
            // All header fields are checked before any payload is read, so an oversized length is
            // refused without allocating memory. The failure block echoes the sequence, and then
            // the connection closes.
            if ((signature & 0xFF00) != CallSignature || version != Version || reserved != 0 || length > MaxPayload
                || op < opCreate || op > opPing) {
                SendAll(Block(resultSignature, sequence, Failure(StatusMalformed, MalformedText())));
                break;
            }
            if (ReceivePayload(payload, length, deadline) != TRead::Ok)
                break;
            QByteArray result;
            try {
                result = interpreter.Execute(op, payload);
            } catch (const EMalformed&) {
                SendAll(Block(resultSignature, sequence, Failure(StatusMalformed, MalformedText())));
                break;
            }
            served = true;
            FLastActivity = TClock::now();
            // A PING alone earns no place in a full table.
            if (op != opPing)
                FLastCall = TClock::now();
            // This is refreshed after every call, so an eviction decision sees whether the latest
            // call took or released a port.
            FHoldsPort = interpreter.HoldsPort();
            // Between blocks from here: a client that the reply lets open another connection finds
            // this one's place free to take.
            FBusy = false;
            if (!SendAll(Block(resultSignature, sequence, result)))
                break;
        }
    } catch (...) {
        // Whatever went wrong ends this connection only; its objects are gone with the interpreter.
    }
    // At once, not when the listener next reaps the finished connections.
    CloseSocket();
    // This is set after the close, so when Reap destroys the object, Disconnect finds -1 and join
    // only waits for a thread that is already ending.
    FFinished = true;
}

TSocketDispatcher::TSocketDispatcher(int port, int timeout, int maxConnections)
    : FPort(port),
      FTimeout(timeout),
      FMaxConnections(maxConnections)
{
    // The timeout in minutes becomes the idle span: 5 gives 300000 ms. A timeout of 0 is also
    // forced per connection in AcceptLoop.
    FSpans.Idle = std::chrono::minutes(timeout);
}

TSocketDispatcher::~TSocketDispatcher()
{
    // The listener goes first so no connection is added during teardown. The table is emptied
    // under the lock and destroyed outside it, because each destructor joins a thread that may be
    // finishing a call.
    CloseListener();
    std::vector<std::unique_ptr<TSocketDispatcherThread>> connections;
    {
        std::lock_guard guard(FLock);
        connections.swap(FConnections);
    }
    for (auto& c : connections)
        c->Disconnect();
    connections.clear();
}

void TSocketDispatcher::Open()
{
    // A port beyond 16 bits would be bound as another port once cut to fit.
    if (FPort < 0 || FPort > 0xFFFF)
        throw ESocketError("bind", EINVAL, FPort);
    // IPv6 is tried first, with V6ONLY turned off below, so a single socket takes both IPv4 and
    // IPv6 clients. Plain IPv4 is used only when an IPv6 socket cannot be made.
    int family = AF_INET6;
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        family = AF_INET;
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    if (fd < 0)
        throw ESocketError("socket", errno);
    const int on = 1;
    const int off = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int bound;
    if (family == AF_INET6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(quint16(FPort));
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(quint16(FPort));
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // listen is called only when bind succeeded, and bound tells which call to name in the error.
    if (bound < 0 || ::listen(fd, SOMAXCONN) < 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        throw ESocketError(bound < 0 ? "bind" : "listen", error, FPort);
    }
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    // When port 0 was asked for, this reads back the port the system chose.
    FBoundPort = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (::pipe2(FWake, O_CLOEXEC) < 0) {
        const int error = errno;
        ::close(fd);
        throw ESocketError("pipe", error);
    }
    // FListener is set only after every step has succeeded, so after a failed Open, Active is
    // false and CloseListener does nothing.
    FListener = fd;
    FAcceptThread = std::thread(&TSocketDispatcher::AcceptLoop, this);
}

void TSocketDispatcher::CloseListener()
{
    if (FListener < 0)
        return;
    const char stop = 0;
    // One byte in the pipe makes the accept thread's poll return with the wake descriptor ready.
    // The write is retried when a signal interrupts it.
    while (::write(FWake[1], &stop, 1) < 0 && errno == EINTR) {}
    // The thread is joined before the descriptors close, so it never polls a closed descriptor.
    FAcceptThread.join();
    ::close(FListener);
    ::close(FWake[0]);
    ::close(FWake[1]);
    FListener = -1;
    FWake[0] = FWake[1] = -1;
}

void TSocketDispatcher::DisconnectAll()
{
    std::lock_guard guard(FLock);
    // This only shuts the sockets down. Each thread ends on its own, and its entry stays until a
    // reap.
    for (auto& c : FConnections)
        c->Disconnect();
}

int TSocketDispatcher::ActiveConnections()
{
    std::lock_guard guard(FLock);
    // Finished connections are removed before counting. Connections still leaving after an
    // eviction are counted.
    Reap();
    return int(FConnections.size());
}

void TSocketDispatcher::SetTimeoutSpans(std::chrono::milliseconds idle, std::chrono::milliseconds wait)
{
    std::lock_guard guard(FLock);
    // Each connection copied the spans when it was accepted, so these values reach only
    // connections accepted later.
    FSpans.Idle = idle;
    FSpans.Wait = wait;
}

void TSocketDispatcher::SetBlockSpan(std::chrono::milliseconds block)
{
    std::lock_guard guard(FLock);
    FSpans.Block = block;
}

void TSocketDispatcher::Reap()
{
    // Erasing runs each destructor under FLock, but only finished threads are erased, so their
    // joins return quickly.
    std::erase_if(FConnections, [](const auto& c) { return c->Finished(); });
}

bool TSocketDispatcher::MakeRoom()
{
    TSocketDispatcherThread* longest = nullptr;
    // The pick is the evictable connection with the oldest LastCall, and on a tie the earlier
    // entry in the table wins. The evicted entry stays in the table as Leaving until its thread
    // ends.
    for (const auto& c : FConnections)
        if (c->Evictable() && (!longest || c->LastCall() < longest->LastCall()))
            longest = c.get();
    if (!longest)
        return false;
    longest->Evict();
    return true;
}

void TSocketDispatcher::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{FListener, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is checked first, so a stop wins over a pending connection.
        if (fds[1].revents)
            return;
        const int s = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) {
            // Out of descriptors, or a client that left before it was accepted.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard guard(FLock);
        Reap();
        const auto staying = std::count_if(
            FConnections.begin(), FConnections.end(), [](const auto& c) { return !c->Leaving(); });
        // Connections that are leaving are not counted. If the limit is 4 and all 4 staying
        // connections are busy or hold a port, the new socket is closed at once.
        if (staying >= FMaxConnections && !MakeRoom()) {
            ::close(s);
            continue;
        }
        TConnectionSpans spans = FSpans;
        if (FTimeout == 0)
            spans.Idle = std::chrono::milliseconds(0);
        FConnections.push_back(std::make_unique<TSocketDispatcherThread>(s, spans));
    }
}

} // namespace server
