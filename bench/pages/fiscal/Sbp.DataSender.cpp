/*
 * Get and Post log the request and pass it to Execute. Execute clears the last result, builds the
 * request with fixed headers and the configured limits, makes the HTTP client on first use, and
 * stores the status, status text and body for the reader. Every log line first passes through
 * ConcealSecrets with the secrets set last, so callers set secrets before each exchange.
 */
#include "Sbp.DataSender.h"

#include <QRegularExpression>

void TDataSender::Get(const QString& url)
{
    Log(QStringLiteral("GET: ") + url);
    Execute(url, nullptr);
}

void TDataSender::Post(const QString& url, const TJsonRequest& json)
{
    const QByteArray body = json.ToText();
    Log(QStringLiteral("POST: ") + url);
    Log(QStringLiteral("POST: ") + QString::fromUtf8(body));
    Execute(url, &body);
}

void TDataSender::Execute(const QString& url, const QByteArray* body)
{
    // These are cleared first, so after an exchange that raises, StatusCode reads 0 and the texts
    // are empty rather than showing the previous answer.
    FStatusCode = 0;
    FStatusText.clear();
    FJSONText.clear();

    platform::THttpRequest request;
    request.Url = url;
    request.Headers = {{"User-Agent", "Veldar CLIENT/1.0"}, {"Accept", "application/json"}};
    // Get passes a null body, so a GET carries no content type.
    if (body)
        request.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    request.Body = body;
    request.TransferTimeoutMs = FTransferTimeoutMs;
    request.DeadlineMs = FDeadlineMs;
    request.MaxAnswerBytes = MaxAnswerBytes;
    if (!FClient)
        FClient = platform::Network().NewHttpClient();
    const platform::THttpAnswer answer = FClient->Exchange(request);

    FStatusCode = answer.StatusCode;
    FStatusText = answer.StatusText;
    FJSONText = QString::fromUtf8(answer.Body);
    Log(QStringLiteral("Resp status code: ") + QString::number(FStatusCode));
    Log(QStringLiteral("Resp status text: ") + FStatusText);
    Log(QStringLiteral("Resp JSON: ") + FJSONText);
}

void TDataSender::Log(const QString& text) const { FLogger.Debug(ConcealSecrets(text, FSecrets)); }

QString ConcealSecrets(const QString& text, const QStringList& secrets)
{
    // Group 1 is the quoted name "password" or "token" with its colon and spacing. Group 2 is the
    // value: either a quoted string with its escapes, or a bare run up to whitespace, ",", "}" or
    // "]". For example, {"Token": 12} becomes {"Token": "***"}. The static object is compiled
    // once.
    static const QRegularExpression member(
        QStringLiteral(R"re(("(?:password|token)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(member, QStringLiteral(R"re(\1"***")re"));
    for (const QString& secret : secrets) {
        // Empty secrets, such as the token before any authorisation, are skipped.
        if (!secret.isEmpty())
            masked.replace(secret, QStringLiteral("***"));
    }
    return masked;
}
