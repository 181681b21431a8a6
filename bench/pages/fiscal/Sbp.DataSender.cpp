#include "Sbp.DataSender.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

void TDataSender::Get(const QString& url)
{
    FLogger.Debug(QStringLiteral("GET: ") + url);
    Execute(url, nullptr);
}

void TDataSender::Post(const QString& url, const QJsonObject& json)
{
    const QByteArray body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    FLogger.Debug(QStringLiteral("POST: ") + url);
    FLogger.Debug(QStringLiteral("POST: ") + MaskJsonSecrets(QString::fromUtf8(body)));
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
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw std::runtime_error(reply->errorString().toStdString());

    FStatusCode = status.toInt();
    FStatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    FJSONText = QString::fromUtf8(reply->readAll());
    FLogger.Debug(QStringLiteral("Resp status code: ") + QString::number(FStatusCode));
    FLogger.Debug(QStringLiteral("Resp status text: ") + FStatusText);
    FLogger.Debug(QStringLiteral("Resp JSON: ") + MaskJsonSecrets(FJSONText));
}

QString MaskJsonSecrets(const QString& json)
{
    static const QRegularExpression member(
        QStringLiteral(R"re(("(?:password|token)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = json;
    masked.replace(member, QStringLiteral(R"re(\1"***")re"));
    return masked;
}
