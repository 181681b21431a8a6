/*
 * Drives the payment client end to end over real sockets. Each test gets a fresh fake HTTPS
 * payment service presenting a certificate this process trusts, makes calls through the client,
 * and checks the exact request text, the parsed answer, and the exception text for HTTP errors,
 * nonzero error codes, bad bodies and leaked secrets. TUnrulyServer is used where the fake cannot
 * misbehave. It is a plain loopback server that stalls, drips, floods or writes raw bytes, so
 * timeouts, size caps and HTTP framing can be tested.
 */
#include "bench/pages/fiscal/Sbp.Client.h"
#include "common/LogFile.h"
#include "tests/bench/fiscal/TestSupport.h"
#include "tests/fixtures/PaymentServiceFake.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The password appears in the expected request body and is searched for in messages and the log,
// so it must not occur by chance in any other text there.
const QString Password = QStringLiteral("s3cret-Pa55");

class SbpClient : public ::testing::Test {
protected:
    // Runs once per suite: the certificate is made and trusted in this process before any fake
    // starts, and each fake built in SetUp presents it.
    static void SetUpTestSuite()
    {
        Trusted = std::make_unique<TTestCertificate>(TTestCertificate::Make());
        TrustInThisProcess(Trusted->Certificate);
    }
    static void TearDownTestSuite() { Trusted.reset(); }

    // Each test gets a new fake and a new client pointed at it, so answers set with SetAnswer do
    // not carry over between tests.
    void SetUp() override
    {
        Fake = std::make_unique<TPaymentServiceFake>(*Trusted);
        Client.SetBaseUrl(Fake->Address());
    }

    void Authorize() { Client.Authorize("user", Password, "7700000001"); }

    static std::unique_ptr<TTestCertificate> Trusted;
    std::unique_ptr<TPaymentServiceFake> Fake;
    TOlvaroClient Client;
};

std::unique_ptr<TTestCertificate> SbpClient::Trusted;

// A plain HTTP server on the loopback that misbehaves in one way once it has the request.
class TUnrulyServer : public QObject {
public:
    // Silent never replies. HeadersThenSilence promises 100 body bytes and sends none. Drip sends
    // FBody one byte every 10 ms. Flood and FloodHeader stream body chunks or header fields up to
    // FloodMaxBytes. Raw writes FBody as is and closes.
    enum class TWay { Silent, HeadersThenSilence, Drip, Flood, FloodHeader, Raw };
    // Bounds what a flood sends, so a test still ends if the client never stops reading.
    static constexpr qint64 FloodMaxBytes = 256 * 1024 * 1024;

    TUnrulyServer(TWay way, QByteArray body = {}) : FWay(way), FBody(std::move(body))
    {
        // Port 0 lets the system pick a free port, which Address reads back.
        FServer.listen(QHostAddress::LocalHost, 0);
        // Several connections may be queued at once, so every pending socket is taken; each is
        // answered when its request starts arriving.
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        });
    }
    QString Address(const char* scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(FServer.serverPort());
    }

private:
    void Answer(QTcpSocket* socket)
    {
        // The request is drained and ignored; only its arrival matters.
        socket->readAll();
        // FAnswered stops later readyRead signals for the same socket, such as the rest of a
        // request split over packets, from producing a second answer.
        if (FWay == TWay::Silent || FAnswered.contains(socket))
            return;
        FAnswered.append(socket);
        if (FWay == TWay::Raw) {
            socket->write(FBody);
            // Closing the connection marks the end of a body that has neither a length nor chunk
            // framing.
            socket->disconnectFromHost();
            return;
        }
        if (FWay == TWay::FloodHeader) {
            socket->write("HTTP/1.1 200 OK\r\n");
            // Writes are chained on bytesWritten. The direct Flood call below finds the status
            // line still queued and returns, so the flood starts once that line has drained.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { Flood(socket); });
            Flood(socket);
            return;
        }
        if (FWay == TWay::Flood) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            // There is no direct Flood call here: the bytesWritten for the header block itself
            // starts the chunks.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { Flood(socket); });
            return;
        }
        // For HeadersThenSilence the header promises 100 bytes that never come, so the client has
        // a complete header and then waits.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(FWay == TWay::Drip ? FBody.size() : 100) + "\r\n\r\n");
        if (FWay == TWay::Drip) {
            // The timer is a child of the socket, so it is deleted with the connection.
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [this, socket, drip] {
                // FSent is the index of the next byte. With the 227-byte body of the drip test,
                // the last byte would come after about 2.3 s.
                if (FSent == FBody.size())
                    return drip->stop();
                socket->write(FBody.mid(FSent++, 1));
            });
            drip->start(10);
        }
    }
    void Flood(QTcpSocket* socket)
    {
        // Writing only when the buffer is empty keeps at most one 64 KiB piece queued, whatever
        // pace the client reads at; a closed socket ends the chain.
        if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (FSent >= FloodMaxBytes) {
            socket->disconnectFromHost();
            return;
        }
        // Each chunk is a hex size line (10000 is 65536) followed by that many spaces, so the JSON
        // body never ends.
        static const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
        // 10 characters of name, 65524 of value and CRLF make a field of exactly 65536 bytes, so
        // one field alone passes the 65536-byte header limit the cap test expects.
        static const QByteArray field = "X-Filler: " + QByteArray(0x10000 - 12, 'x') + "\r\n";
        socket->write(FWay == TWay::FloodHeader ? field : chunk);
        // Header fields and chunks are counted alike, so both floods stop at the same total.
        FSent += 0x10000;
    }

    TWay FWay;
    QByteArray FBody;
    QTcpServer FServer;
    QList<QTcpSocket*> FAnswered;
    // One counter per server: Drip uses it as the byte index, and the floods use it as the running
    // total.
    qint64 FSent = 0;
};

} // namespace

TEST_F(SbpClient, AuthorizationStoresTheTokenThatLaterRequestsCarry)
{
    Authorize();
    const auto auth = Fake->LastRequest();
    EXPECT_EQ(auth.Method, "POST");
    EXPECT_EQ(auth.Path, QStringLiteral("/api/v1/AuthorizeByLogin"));
    EXPECT_EQ(auth.ContentType, "application/json");
    EXPECT_EQ(auth.UserAgent, "Veldar CLIENT/1.0");
    // The body is compared byte for byte, so member order and the processing name are part of what
    // the client must send.
    EXPECT_EQ(auth.Body,
        QByteArray(R"({"processingName":"NSPK_SBP_Login","Login":"user",)"
                   R"("Password":"s3cret-Pa55","INN":"7700000001"})"));
    // The fake's fixed token now rides in every later request, as the token member in the next
    // body shows.
    EXPECT_EQ(Client.GetToken(), TPaymentServiceFake::Token);
    EXPECT_FALSE(Client.AuthorizeResult().IsTokenExpired());

    // Given a cash link, the client sends the last path segment without its query as qrcId, and
    // asks for the static code.
    const auto pay = Client.CreatePayData("REQ1", "CLI1", 15000, "https://qr.nspk.ru/AS100067?type=01&bank=1");
    EXPECT_EQ(Fake->LastRequest().Body,
        QByteArray(R"({"processingName":"NSPK_SBP_Login","requestId":"REQ1","token":"fake-token-7f3a9c",)"
                   R"("clientPaymentId":"CLI1","amount":15000,"qrcId":"AS100067","useStaticCode":true})"));
    EXPECT_EQ(pay.payData.Value(), QStringLiteral("https://qr.example/AD100"));
    EXPECT_EQ(pay.serverPaymentId.Value(), QStringLiteral("S1"));
}

TEST_F(SbpClient, EveryOperationSendsItsRequest)
{
    Authorize();
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        const char* path;
        const char* json; // the body as sent, members in order; nullptr: no body
    };
    // All calls follow one authorization, so each body carries the fake's token; the lambdas also
    // check one parsed member of each answer.
    const Case cases[] = {
        {"CreatePayData without cash link", [&] { Client.CreatePayData("r1", "c1", 100, ""); }, "POST",
            "/api/v1/CreatePayData",
            R"({"processingName":"NSPK_SBP_Login","requestId":"r1","token":"fake-token-7f3a9c",)"
            R"("clientPaymentId":"c1","amount":100})"},
        {"GetPayStatus",
            [&] { EXPECT_EQ(Client.GetPayStatus("r2", "c2").StatusDesc(), QStringLiteral("успешно выполнен")); },
            "POST", "/api/v1/GetPayStatus",
            R"({"processingName":"NSPK_SBP_Login","requestId":"r2","token":"fake-token-7f3a9c","clientPaymentId":"c2"})"},
        {"Cancel", [&] { EXPECT_EQ(Client.Cancel("r3", "c3", "x3").status.Value(), 6); }, "POST", "/api/v1/Cancel",
            R"({"processingName":"NSPK_SBP_Login","requestId":"r3","token":"fake-token-7f3a9c",)"
            R"("clientPaymentId":"c3","cancelClientPaymentId":"x3"})"},
        {"Refund",
            [&] {
                EXPECT_EQ(Client.Refund("r4", "S1", "f4", 50).processingRefundPaymentId.Value(), QStringLiteral("F1"));
            },
            "POST", "/api/v1/Refund",
            R"({"processingName":"NSPK_SBP_Login","requestId":"r4","token":"fake-token-7f3a9c",)"
            R"("serverPaymentId":"S1","refundPaymentClientId":"f4","amountToRefund":50})"},
        {"CreateCashRegisterCode",
            [&] {
                EXPECT_EQ(
                    Client.CreateCashRegisterCode("r5").additionalProcessingPaymentId.Value(), QStringLiteral("A2"));
            },
            "POST", "/api/v1/CreateCashRegisterCode",
            R"({"processingName":"NSPK_SBP_Login","requestId":"r5","token":"fake-token-7f3a9c"})"},
        {"GetProcessingInfos", [&] { EXPECT_TRUE(Client.GetProcessingInfos().processingInfos.HasValue()); }, "GET",
            "/api/v1/GetProcessingInfos", nullptr},
        {"TestRun", [&] { Client.TestRun("P1"); }, "GET", "/nspk/test/run/", nullptr},
    };
    for (const Case& c : cases) {
        // ASSERT stops at the first throwing call, since LastRequest would then still belong to an
        // earlier case.
        ASSERT_NO_THROW(c.call()) << c.name;
        const auto request = Fake->LastRequest();
        EXPECT_EQ(request.Method, QByteArray(c.method)) << c.name;
        EXPECT_EQ(request.Path, QString::fromLatin1(c.path)) << c.name;
        // GET requests must carry no body at all, not even an empty JSON object.
        if (c.json) {
            EXPECT_EQ(request.Body, QByteArray(c.json)) << c.name;
        } else {
            EXPECT_TRUE(request.Body.isEmpty()) << c.name;
        }
    }
}

TEST_F(SbpClient, TestRunEncodesThePaymentId)
{
    // The & and = inside the id are percent-encoded, so they cannot end the userQR value or add a
    // second parameter; testNum comes first and is fixed.
    Client.TestRun("A B&userQR=x/y");
    EXPECT_EQ(Fake->LastRequest().Query, QStringLiteral("testNum=10001&userQR=A%20B%26userQR%3Dx%2Fy"));
}

TEST_F(SbpClient, BaseAddressIsJoinedWithOneSlash)
{
    // With or without a trailing slash on the base, the joined path must start with exactly one
    // slash.
    for (const QString& suffix : {QString(), QStringLiteral("/")}) {
        Client.SetBaseUrl(Fake->Address() + suffix);
        Client.GetPayStatus("r", "c");
        EXPECT_EQ(Fake->LastRequest().Path, QStringLiteral("/api/v1/GetPayStatus"));
    }
    // A base with its own path keeps it: the request goes to /sbp/api/v1/GetPayStatus, where the
    // fake answers status 1.
    Fake->SetAnswer("/sbp/api/v1/GetPayStatus", 200, R"({"status":1})");
    Client.SetBaseUrl(Fake->Address() + "/sbp");
    EXPECT_EQ(Client.GetPayStatus("r", "c").StatusDesc(), QStringLiteral("новый"));
}

TEST_F(SbpClient, HttpErrorsRaiseWithOperationAndStatus)
{
    struct Case {
        const char* path;
        std::function<void()> call;
        const char* start;
    };
    const Case cases[] = {
        {"/api/v1/CreatePayData", [&] { Client.CreatePayData("r", "c", 1, ""); }, "CreatePayData error:500, "},
        {"/api/v1/AuthorizeByLogin", [&] { Authorize(); }, "Authorize error:500, "},
        {"/api/v1/GetProcessingInfos", [&] { Client.GetProcessingInfos(); }, "GetProcessingInfos error:500, "},
        {"/nspk/test/run/", [&] { Client.TestRun("P"); }, "TestRun error:500, "},
    };
    for (const Case& c : cases) {
        // A 500 answer raises a message that begins with the operation and the status and ends
        // with the raw body after "; ".
        Fake->SetAnswer(c.path, 500, R"({"errorMessage":"boom"})");
        const QString message = MessageOf(c.call);
        EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.start))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral(R"(; {"errorMessage":"boom"})"))) << message.toStdString();
    }
}

TEST_F(SbpClient, NonZeroErrorCodeRaises)
{
    struct Case {
        const char* path;
        const char* body;
        std::function<void()> call;
        QString message;
    };
    const Case cases[] = {
        {"/api/v1/AuthorizeByLogin", R"({"errorCode":3,"errorMessage":"нет доступа"})", [&] { Authorize(); },
            QStringLiteral("Authorize error: 3, нет доступа")},
        {"/api/v1/GetPayStatus", R"({"errorCode":7,"errorMessage":"x"})", [&] { Client.GetPayStatus("r", "c"); },
            QStringLiteral("GetPayStatus error: 7, x")},
        {"/api/v1/Cancel", R"({"errorCode":7,"errorMessage":"x"})", [&] { Client.Cancel("r", "c", "x"); },
            QStringLiteral("Cancel error: 7, x\r\n")},
        {"/api/v1/Refund", R"({"errorCode":8})", [&] { Client.Refund("r", "s", "f", 1); },
            QStringLiteral("Refund error: 8\r\n")},
        {"/api/v1/CreateCashRegisterCode", R"({"errorCode":9,"errorMessage":null})",
            [&] { Client.CreateCashRegisterCode("r"); }, QStringLiteral("CreateCashRegisterCode error: 9")},
        {"/api/v1/GetProcessingInfos", R"({"errorCode":2,"errorMessage":"y"})", [&] { Client.GetProcessingInfos(); },
            QStringLiteral("GetProcessingInfos error: 2, y")},
        {"/nspk/test/run/", R"({"errorCode":4,"errorMessage":"z"})", [&] { Client.TestRun("P"); },
            QStringLiteral("TestRun error: 4, z")},
    };
    // With HTTP 200 and a nonzero errorCode, the message is the operation and the code, plus the
    // errorMessage after a comma when it is a non-null string. Cancel and Refund messages are
    // expected to end with CRLF and the others are not.
    for (const Case& c : cases) {
        Fake->SetAnswer(c.path, 200, c.body);
        EXPECT_EQ(MessageOf(c.call), c.message) << c.path;
    }
}

TEST_F(SbpClient, AnErrorCodeOfAnyKindButZeroIsAnError)
{
    const struct {
        const char* errorCode;
        QString message;
    } cases[] = {
        {"3000000000", QStringLiteral("CreatePayData error: 3000000000, отклонено")},
        {R"("E42")", QStringLiteral("CreatePayData error: E42, отклонено")},
        {"1.5", QStringLiteral("CreatePayData error: 1.5, отклонено")},
        {"true", QStringLiteral("CreatePayData error: true, отклонено")},
        {"-1", QStringLiteral("CreatePayData error: -1, отклонено")},
        {"0", QStringLiteral("(no exception)")},
        {R"("0")", QStringLiteral("(no exception)")},
        {"null", QStringLiteral("(no exception)")},
    };
    // Only the number 0, the string "0" and null mean no error. Any other value raises and is
    // shown as the JSON spells it, without the quotes of a string. That includes a value past 32
    // bits, a string, a fraction, a boolean and a negative number.
    for (const auto& c : cases) {
        Fake->SetAnswer("/api/v1/CreatePayData", 200,
            QByteArray(R"({"errorCode":)") + c.errorCode + R"(,"errorMessage":"отклонено"})");
        EXPECT_EQ(MessageOf([&] { Client.CreatePayData("r", "c", 100, {}); }), c.message) << c.errorCode;
    }
}

TEST_F(SbpClient, NullMembersStayEmpty)
{
    // Null members, errorCode included, must leave their optionals empty rather than fail the
    // call.
    Fake->SetAnswer("/api/v1/CreatePayData", 200,
        R"({"errorCode":null,"payData":null,"serverPaymentId":"S9","processingResponse":null})");
    const auto resp = Client.CreatePayData("r", "c", 1, "");
    EXPECT_FALSE(resp.errorCode.HasValue());
    EXPECT_FALSE(resp.payData.HasValue());
    EXPECT_EQ(resp.serverPaymentId.Value(), QStringLiteral("S9"));
}

TEST_F(SbpClient, FailedAuthorizationForgetsTheOldToken)
{
    Authorize();
    // A 401 with an empty body makes the second authorization fail, and the token from the first
    // must then be cleared, not kept.
    Fake->SetAnswer("/api/v1/AuthorizeByLogin", 401, "");
    EXPECT_THROW(Authorize(), std::runtime_error);
    EXPECT_TRUE(Client.GetToken().isEmpty());
}

TEST_F(SbpClient, UntrustedCertificateFailsTheCall)
{
    const TTestCertificate stranger = TTestCertificate::Make();
    TPaymentServiceFake impostor(stranger);
    Client.SetBaseUrl(impostor.Address());
    // The impostor's certificate was never trusted, so the TLS handshake fails and the fake must
    // see no request at all.
    EXPECT_THROW(Client.GetPayStatus("r", "c"), std::runtime_error);
    EXPECT_TRUE(impostor.Requests().isEmpty());
}

TEST_F(SbpClient, SecretsStayOutOfMessagesAndLog)
{
    QTemporaryDir dir;
    const QString logName = dir.filePath("sbp.log");
    GlobalLogger().SetFileName(logName);
    GlobalLogger().SetEnabled(true);

    Authorize();
    const QString token = TPaymentServiceFake::Token;
    // The 500 body, the Cancel error message and the Authorize error message echo the token or the
    // password, so whatever the client copies from answers must be masked.
    Fake->SetAnswer(
        "/api/v1/GetPayStatus", 500, (R"({"token":")" + token + R"(","echo":"bad token )" + token + R"("})").toUtf8());
    const QString statusMessage = MessageOf([&] { Client.GetPayStatus("r", "c"); });
    Fake->SetAnswer(
        "/api/v1/Cancel", 200, (R"({"errorCode":1,"errorMessage":"token )" + token + R"( refused"})").toUtf8());
    const QString cancelMessage = MessageOf([&] { Client.Cancel("r", "c", "x"); });
    Fake->SetAnswer("/api/v1/AuthorizeByLogin", 200,
        (R"({"errorCode":5,"errorMessage":"wrong password )" + Password + R"("})").toUtf8());
    const QString authMessage = MessageOf([&] { Authorize(); });

    // Logging is switched off before the file is read, so no later call writes to it.
    GlobalLogger().SetEnabled(false);
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();

    EXPECT_TRUE(statusMessage.startsWith("GetPayStatus error:500, ")) << statusMessage.toStdString();
    EXPECT_TRUE(cancelMessage.startsWith("Cancel error: 1, token ")) << cancelMessage.toStdString();
    EXPECT_TRUE(authMessage.startsWith("Authorize error: 5, wrong password ")) << authMessage.toStdString();
    // Reading the log as Latin-1 keeps every byte, which is enough to find the ASCII secrets.
    for (const QString& text : {statusMessage, cancelMessage, authMessage, QString::fromLatin1(logText)}) {
        EXPECT_FALSE(text.contains(Password)) << text.toStdString();
        EXPECT_FALSE(text.contains(token)) << text.toStdString();
    }
    // The log still names the URL and the request, with the password shown as ***.
    EXPECT_TRUE(logText.contains("POST: https://127.0.0.1:")) << logText.toStdString();
    EXPECT_TRUE(logText.contains(R"("Password":"***")")) << logText.toStdString();
}

TEST_F(SbpClient, OversizedAnswerFailsTheCall)
{
    // The payerId string alone is MaxAnswerBytes long, so with the 14 bytes of JSON around it the
    // body is just over the cap.
    Fake->SetAnswer(
        "/api/v1/GetPayStatus", 200, "{\"payerId\":\"" + QByteArray(TDataSender::MaxAnswerBytes, 'x') + "\"}");
    const QString message = MessageOf([&] { Client.GetPayStatus("r", "c"); });
    EXPECT_TRUE(message.contains("exceeds")) << message.toStdString();
}

TEST_F(SbpClient, AnAnswerThatIsNoJsonObjectIsAFailureOfTheService)
{
    // Truncated JSON, an array, a bare string and an empty body: none is an object, and each must
    // fail both operations under their names.
    const QByteArray bodies[] = {"{\"token\":", "[1,2,3]", "\"text\"", ""};
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        Fake->SetAnswer("/api/v1/AuthorizeByLogin", 200, body);
        Fake->SetAnswer("/api/v1/CreatePayData", 200, body);
        EXPECT_TRUE(MessageOf([&] { Authorize(); }).startsWith("Authorize error"));
        EXPECT_TRUE(MessageOf([&] { Client.CreatePayData("r", "c", 100, {}); }).startsWith("CreatePayData error"));
    }
}

TEST_F(SbpClient, AnAnswerDrippingInIsCutOffAtTheDeadline)
{
    // At one byte per 10 ms the 227-byte body takes over 2 s. Bytes keep arriving, so the 10 s
    // limit is never reached, and only the 300 ms limit can end the call.
    TUnrulyServer server(TUnrulyServer::TWay::Drip, R"({"errorCode":0,"token":"t"})" + QByteArray(200, ' '));
    Client.SetBaseUrl(server.Address());
    Client.SetTimeouts(10000, 300);
    const QString message = MessageOf([&] { Authorize(); });
    EXPECT_TRUE(message.startsWith("Timeout")) << message.toStdString();
    // A timed-out authorization must leave no token.
    EXPECT_TRUE(Client.GetToken().isEmpty());
}

TEST_F(SbpClient, SilenceIsNamedATimeout)
{
    const struct {
        const char* what;
        TUnrulyServer::TWay way;
        const char* scheme;
    } cases[] = {
        {"headers, then silence", TUnrulyServer::TWay::HeadersThenSilence, "http"},
        {"silence", TUnrulyServer::TWay::Silent, "http"},
        {"HTTPS to a plain port", TUnrulyServer::TWay::Silent, "https"},
    };
    // 200 ms without data must fail each case long before the 60 s limit. For HTTPS to the plain
    // silent port, the TLS handshake gets no reply and must also be reported as a timeout.
    Client.SetTimeouts(200, 60000);
    for (const auto& c : cases) {
        TUnrulyServer server(c.way);
        Client.SetBaseUrl(server.Address(c.scheme));
        const QString message = MessageOf([&] { Authorize(); });
        EXPECT_TRUE(message.startsWith("Timeout")) << c.what << ": " << message.toStdString();
    }
}

// The answer's body is what its framing says, whichever framing the service uses; a body the
// connection cut short is a failure.
TEST_F(SbpClient, TheAnswerIsReadInEachFraming)
{
    // 28 bytes long, which the sized case's Content-Length matches exactly and the chunked case
    // splits as 5 + 0x17 (23).
    const QByteArray json = R"({"errorCode":0,"token":"t1"})";
    const struct {
        const char* what;
        QByteArray raw;
        bool made;
    } cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 28\r\n\r\n" + json + "trailing", true},
        {"chunked, with extensions and trailer fields",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\n" + json.left(5) + "\r\n17\r\n"
                + json.mid(5) + "\r\n0\r\nX-Sum: 1\r\n\r\n",
            true},
        {"to the end of the connection, after an interim answer",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + json, true},
        {"sized, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n" + json, false},
        {"chunked, cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1c\r\n" + json, false},
        {"no HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false},
    };
    // Sized: bytes past Content-Length are ignored. Chunked: extensions after ';' and trailer
    // fields are skipped. The 100 Continue is passed over, and the HTTP/1.0 body runs to the
    // close. The cut-short cases promise 40 bytes, or a 0x1c chunk with no last chunk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TUnrulyServer server(TUnrulyServer::TWay::Raw, c.raw);
        Client.SetBaseUrl(server.Address());
        const QString message = MessageOf([&] { Authorize(); });
        // The client persists across cases, so a failing case must also clear the t1 left by an
        // earlier success.
        EXPECT_EQ(Client.GetToken(), c.made ? QStringLiteral("t1") : QString()) << message.toStdString();
    }
}

// The stream ends only after far more than the cap, in the body or in the header fields: the
// client gives up at the cap and names it.
TEST_F(SbpClient, AnEndlessAnswerIsStoppedAtTheCap)
{
    const struct {
        const char* what;
        TUnrulyServer::TWay way;
        std::string failure;
    } cases[] = {
        {"body", TUnrulyServer::TWay::Flood, "exceeds " + std::to_string(TDataSender::MaxAnswerBytes) + " bytes"},
        {"header", TUnrulyServer::TWay::FloodHeader,
            "The header of http://127.0.0.1:{port}/api/v1/GetPayStatus exceeds 65536 bytes"},
    };
    // The body case expects the MaxAnswerBytes cap. The header case expects a separate 65536-byte
    // limit naming the URL, which the first filler field already passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TUnrulyServer server(c.way);
        Client.SetBaseUrl(server.Address());
        const QString message = MessageOf([&] { Client.GetPayStatus("r", "c"); });
        // The port is the text after the last colon of the server address.
        const QString failure = QString::fromStdString(c.failure).replace("{port}", server.Address().section(':', -1));
        EXPECT_TRUE(message.contains(failure)) << message.toStdString();
    }
}
