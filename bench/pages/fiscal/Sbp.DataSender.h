#pragma once
// One HTTPS exchange with the payment service, logged at debug level. Certificates are always
// verified against the process's trusted authorities.
#include "Sbp.Types.h"
#include "common/untLogger.h"
#include "platform/Network.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataSender {
public:
    // Transport failures (no connection, TLS refusal, timeout, an answer above MaxAnswerBytes)
    // raise; any HTTP status does not.
    void Get(const QString& url);
    // The JSON object is sent as the body with the JSON content type.
    void Post(const QString& url, const TJsonRequest& json);

    // Texts hidden in the log besides the "Password" and "token" member values.
    void SetSecrets(const QStringList& secrets) { FSecrets = secrets; }

    int StatusCode() const { return FStatusCode; }
    QString StatusText() const { return FStatusText; }
    // The answer body as text.
    QString JSONText() const { return FJSONText; }

    // The most an exchange waits for the next bytes, and for the whole answer.
    static constexpr int TransferTimeoutMs = 30000;
    static constexpr int DeadlineMs = 60000;
    static constexpr qint64 MaxAnswerBytes = 8 * 1024 * 1024;
    void SetTimeouts(int transferTimeoutMs, int deadlineMs)
    {
        FTransferTimeoutMs = transferTimeoutMs;
        FDeadlineMs = deadlineMs;
    }

private:
    void Execute(const QString& url, const QByteArray* body);
    void Log(const QString& text) const;

    TLogger FLogger{QStringLiteral("TDataSender")};
    // Made at the first exchange, which loads the network module.
    std::unique_ptr<platform::IHttpClient> FClient;
    int FStatusCode = 0;
    QString FStatusText;
    QString FJSONText;
    QStringList FSecrets;
    int FTransferTimeoutMs = TransferTimeoutMs;
    int FDeadlineMs = DeadlineMs;
};

// The values of the members "Password" and "token" (any letter case) and every occurrence of
// the given secrets replaced by asterisks.
QString ConcealSecrets(const QString& text, const QStringList& secrets = {});
