#pragma once
// The operations of the payment service. Each one raises on an HTTP status other than 200, on
// an answer that is no JSON object and on a non-zero errorCode in the answer; no message carries
// the password or the token.
#include "Sbp.DataSender.h"
#include "Sbp.Types.h"

#include <QDateTime>
#include <QSet>
#include <QString>

class TOlvaroClient {
public:
    // The service address is a setting; until it is set only the scheme is known.
    explicit TOlvaroClient(const QString& baseUrl = QStringLiteral("https://"));

    QString BaseUrl() const { return FBaseUrl; }
    void SetBaseUrl(const QString& baseUrl) { FBaseUrl = baseUrl; }
    // The base address with a trailing "/".
    QString GetBaseUrl() const;
    // The token of the last authorisation, empty without one.
    QString GetToken() const;
    const TSbpAuthorizeResp& AuthorizeResult() const { return FAuthorizeResult; }
    // How long an exchange waits for the next bytes and for the whole answer.
    void SetTimeouts(int transferTimeoutMs, int deadlineMs) { FSender.SetTimeouts(transferTimeoutMs, deadlineMs); }

    void AuthorizeSbp(const TSbpAuthorize& request);
    // The device hash and identifier are not sent.
    void Authorize(const QString& login, const QString& password, const QString& inn, const QString& deviceHash = {},
        const QString& deviceId = {});
    // A non-empty cash link pays by that static code.
    TSbpCreatePayDataResp CreatePayData(
        const QString& requestId, const QString& clientPaymentId, quint64 amount, const QString& cashLink);
    TSbpGetPayStatusResp GetPayStatus(const QString& requestId, const QString& clientPaymentId);
    TSbpCancelResp Cancel(
        const QString& requestId, const QString& clientPaymentId, const QString& cancelClientPaymentId);
    TSbpRefundResp Refund(const QString& requestId, const QString& serverPaymentId,
        const QString& refundPaymentClientId, quint64 amountToRefund);
    TSbpCreateCashRegisterCodeResp CreateCashRegisterCode(const QString& requestId);
    TSbpGetProcessingInfos GetProcessingInfos();
    void TestRun(const QString& processingPaymentId);

    // 32 upper-case hex digits.
    static QString CreateGUID();
    // Three random digits and the milliseconds since 2000-01-01 (local time; an earlier clock
    // counts as that moment), at least 13 digits;
    // never the same twice from one client, also within one millisecond.
    QString CreateUniqueID(const QDateTime& now = QDateTime::currentDateTime());

private:
    void DoAuthorize(const TSbpAuthorize& request);
    void CheckAnswer(const QString& operation, const QStringList& secrets) const;
    void CheckErrorCode(const QString& operation, const TSbpErrorCode& errorCode,
        const TOptional<QString>& errorMessage, const QStringList& secrets, const QString& ending = {}) const;

    TLogger FLogger{QStringLiteral("TOlvaroClient")};
    TDataSender FSender;
    TSbpAuthorizeResp FAuthorizeResult;
    QString FBaseUrl;
    QString FProcessingName = SbpProcessingName;

    qint64 FLastIdMs = -1;
    QSet<int> FIdPrefixesInLastMs;
};
