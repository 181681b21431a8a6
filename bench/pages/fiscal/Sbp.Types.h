#pragma once
// Requests and answers of the payment-processing service's REST API, with their JSON forms.
// Every answer field is optional: it is set only when its member is present and not null.
#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

[[noreturn]] void RaiseOptionalEmpty();

template <typename T> class TOptional {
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

// A request body: a JSON object whose members are written in the order they were added.
class TJsonRequest {
public:
    TJsonRequest(std::initializer_list<QPair<QString, QJsonValue>> members);
    void Add(const QString& name, const QJsonValue& value) { FMembers.append({name, value, {}}); }
    // A JSON number with every digit of value: a QJsonValue holds no integer above 2^63 - 1.
    void AddUnsigned(const QString& name, quint64 value);
    // Compact JSON text, UTF-8.
    QByteArray ToText() const;

private:
    struct TMember {
        QString name;
        QJsonValue value;
        QByteArray number; // written as it is instead of value when not empty
    };
    QList<TMember> FMembers;
};

inline const QString SbpProcessingName = QStringLiteral("NSPK_SBP_Login");

// An answer's errorCode as the text of its member, whatever its JSON type: a code that is no
// 32-bit integer (3000000000, "E42", 1.5, true) is still a code, not an absent one.
using TSbpErrorCode = TOptional<QString>;
// Present and anything but the integer 0.
bool IsSbpError(const TSbpErrorCode& errorCode);

struct TSbpAuthorize {
    QString Login;
    QString Password;
    QString INN;
    TJsonRequest ToJson() const;
};

struct TSbpCreatePayData {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    quint64 amount = 0; // kopecks
    QString paymentPurpose;
    QString qrcId;
    TJsonRequest ToJson() const;
};

struct TSbpGetPayStatus {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    TJsonRequest ToJson() const;
};

struct TSbpCancel {
    QString processingName;
    QString requestId;
    QString token;
    QString clientPaymentId;
    QString cancelClientPaymentId;
    TJsonRequest ToJson() const;
};

struct TSbpRefund {
    QString processingName;
    QString requestId;
    QString token;
    QString serverPaymentId;
    QString refundPaymentClientId;
    quint64 amountToRefund = 0; // kopecks
    TJsonRequest ToJson() const;
};

struct TSbpCreateCashRegisterCode {
    QString processingName;
    QString requestId;
    QString token;
    TJsonRequest ToJson() const;
};

struct TValueRec {
    QString name;
    QString value;
    bool operator==(const TValueRec&) const = default;
};

struct TSbpAuthorizeResp {
    TOptional<QString> token;
    TOptional<QString> tokenExpirationDate;
    TSbpErrorCode errorCode;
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
    TSbpErrorCode errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    static TSbpCreatePayDataResp FromJson(const QString& text);
};

struct TSbpGetPayStatusResp {
    TSbpErrorCode errorCode;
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
    TSbpErrorCode errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    TOptional<QString> processingCancelPaymentId;
    TOptional<int> status;
    static TSbpCancelResp FromJson(const QString& text);
};

struct TSbpRefundResp {
    TSbpErrorCode errorCode;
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
    TSbpErrorCode errorCode;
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
    TSbpErrorCode errorCode;
    TOptional<QString> errorMessage;
    TOptional<QString> processingResponse;
    TOptional<QList<TSbpProcessingInfo>> processingInfos;
    static TSbpGetProcessingInfos FromJson(const QString& text);
};

// The error members any answer may carry; read from answers that have no record of their own.
struct TSbpErrorResp {
    TSbpErrorCode errorCode;
    TOptional<QString> errorMessage;
    static TSbpErrorResp FromJson(const QString& text);
};

// The code of a cash link: the last path segment before any "?".
// Raises "Некорректный формат кассовой ссылки" for a link without "/".
QString ExtractCashLinkCode(const QString& link);
// 1-based position of the last occurrence of c in text, 0 when there is none.
int RPos(QChar c, const QString& text);
