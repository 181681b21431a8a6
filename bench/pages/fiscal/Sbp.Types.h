#pragma once
// Requests and answers of the payment-processing service's REST API, with their JSON forms.
// Every answer field is optional: it is set only when its member is present and not null.
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

[[noreturn]] void RaiseOptionalEmpty();

template <typename T>
class TOptional {
public:
    bool HasValue() const { return FHasValue; }
    // Raises "Optional value is Empty" while no value is held.
    const T& Value() const
    {
        if (!FHasValue)
            RaiseOptionalEmpty();
        return FValue;
    }
    void SetValue(const T& value)
    {
        FValue = value;
        FHasValue = true;
    }
    void SetEmpty()
    {
        FValue = T();
        FHasValue = false;
    }

private:
    T FValue{};
    bool FHasValue = false;
};

inline const QString SbpProcessingName = QStringLiteral("NSPK_SBP_Login");

struct TSbpAuthorize {
    QString Login;
    QString Password;
    QString INN;
    QJsonObject ToJson() const;
};

struct TSbpCreatePayData {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    quint64 amount = 0; // kopecks
    QString paymentPurpose;
    QString qrcId;
    QJsonObject ToJson() const;
};

struct TSbpGetPayStatus {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    QJsonObject ToJson() const;
};

struct TSbpCancel {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    QString cancelClientPaymentId;
    QJsonObject ToJson() const;
};

struct TSbpRefund {
    QString processingName;
    QString requestId;
    QString token;
    QString serverPaymentId;
    QString refundPaymentClientId;
    quint64 amountToRefund = 0; // kopecks
    QJsonObject ToJson() const;
};

struct TSbpCreateCashRegisterCode {
    QString processingName;
    QString requestId;
    QString token;
    QJsonObject ToJson() const;
};

struct TValueRec {
    QString name;
    QString value;
    bool operator==(const TValueRec&) const = default;
};

struct TSbpAuthorizeResp {
    TOptional<QString> token;
    TOptional<QString> tokenExpirationDate;
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;

    // True without a token, or when its expiration time (ISO 8601; local time without an
    // offset) is unreadable or not after now.
    bool IsTokenExpired(const QDateTime& now = QDateTime::currentDateTime()) const;
    static TSbpAuthorizeResp FromJson(const QString& text);
};

struct TSbpCreatePayDataResp {
    TOptional<QString> responseId;
    TOptional<QString> requestId;
    TOptional<QString> payData;
    TOptional<QString> processingPaymentId;
    TOptional<QString> serverPaymentId;
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    static TSbpCreatePayDataResp FromJson(const QString& text);
};

struct TSbpGetPayStatusResp {
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingPaymentId;
    TOptional<QString> serverPaymentId;
    TOptional<int> status;
    TOptional<bool> isStatusFinal;
    TOptional<QString> processingResponse;
    TOptional<QString> payerId;
    TOptional<int> paymentType;
    TOptional<QString> amount;
    TOptional<QList<TValueRec>> additionalProcessingInfo;
    QString rawData; // the whole answer body

    // Empty text without a status.
    QString StatusDesc() const;
    static TSbpGetPayStatusResp FromJson(const QString& text);
};

struct TSbpCancelResp {
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    TOptional<QString> processingCancelPaymentId;
    TOptional<int> status;
    static TSbpCancelResp FromJson(const QString& text);
};

struct TSbpRefundResp {
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    TOptional<QString> processingRefundPaymentId;
    TOptional<int> status;
    TOptional<bool> isStatusFinal;
    TOptional<QString> additionalProcessingInfo;
    TOptional<QString> processingRefundStatusResponse;
    static TSbpRefundResp FromJson(const QString& text);
};

struct TSbpCreateCashRegisterCodeResp {
    TOptional<QString> responseId;
    TOptional<QString> requestId;
    TOptional<QString> payData;
    TOptional<QString> processingPaymentId;
    TOptional<QString> additionalProcessingPaymentId;
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    static TSbpCreateCashRegisterCodeResp FromJson(const QString& text);
};

struct TSbpProcessingSetting {
    TOptional<QString> name;
    TOptional<QString> description;
    TOptional<int> settingTypeEnum;
    TOptional<bool> isRequired;
    TOptional<QStringList> options;

    QString SettingTypeAsString() const;
};

struct TSbpProcessingInfo {
    TOptional<QString> processingId;
    TOptional<QString> name;
    TOptional<QString> description;
    TOptional<bool> useCreatePayData;
    TOptional<bool> usePay;
    TOptional<bool> useGetPayStatus;
    TOptional<bool> useCancel;
    TOptional<bool> useRefund;
    TOptional<bool> useCreateCashRegisterCode;
    TOptional<int> refundTimeoutSec;
    TOptional<QString> registrationInfo;
    TOptional<bool> isSBP;
    TOptional<QList<TSbpProcessingSetting>> settings;
};

struct TSbpGetProcessingInfos {
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    TOptional<QList<TSbpProcessingInfo>> processingInfos;
    static TSbpGetProcessingInfos FromJson(const QString& text);
};

// The error members any answer may carry; read from answers that have no record of their own.
struct TSbpErrorResp {
    TOptional<int> errorCode;
    TOptional<QString> errorMessage;
    static TSbpErrorResp FromJson(const QString& text);
};

// The code of a cash link: the last path segment before any "?".
// Raises "Некорректный формат кассовой ссылки" for a link without "/".
QString ExtractCashLinkCode(const QString& link);
// 1-based position of the last occurrence of c in text, 0 when there is none.
int RPos(QChar c, const QString& text);
