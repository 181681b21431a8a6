#include "Sbp.DataSender.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <stdexcept>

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
    FStatusCode = 0;
    FStatusText.clear();
    FJSONText.clear();

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Veldar CLIENT/1.0"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(TransferTimeoutMs);
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

    std::unique_ptr<QNetworkReply> reply(body ? FClient.post(request, *body) : FClient.get(request));
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [&tooLarge, r = reply.get()](qint64 received, qint64) {
            if (received > MaxAnswerBytes && !tooLarge) {
                tooLarge = true;
                r->abort();
            }
        });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (tooLarge)
        throw std::runtime_error(
            "The answer of " + url.toStdString() + " exceeds " + std::to_string(MaxAnswerBytes) + " bytes");

    // Network and proxy failures number below the HTTP-status errors; a failure after the
    // status line (a timeout mid-body) still makes the exchange fail.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool transportFailed
        = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || transportFailed)
        throw std::runtime_error(reply->errorString().toStdString());

    FStatusCode = status.toInt();
    FStatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    FJSONText = QString::fromUtf8(reply->readAll());
    Log(QStringLiteral("Resp status code: ") + QString::number(FStatusCode));
    Log(QStringLiteral("Resp status text: ") + FStatusText);
    Log(QStringLiteral("Resp JSON: ") + FJSONText);
}

void TDataSender::Log(const QString& text) const { FLogger.Debug(ConcealSecrets(text, FSecrets)); }

QString ConcealSecrets(const QString& text, const QStringList& secrets)
{
    static const QRegularExpression member(
        QStringLiteral(R"re(("(?:password|token)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(member, QStringLiteral(R"re(\1"***")re"));
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            masked.replace(secret, QStringLiteral("***"));
    }
    return masked;
}
