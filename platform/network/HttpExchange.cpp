/*
 * Performs one HTTP/1.1 GET or POST over a fresh plain or TLS socket inside a local event loop.
 * ExchangeOnce writes the request once the connection, or the TLS handshake, is up. It then feeds
 * each read of at most 64 KiB into TAnswerReader, a state machine that parses the head and then a
 * sized, chunked or until-close body. Head bytes count against MaxHeaderBytes and body bytes
 * against MaxAnswerBytes. A refusal, a socket error or a timer ends the loop; the socket is then
 * aborted, and any failure is thrown as std::runtime_error.
 */
#include "platform/network/HttpExchange.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::network {

namespace {

// What one read takes from the socket, and what the socket holds for it unread.
constexpr qint64 ReadChunkBytes = 64 * 1024;
// A chunk's size line: the size in hexadecimal and extensions nobody sends at length.
constexpr qsizetype MaxChunkLineBytes = 1024;

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray HeaderEnd = QByteArrayLiteral("\r\n\r\n");

QByteArray RequestBytes(const THttpRequest& request, const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0)
        host += ':' + QByteArray::number(url.port());
    QByteArray bytes = (request.Body ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + LineEnd;
    for (const auto& [name, value] : request.Headers)
        bytes += name + ": " + value + LineEnd;
    if (request.Body)
        bytes += "Content-Length: " + QByteArray::number(request.Body->size()) + LineEnd;
    bytes += "Connection: close\r\n\r\n";
    if (request.Body)
        bytes += *request.Body;
    return bytes;
}

// The answer as it is read: its head first, then the body in the framing the head names.
class TAnswerReader {
public:
    enum class TState { Head, Sized, Chunked, UntilClose, Done };

    explicit TAnswerReader(const THttpRequest& request) : FRequest(request) {}

    // Takes the bytes read; nothing, or the failure that ends the exchange.
    std::optional<std::string> Take(const QByteArray& bytes)
    {
        FPending += bytes;
        // Steps until a step neither takes bytes nor changes state, which means it waits for more
        // input. So a head and a whole sized body that arrive in one read are both handled in one
        // call.
        while (FState != TState::Done) {
            const qsizetype before = FPending.size();
            const TState state = FState;
            if (auto failure = Step())
                return failure;
            if (FPending.size() == before && FState == state)
                break;
        }
        return std::nullopt;
    }
    // The peer closed the connection: the end of the answer when its framing allows it.
    std::optional<std::string> Closed()
    {
        // Without a length or chunking, the close marks the end of the body; in any other state an
        // early close is a failure.
        if (FState == TState::UntilClose)
            FState = TState::Done;
        if (FState == TState::Done)
            return std::nullopt;
        return "The connection to " + FRequest.Url.toStdString() + " closed before the answer was complete";
    }
    bool Done() const { return FState == TState::Done; }
    THttpAnswer& Answer() { return FAnswer; }

private:
    std::optional<std::string> Step()
    {
        switch (FState) {
        case TState::Head:
            return ReadHead();
        case TState::Sized:
            return ReadSized();
        case TState::Chunked:
            return ReadChunked();
        case TState::UntilClose:
            // All pending bytes are body. exchange empties FPending, so the next pass in Take sees
            // no change and stops.
            return Keep(std::exchange(FPending, {}));
        case TState::Done:
            break;
        }
        return std::nullopt;
    }

    // The head counts against its limit with what came before it: interim answers and trailers.
    std::optional<std::string> HeadTooLarge() const
    {
        return "The header of " + FRequest.Url.toStdString() + " exceeds " + std::to_string(FRequest.MaxHeaderBytes)
            + " bytes";
    }

    // The pending bytes up to the terminator, taken; nothing while it has not come, or, with the
    // failure set, when the head would pass its limit.
    std::optional<QByteArray> TakeHead(const QByteArray& terminator, std::optional<std::string>& failure)
    {
        // Counts the pending bytes even before the terminator has come, so a head that never ends
        // fails once it passes the limit. FHeadBytes carries earlier heads: with a limit of 8192
        // and 100 bytes of interim answers, the final head may take 8092.
        const qsizetype end = FPending.indexOf(terminator);
        const qint64 headBytes = FHeadBytes + (end < 0 ? FPending.size() : end + terminator.size());
        if (headBytes > FRequest.MaxHeaderBytes)
            failure = HeadTooLarge();
        if (failure || end < 0)
            return std::nullopt;
        FHeadBytes = headBytes;
        QByteArray part = FPending.left(end);
        FPending.remove(0, end + terminator.size());
        return part;
    }

    std::optional<std::string> ReadHead()
    {
        std::optional<std::string> failure;
        const std::optional<QByteArray> head = TakeHead(HeaderEnd, failure);
        if (!head)
            return failure;
        // Lines are split on LF only; the CR left at each line's end is removed by the trimmed
        // calls below.
        const QList<QByteArray> lines = head->split('\n');
        const QList<QByteArray> status = lines.first().trimmed().split(' ');
        bool numeric = false;
        // For example, "HTTP/1.1 404 Not Found" gives code 404 and the status text "Not Found".
        const int code = status.value(1).toInt(&numeric);
        if (!status.first().startsWith("HTTP/1.") || !numeric || code < 100 || code > 999)
            return "The answer of " + FRequest.Url.toStdString() + " is no HTTP answer";
        // The bytes of a 1xx head stay counted in FHeadBytes, so an endless run of interim answers
        // still meets the head limit.
        if (code < 200)
            return std::nullopt; // an interim answer; the final one follows
        FAnswer.StatusCode = code;
        FAnswer.StatusText = QString::fromLatin1(lines.first().trimmed().split(' ').mid(2).join(' '));
        std::optional<qint64> length;
        bool chunked = false;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // A line without a colon gives colon -1, so the whole line becomes both name and
            // value, and it matches no field.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                if (!ok || *length < 0)
                    return "The answer of " + FRequest.Url.toStdString() + " has a broken length";
            } else if (name == "transfer-encoding") {
                // Only a final "chunked" coding counts, as in "gzip, chunked". Chunked framing
                // wins over Content-Length below.
                chunked = value.toLower().endsWith("chunked");
            }
        }
        // 204 and 304 never carry a body, and a zero length needs no reading. A stated length
        // above MaxAnswerBytes is refused before any body byte is read.
        if (code == 204 || code == 304 || (!chunked && length == 0)) {
            FState = TState::Done;
        } else if (chunked) {
            FState = TState::Chunked;
        } else if (length) {
            if (*length > FRequest.MaxAnswerBytes)
                return AnswerTooLarge();
            FLeft = *length;
            FState = TState::Sized;
        } else {
            FState = TState::UntilClose;
        }
        return std::nullopt;
    }

    std::optional<std::string> AnswerTooLarge() const
    {
        return "The answer of " + FRequest.Url.toStdString() + " exceeds " + std::to_string(FRequest.MaxAnswerBytes)
            + " bytes";
    }

    std::optional<std::string> Keep(const QByteArray& bytes)
    {
        FAnswer.Body += bytes;
        if (FAnswer.Body.size() > FRequest.MaxAnswerBytes)
            return AnswerTooLarge();
        return std::nullopt;
    }

    std::optional<std::string> ReadSized()
    {
        // Takes what has come, up to the length still owed. Bytes past the body stay in FPending
        // and are ignored once the state is Done.
        const QByteArray part = FPending.left(FLeft);
        FPending.remove(0, part.size());
        FLeft -= part.size();
        if (FLeft == 0)
            FState = TState::Done;
        return Keep(part);
    }

    // Each chunk: its size line, its bytes and a line end; the last, of size 0, has trailer
    // fields up to an empty line.
    std::optional<std::string> ReadChunked()
    {
        // Order matters. First the data of the current chunk, then the trailer after the size-0
        // chunk. Otherwise the next line is either the empty line owed after chunk data or the
        // next size line.
        if (FLeft > 0)
            return ReadChunkData();
        if (FLastChunk)
            return ReadTrailer();
        const qsizetype end = FPending.indexOf(LineEnd);
        if (end < 0) {
            // A size line still missing its CRLF may wait for more bytes, but not beyond
            // MaxChunkLineBytes.
            if (FPending.size() > MaxChunkLineBytes)
                return "The answer of " + FRequest.Url.toStdString() + " has a broken chunk";
            return std::nullopt;
        }
        const QByteArray line = FPending.left(end);
        FPending.remove(0, end + LineEnd.size());
        if (FChunkEndOwed) {
            FChunkEndOwed = false;
            if (!line.isEmpty())
                return "The answer of " + FRequest.Url.toStdString() + " has a broken chunk";
            return std::nullopt;
        }
        bool ok = false;
        // Extensions after ';' are dropped, and the size is read as hexadecimal: "1a;x=y" means 26
        // bytes.
        const qint64 size = line.split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return "The answer of " + FRequest.Url.toStdString() + " has a broken chunk";
        // Written as a subtraction, so a huge size cannot overflow the sum it is compared with.
        if (size > FRequest.MaxAnswerBytes - FAnswer.Body.size())
            return AnswerTooLarge();
        FLeft = size;
        FLastChunk = size == 0;
        return std::nullopt;
    }

    std::optional<std::string> ReadChunkData()
    {
        const QByteArray part = FPending.left(FLeft);
        FPending.remove(0, part.size());
        FLeft -= part.size();
        // After a chunk's last byte, the next line must be the empty line that closes the chunk.
        FChunkEndOwed = FLeft == 0;
        return Keep(part);
    }

    std::optional<std::string> ReadTrailer()
    {
        std::optional<std::string> failure;
        // Trailer lines count against the head limit as the head does; the empty line ends the
        // answer.
        const std::optional<QByteArray> field = TakeHead(LineEnd, failure);
        if (field && field->isEmpty())
            FState = TState::Done;
        return failure;
    }

    const THttpRequest& FRequest;
    TState FState = TState::Head;
    QByteArray FPending;
    qint64 FHeadBytes = 0;
    qint64 FLeft = 0;
    bool FLastChunk = false;
    bool FChunkEndOwed = false;
    THttpAnswer FAnswer;
};

} // namespace

THttpAnswer ExchangeOnce(const THttpRequest& request)
{
    const QUrl url(request.Url);
    const std::string named = request.Url.toStdString();
    const bool encrypted = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!encrypted && url.scheme() != QLatin1String("http")))
        throw std::runtime_error("No HTTP address: " + named);

    QSslSocket socket;
    socket.setReadBufferSize(ReadChunkBytes);
    TAnswerReader reader(request);
    std::optional<std::string> failure;
    QEventLoop loop;
    // Only the first failure is kept, and none once the answer is complete, so a close or error
    // after the end does not spoil a finished answer.
    const auto fail = [&](std::string reason) {
        if (!failure && !reader.Done())
            failure = std::move(reason);
        loop.quit();
    };

    QTimer transfer;
    transfer.setSingleShot(true);
    QObject::connect(&transfer, &QTimer::timeout, &loop, [&] {
        fail("Timeout: " + named + " sent nothing for " + std::to_string(request.TransferTimeoutMs) + " ms");
    });
    // Each read or write restarts the idle timer; a TransferTimeoutMs of 0 or less leaves it off.
    // The deadline timer runs once over the whole exchange.
    const auto progressed = [&] {
        if (request.TransferTimeoutMs > 0)
            transfer.start(request.TransferTimeoutMs);
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop,
        [&] { fail("Timeout: " + named + " did not answer within " + std::to_string(request.DeadlineMs) + " ms"); });

    const QByteArray sent = RequestBytes(request, url);
    // The request is written only when the TLS handshake is done for https, or when the connection
    // is up for http.
    QObject::connect(&socket, encrypted ? &QSslSocket::encrypted : &QSslSocket::connected, &loop, [&] {
        socket.write(sent);
    });
    QObject::connect(&socket, &QSslSocket::bytesWritten, &loop, progressed);
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        progressed();
        // Empties the socket one ReadChunkBytes read at a time. The read-buffer cap of the same
        // size keeps Qt from holding more than that unread.
        while (!failure && !reader.Done() && socket.bytesAvailable() > 0) {
            if (auto refused = reader.Take(socket.read(ReadChunkBytes)))
                fail(*refused);
        }
        if (reader.Done())
            loop.quit();
    });
    const auto closed = [&] {
        while (!failure && !reader.Done() && socket.bytesAvailable() > 0) {
            if (auto refused = reader.Take(socket.read(ReadChunkBytes)))
                fail(*refused);
        }
        if (auto refused = reader.Closed())
            fail(*refused);
        loop.quit();
    };
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, closed);
    // The peer's close can arrive as an error; it takes the same path as a disconnect, so an
    // until-close body still ends well.
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            fail(socket.errorString().toStdString());
    });

    progressed();
    if (request.DeadlineMs > 0)
        deadline.start(request.DeadlineMs);
    const quint16 port = quint16(url.port(encrypted ? 443 : 80));
    if (encrypted)
        socket.connectToHostEncrypted(url.host(), port);
    else
        socket.connectToHost(url.host(), port);
    // Skips the loop when a failure or the whole answer came during the connect call.
    if (!failure && !reader.Done())
        loop.exec();
    // The handlers are cut before abort, so signals that abort may emit change nothing once the
    // result is settled.
    socket.disconnect(&loop);
    socket.abort();
    if (failure)
        throw std::runtime_error(*failure);
    return std::move(reader.Answer());
}

} // namespace platform::network
