/*
 * Every operation follows one path. It builds the request with the token of the last authorisation
 * and gives that token, or the password, to the sender as secrets for the log. It then sends,
 * checks the HTTP result with CheckAnswer, parses the body and checks the parsed errorCode with
 * CheckErrorCode. An operation called before a successful authorisation sends an empty token. The
 * sender, the authorisation result and the id counters are state kept across calls, and the
 * counters make CreateUniqueID unique per client object.
 */
#include "Sbp.Client.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

TOlvaroClient::TOlvaroClient(const QString& baseUrl) : FBaseUrl(baseUrl) {}

QString TOlvaroClient::GetBaseUrl() const
{
    return FBaseUrl.endsWith(QLatin1Char('/')) ? FBaseUrl : FBaseUrl + QLatin1Char('/');
}

QString TOlvaroClient::GetToken() const
{
    return FAuthorizeResult.token.HasValue() ? FAuthorizeResult.token.Value() : QString();
}

void TOlvaroClient::CheckAnswer(const QString& operation, const QStringList& secrets) const
{
    // Only 200 counts as success; any other status, other 2xx codes included, raises.
    if (FSender.StatusCode() == 200) {
        // An answer that is no object would leave every field empty, as if the service said nothing.
        if (!QJsonDocument::fromJson(FSender.JSONText().toUtf8()).isObject())
            throw std::runtime_error((operation + QStringLiteral(" error: the answer is no JSON object")).toStdString());
        return;
    }
    // The text reads like "Cancel error:404, Not Found; {...}". The password and token members and
    // the given secrets are masked before the text reaches the exception.
    const QString message = operation + QStringLiteral(" error:") + QString::number(FSender.StatusCode())
        + QStringLiteral(", ") + FSender.StatusText() + QStringLiteral("; ") + FSender.JSONText();
    throw std::runtime_error(ConcealSecrets(message, secrets).toStdString());
}

void TOlvaroClient::CheckErrorCode(const QString& operation, const TSbpErrorCode& errorCode,
    const TOptional<QString>& errorMessage, const QStringList& secrets, const QString& ending) const
{
    // IsSbpError decides here: a missing or zero code passes.
    if (!IsSbpError(errorCode))
        return;
    QString message = operation + QStringLiteral(" error: ") + errorCode.Value();
    if (errorMessage.HasValue())
        message += QStringLiteral(", ") + errorMessage.Value();
    // The ending is empty except for Cancel and Refund, which end their messages with CRLF.
    message += ending;
    throw std::runtime_error(ConcealSecrets(message, secrets).toStdString());
}

void TOlvaroClient::DoAuthorize(const TSbpAuthorize& request)
{
    // Clearing first means a failed authorisation leaves no old token behind, so GetToken returns
    // empty until the next success.
    FAuthorizeResult = TSbpAuthorizeResp();
    // The password is set before the exchange so that the sender's log masks it in the request
    // line and the body.
    FSender.SetSecrets({request.Password});
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/AuthorizeByLogin"), request.ToJson());
    CheckAnswer(QStringLiteral("Authorize"), {request.Password});
    const TSbpAuthorizeResp resp = TSbpAuthorizeResp::FromJson(FSender.JSONText());
    const QString token = resp.token.HasValue() ? resp.token.Value() : QString();
    // The received token joins the secrets only here, because it is known only after parsing. This
    // masks it if the error text carries it.
    CheckErrorCode(QStringLiteral("Authorize"), resp.errorCode, resp.errorMessage, {request.Password, token});
    // Only an answer that passed both checks is stored.
    FAuthorizeResult = resp;
}

void TOlvaroClient::AuthorizeSbp(const TSbpAuthorize& request)
{
    // Only the operation name is logged, not the request, which holds the password.
    FLogger.Debug(QStringLiteral("AuthorizeSbp"));
    DoAuthorize(request);
}

void TOlvaroClient::Authorize(const QString& login, const QString& password, const QString& inn,
    const QString& deviceHash, const QString& deviceId)
{
    DoAuthorize({login, password, inn});
}

TSbpCreatePayDataResp TOlvaroClient::CreatePayData(
    const QString& requestId, const QString& clientPaymentId, quint64 amount, const QString& cashLink)
{
    TSbpCreatePayData request;
    request.processingName = FProcessingName;
    request.requestId = requestId;
    request.token = GetToken();
    request.clientPaymentId = clientPaymentId;
    request.amount = amount;
    if (!cashLink.isEmpty())
        request.qrcId = ExtractCashLinkCode(cashLink);

    // The token is the only secret of the data operations.
    const QStringList secrets{request.token};
    FSender.SetSecrets(secrets);
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/CreatePayData"), request.ToJson());
    CheckAnswer(QStringLiteral("CreatePayData"), secrets);
    TSbpCreatePayDataResp resp = TSbpCreatePayDataResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("CreatePayData"), resp.errorCode, resp.errorMessage, secrets);
    return resp;
}

TSbpGetPayStatusResp TOlvaroClient::GetPayStatus(const QString& requestId, const QString& clientPaymentId)
{
    TSbpGetPayStatus request{FProcessingName, requestId, GetToken(), clientPaymentId};
    const QStringList secrets{request.token};
    FSender.SetSecrets(secrets);
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/GetPayStatus"), request.ToJson());
    CheckAnswer(QStringLiteral("GetPayStatus"), secrets);
    TSbpGetPayStatusResp resp = TSbpGetPayStatusResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("GetPayStatus"), resp.errorCode, resp.errorMessage, secrets);
    return resp;
}

TSbpCancelResp TOlvaroClient::Cancel(
    const QString& requestId, const QString& clientPaymentId, const QString& cancelClientPaymentId)
{
    FLogger.Debug(QStringLiteral("Cancel(requestId: %1; clientPaymentId: %2; cancelClientPaymentId: %3)")
                      .arg(requestId, clientPaymentId, cancelClientPaymentId));
    TSbpCancel request{FProcessingName, requestId, GetToken(), clientPaymentId, cancelClientPaymentId};
    const QStringList secrets{request.token};
    FSender.SetSecrets(secrets);
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/Cancel"), request.ToJson());
    CheckAnswer(QStringLiteral("Cancel"), secrets);
    TSbpCancelResp resp = TSbpCancelResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("Cancel"), resp.errorCode, resp.errorMessage, secrets, CRLF);
    return resp;
}

TSbpRefundResp TOlvaroClient::Refund(const QString& requestId, const QString& serverPaymentId,
    const QString& refundPaymentClientId, quint64 amountToRefund)
{
    FLogger.Debug(
        QStringLiteral("Refund(requestId: %1; serverPaymentId: %2; refundPaymentClientId: %3; AmountToRefund: %4)")
            .arg(requestId, serverPaymentId, refundPaymentClientId, QString::number(amountToRefund)));
    TSbpRefund request{FProcessingName, requestId, GetToken(), serverPaymentId, refundPaymentClientId, amountToRefund};
    const QStringList secrets{request.token};
    FSender.SetSecrets(secrets);
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/Refund"), request.ToJson());
    CheckAnswer(QStringLiteral("Refund"), secrets);
    TSbpRefundResp resp = TSbpRefundResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("Refund"), resp.errorCode, resp.errorMessage, secrets, CRLF);
    return resp;
}

TSbpCreateCashRegisterCodeResp TOlvaroClient::CreateCashRegisterCode(const QString& requestId)
{
    FLogger.Debug(QStringLiteral("CreateCashRegisterCode(requestId: %1)").arg(requestId));
    TSbpCreateCashRegisterCode request{FProcessingName, requestId, GetToken()};
    const QStringList secrets{request.token};
    FSender.SetSecrets(secrets);
    FSender.Post(GetBaseUrl() + QStringLiteral("api/v1/CreateCashRegisterCode"), request.ToJson());
    CheckAnswer(QStringLiteral("CreateCashRegisterCode"), secrets);
    TSbpCreateCashRegisterCodeResp resp = TSbpCreateCashRegisterCodeResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("CreateCashRegisterCode"), resp.errorCode, resp.errorMessage, secrets);
    return resp;
}

TSbpGetProcessingInfos TOlvaroClient::GetProcessingInfos()
{
    const QStringList secrets{GetToken()};
    FSender.SetSecrets(secrets);
    FSender.Get(GetBaseUrl() + QStringLiteral("api/v1/GetProcessingInfos"));
    CheckAnswer(QStringLiteral("GetProcessingInfos"), secrets);
    TSbpGetProcessingInfos resp = TSbpGetProcessingInfos::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("GetProcessingInfos"), resp.errorCode, resp.errorMessage, secrets);
    return resp;
}

void TOlvaroClient::TestRun(const QString& processingPaymentId)
{
    // Percent-encoding keeps characters such as "&" or "=" in the id from changing the query.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(processingPaymentId));
    const QStringList secrets{GetToken()};
    FSender.SetSecrets(secrets);
    FSender.Get(GetBaseUrl() + QStringLiteral("nspk/test/run/?testNum=10001&userQR=") + id);
    CheckAnswer(QStringLiteral("TestRun"), secrets);
    // Only the error members of the answer are read; TestRun returns nothing.
    const TSbpErrorResp resp = TSbpErrorResp::FromJson(FSender.JSONText());
    CheckErrorCode(QStringLiteral("TestRun"), resp.errorCode, resp.errorMessage, secrets);
}

// Id128 gives the 32 hex digits without braces or dashes, and toUpper makes the letters capital.
QString TOlvaroClient::CreateGUID() { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); }

// For example, a clock at 2000-01-01 00:00:01.500 gives ms 1500, and with prefix 42 the id is
// "042" followed by "0000000001500". A later call at 1490 is raised to 1500 and keeps the set of
// used prefixes. Once 999 prefixes are used at 1500, the next call takes 1501 with an empty set.
QString TOlvaroClient::CreateUniqueID(const QDateTime& now)
{
    // Wall-clock milliseconds, as both dates read on the local clock.
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // A clock before 2000 counts from 2000, so the id stays all digits.
    qint64 ms = std::max<qint64>(0, epoch.msecsTo(QDateTime(now.date(), now.time(), Qt::UTC)));

    // Three random digits tell ids of one millisecond apart; once all 999 are taken, or when the
    // clock steps back, the id moves on from the last millisecond used.
    constexpr int PrefixCount = 999;
    if (ms < FLastIdMs || (ms == FLastIdMs && FIdPrefixesInLastMs.size() == PrefixCount))
        ms = FIdPrefixesInLastMs.size() == PrefixCount ? FLastIdMs + 1 : FLastIdMs;
    // A new millisecond starts an empty set; this includes the forced step to the next millisecond
    // above.
    if (ms != FLastIdMs) {
        FLastIdMs = ms;
        FIdPrefixesInLastMs.clear();
    }
    int prefix = 0;
    // The loop always ends. After the step above, the set of the current millisecond holds at most
    // 998 prefixes, so a free one exists.
    do {
        prefix = int(QRandomGenerator::global()->bounded(PrefixCount));
    } while (FIdPrefixesInLastMs.contains(prefix));
    FIdPrefixesInLastMs.insert(prefix);

    // Width 13 pads the milliseconds with zeros but is only a minimum, so a larger count makes the
    // id longer.
    return QStringLiteral("%1%2").arg(prefix, 3, 10, QLatin1Char('0')).arg(ms, 13, 10, QLatin1Char('0'));
}
