/*
 * Requests are built as TJsonRequest, an ordered member list written out by hand so that member
 * order and exact unsigned amounts survive. Each answer type's FromJson parses the text through
 * TJsonReader. The reader fills only members that are present with a readable type and leaves the
 * rest empty for the caller to test. IsSbpError is the one test of errorCode that the client
 * applies to every answer. Status and setting-type texts and the cash-link code extraction
 * complete the set.
 */
#include "Sbp.Types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <stdexcept>

void RaiseOptionalEmpty() { throw std::runtime_error("Optional value is Empty"); }

namespace {

// One value as JSON text: the library writes arrays, so the value is written as the only element
// of one and the brackets are dropped.
QByteArray JsonValueText(const QJsonValue& value)
{
    // For example, the string ab is written as ["ab"], and mid drops the brackets to leave "ab"
    // with its quotes; true gives true.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

TJsonRequest::TJsonRequest(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    for (const auto& [name, value] : members)
        Add(name, value);
}

void TJsonRequest::AddUnsigned(const QString& name, quint64 value)
{
    // The number is kept as its decimal digits with a null value, because a QJsonValue holds
    // numbers as double and would round values above 2^53. This way 9007199254740993 stays exact,
    // and ToText writes the digits bare.
    FMembers.append({name, QJsonValue(), QByteArray::number(value)});
}

QByteArray TJsonRequest::ToText() const
{
    QByteArray text("{");
    for (const TMember& m : FMembers) {
        // A text that is still only "{" has no member yet, so the first member gets no comma.
        if (text.size() > 1)
            text += ',';
        // For example, requestId "7" and amount 100 give {"requestId":"7","amount":100}.
        text += JsonValueText(m.name) + ':' + (m.number.isEmpty() ? JsonValueText(m.value) : m.number);
    }
    return text + '}';
}

bool IsSbpError(const TSbpErrorCode& errorCode)
{
    if (!errorCode.HasValue())
        return false;
    bool isInteger = false;
    // "0" and " 0 " pass, while "12" or "E1" count as errors. A code that is present but empty is
    // not an integer and counts as an error. A numeric errorCode in the answer reaches this point
    // as its digits through TJsonReader.
    const qlonglong code = errorCode.Value().trimmed().toLongLong(&isInteger);
    return !isInteger || code != 0;
}

TJsonRequest TSbpAuthorize::ToJson() const
{
    // The processing name here comes from SbpProcessingName, not from a field of the request.
    return {{"processingName", SbpProcessingName}, {"Login", Login}, {"Password", Password}, {"INN", INN}};
}

TJsonRequest TSbpCreatePayData::ToJson() const
{
    TJsonRequest json{{"processingName", processingName}, {"requestId", requestId}, {"token", token},
        {"clientPaymentId", clientPaymentId}};
    json.AddUnsigned("amount", amount);
    // A static code sends qrcId together with useStaticCode true; without a code neither member is
    // written.
    if (!qrcId.isEmpty()) {
        json.Add("qrcId", qrcId);
        json.Add("useStaticCode", true);
    }
    if (!paymentPurpose.isEmpty())
        json.Add("paymentPurpose", paymentPurpose);
    return json;
}

TJsonRequest TSbpGetPayStatus::ToJson() const
{
    return {{"processingName", processingName}, {"requestId", requestId}, {"token", token},
        {"clientPaymentId", clientPaymentId}};
}

TJsonRequest TSbpCancel::ToJson() const
{
    return {{"processingName", processingName}, {"requestId", requestId}, {"token", token},
        {"clientPaymentId", clientPaymentId}, {"cancelClientPaymentId", cancelClientPaymentId}};
}

TJsonRequest TSbpRefund::ToJson() const
{
    TJsonRequest json{{"processingName", processingName}, {"requestId", requestId}, {"token", token},
        {"serverPaymentId", serverPaymentId}, {"refundPaymentClientId", refundPaymentClientId}};
    // The refund amount is written as exact digits, like amount in CreatePayData.
    json.AddUnsigned("amountToRefund", amountToRefund);
    return json;
}

TJsonRequest TSbpCreateCashRegisterCode::ToJson() const
{
    return {{"processingName", processingName}, {"requestId", requestId}, {"token", token}};
}

namespace {

// Reads members into optional fields; a missing or null member, or one of a type that cannot
// be read as the field's type, leaves the field empty.
class TJsonReader {
public:
    explicit TJsonReader(const QJsonObject& object) : FObject(object) {}

    void Read(const char* name, TOptional<QString>& field) const
    {
        // A string is taken as it is. 5 gives "5", true gives "true", and [1,"a"] gives [1,"a"] as
        // compact text; null or a missing member leaves the field empty.
        const QJsonValue v = FObject.value(QLatin1String(name));
        if (v.isString())
            field.SetValue(v.toString());
        else if (v.isDouble())
            field.SetValue(NumberText(v));
        else if (v.isBool())
            field.SetValue(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (v.isArray())
            field.SetValue(QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)));
        else if (v.isObject())
            field.SetValue(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)));
    }

    void Read(const char* name, TOptional<int>& field) const
    {
        const QJsonValue v = FObject.value(QLatin1String(name));
        bool ok = false;
        int value = 0;
        // 3 and 3.0 give 3, while 3.5 or 3e10 leave the field empty. The string " 42 " gives 42,
        // and a boolean leaves the field empty.
        if (v.isDouble()) {
            const double d = v.toDouble();
            ok = d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::trunc(d);
            value = ok ? int(d) : 0;
        } else if (v.isString()) {
            value = v.toString().trimmed().toInt(&ok);
        }
        if (ok)
            field.SetValue(value);
    }

    void Read(const char* name, TOptional<bool>& field) const
    {
        const QJsonValue v = FObject.value(QLatin1String(name));
        // Only a JSON boolean is read; the string "true" or the number 1 leaves the field empty.
        if (v.isBool())
            field.SetValue(v.toBool());
    }

    void Read(const char* name, TOptional<QStringList>& field) const
    {
        const QJsonValue v = FObject.value(QLatin1String(name));
        if (!v.isArray())
            return;
        QStringList items;
        for (const QJsonValue& item : v.toArray())
            items.append(item.isString() ? item.toString() : NumberText(item));
        field.SetValue(items);
    }

    template <typename T, typename Load> void ReadArray(const char* name, TOptional<QList<T>>& field, Load load) const
    {
        const QJsonValue v = FObject.value(QLatin1String(name));
        if (!v.isArray())
            return;
        QList<T> items;
        // A non-object item is loaded from an empty object. It yields a record with empty fields
        // rather than being skipped, so the count matches the array.
        for (const QJsonValue& item : v.toArray())
            items.append(load(item.toObject()));
        field.SetValue(items);
    }

private:
    static QString NumberText(const QJsonValue& v)
    {
        if (!v.isDouble())
            return {};
        const double d = v.toDouble();
        // Below 2^53 every whole double is exact and fits in qint64, so 5.0 gives "5". Other
        // values use 17 significant digits, enough to give back the same double; for example, 0.1
        // gives "0.10000000000000001".
        const bool whole = std::abs(d) < 9007199254740992.0 && d == std::trunc(d);
        return whole ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }

    QJsonObject FObject;
};

// Text that is not valid JSON, or not an object, gives an empty object, so every field of the
// answer stays empty.
QJsonObject ParseObject(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

TValueRec LoadValueRec(const QJsonObject& object)
{
    // A name or value that is not a string becomes an empty string.
    return {object.value("name").toString(), object.value("value").toString()};
}

TSbpProcessingSetting LoadSetting(const QJsonObject& object)
{
    const TJsonReader r(object);
    TSbpProcessingSetting s;
    r.Read("name", s.name);
    r.Read("description", s.description);
    r.Read("settingTypeEnum", s.settingTypeEnum);
    r.Read("isRequired", s.isRequired);
    r.Read("options", s.options);
    return s;
}

TSbpProcessingInfo LoadProcessingInfo(const QJsonObject& object)
{
    const TJsonReader r(object);
    TSbpProcessingInfo p;
    r.Read("processingId", p.processingId);
    r.Read("name", p.name);
    r.Read("description", p.description);
    r.Read("useCreatePayData", p.useCreatePayData);
    r.Read("usePay", p.usePay);
    r.Read("useGetPayStatus", p.useGetPayStatus);
    r.Read("useCancel", p.useCancel);
    r.Read("useRefund", p.useRefund);
    r.Read("useCreateCashRegisterCode", p.useCreateCashRegisterCode);
    r.Read("refundTimeoutSec", p.refundTimeoutSec);
    r.Read("registrationInfo", p.registrationInfo);
    r.Read("isSBP", p.isSBP);
    // Each nested setting is loaded by LoadSetting with the same reader rules.
    r.ReadArray("settings", p.settings, LoadSetting);
    return p;
}

} // namespace

bool TSbpAuthorizeResp::IsTokenExpired(const QDateTime& now) const
{
    // The token counts as expired when there is none, when it is empty, when there is no expiry
    // date, or when the date cannot be read as ISO 8601 with milliseconds. A token that expires
    // exactly at now is expired.
    if (!token.HasValue() || token.Value().isEmpty() || !tokenExpirationDate.HasValue())
        return true;
    const QDateTime expires = QDateTime::fromString(tokenExpirationDate.Value(), Qt::ISODateWithMs);
    return !expires.isValid() || expires <= now;
}

TSbpAuthorizeResp TSbpAuthorizeResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpAuthorizeResp resp;
    r.Read("token", resp.token);
    r.Read("tokenExpirationDate", resp.tokenExpirationDate);
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    return resp;
}

TSbpCreatePayDataResp TSbpCreatePayDataResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpCreatePayDataResp resp;
    r.Read("responseId", resp.responseId);
    r.Read("requestId", resp.requestId);
    r.Read("payData", resp.payData);
    r.Read("processingPaymentId", resp.processingPaymentId);
    r.Read("serverPaymentId", resp.serverPaymentId);
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    return resp;
}

QString TSbpGetPayStatusResp::StatusDesc() const
{
    // A missing status gives an empty text, unlike an unknown number, which gives "Неизвестный".
    if (!status.HasValue())
        return {};
    switch (status.Value()) {
    case 1:
        return QStringLiteral("новый");
    case 2:
        return QStringLiteral("создан в процессинге");
    case 3:
        return QStringLiteral("в процессе выполнения в процессинге");
    case 4:
        return QStringLiteral("успешно выполнен");
    case 5:
        return QStringLiteral("ошибка");
    case 6:
        return QStringLiteral("отменен");
    case 7:
        return QStringLiteral("частично возвращен");
    case 8:
        return QStringLiteral("возвращен полностью");
    case 9:
        return QStringLiteral("в процессе возврата");
    default:
        return QStringLiteral("Неизвестный");
    }
}

TSbpGetPayStatusResp TSbpGetPayStatusResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpGetPayStatusResp resp;
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingPaymentId", resp.processingPaymentId);
    r.Read("serverPaymentId", resp.serverPaymentId);
    r.Read("status", resp.status);
    r.Read("isStatusFinal", resp.isStatusFinal);
    r.Read("processingResponse", resp.processingResponse);
    r.Read("payerId", resp.payerId);
    r.Read("paymentType", resp.paymentType);
    r.Read("amount", resp.amount);
    r.ReadArray("additionalProcessingInfo", resp.additionalProcessingInfo, LoadValueRec);
    // rawData keeps the whole answer text, whichever members were read.
    resp.rawData = text;
    return resp;
}

TSbpCancelResp TSbpCancelResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpCancelResp resp;
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    r.Read("processingCancelPaymentId", resp.processingCancelPaymentId);
    r.Read("status", resp.status);
    return resp;
}

TSbpRefundResp TSbpRefundResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpRefundResp resp;
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    r.Read("processingRefundPaymentId", resp.processingRefundPaymentId);
    r.Read("status", resp.status);
    r.Read("isStatusFinal", resp.isStatusFinal);
    r.Read("additionalProcessingInfo", resp.additionalProcessingInfo);
    r.Read("processingRefundStatusResponse", resp.processingRefundStatusResponse);
    return resp;
}

TSbpCreateCashRegisterCodeResp TSbpCreateCashRegisterCodeResp::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpCreateCashRegisterCodeResp resp;
    r.Read("responseId", resp.responseId);
    r.Read("requestId", resp.requestId);
    r.Read("payData", resp.payData);
    r.Read("processingPaymentId", resp.processingPaymentId);
    r.Read("additionalProcessingPaymentId", resp.additionalProcessingPaymentId);
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    return resp;
}

QString TSbpProcessingSetting::SettingTypeAsString() const
{
    // A missing type is treated as 0 and falls to the default text.
    switch (settingTypeEnum.HasValue() ? settingTypeEnum.Value() : 0) {
    case 1:
        return QStringLiteral("строка");
    case 2:
        return QStringLiteral("целое число");
    case 3:
        return QStringLiteral("дробное число");
    case 4:
        return QStringLiteral("выбор");
    case 5:
        return QStringLiteral("булево");
    case 6:
        return QStringLiteral("Base64");
    default:
        return QStringLiteral("Неизвестный тип");
    }
}

TSbpGetProcessingInfos TSbpGetProcessingInfos::FromJson(const QString& text)
{
    const TJsonReader r(ParseObject(text));
    TSbpGetProcessingInfos resp;
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    r.Read("processingResponse", resp.processingResponse);
    r.ReadArray("processingInfos", resp.processingInfos, LoadProcessingInfo);
    return resp;
}

TSbpErrorResp TSbpErrorResp::FromJson(const QString& text)
{
    // Only the two error members are read, which is all TestRun checks.
    const TJsonReader r(ParseObject(text));
    TSbpErrorResp resp;
    r.Read("errorCode", resp.errorCode);
    r.Read("errorMessage", resp.errorMessage);
    return resp;
}

// Gives the 1-based position of the last c, or 0 when it is absent; RPos('/', "a/b") is 2.
int RPos(QChar c, const QString& text) { return int(text.lastIndexOf(c)) + 1; }

QString ExtractCashLinkCode(const QString& link)
{
    const QString path = link.section(QLatin1Char('?'), 0, 0);
    const int slash = RPos(QLatin1Char('/'), path);
    if (slash == 0)
        throw std::runtime_error(QStringLiteral("Некорректный формат кассовой ссылки").toStdString());
    return path.mid(slash);
}
