/*
 * Runs a virtual payment processing whose state is the list of payments, the list of issued cash
 * links and a running number, all shared by every operation and saved and restored through ToJson
 * and FromJson. A payment is made by CreatePayData and then found by its ClientId for status and
 * cancel calls, or by its ServerId for refunds. A refund therefore needs two status calls first,
 * to bring the payment to paid. Every operation ends in Answer, which builds the compact JSON text
 * the caller passes on.
 */
#include "emulator/model/PaymentProcessing.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace emulator {

namespace {

// A host that never resolves: a phone that scans a virtual code pays nobody.
const QString LinkHost = QStringLiteral("https://qr.virtual.invalid/");

// Each call makes a random UUID in its 32-hex-digit form, without braces or dashes, upper-cased.
QString NewCode() { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); }

QString Compact(const QJsonObject& json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

} // namespace

// Any status other than created or in progress counts as final, including a status number read
// from JSON that none of the PayStatus constants name.
bool TPayment::Final() const { return Status != PayStatus::Created && Status != PayStatus::InProgress; }

TPaymentAnswer TPaymentProcessing::Answer(int code, const TPayment& payment)
{
    // On failure the answer holds only errorCode and errorMessage, next to whatever payment the
    // caller passed (an empty one by default).
    TPaymentAnswer answer{code, payment, {}};
    if (code != Err::Ok) {
        answer.Response = Compact({{"errorCode", code}, {"errorMessage", ErrorText(code)}});
        return answer;
    }
    QJsonObject json{{"errorCode", 0}, {"status", payment.Status}, {"isStatusFinal", payment.Final()}};
    // A cash link from CreateCashRegisterCode has no ServerId, so its answer holds only errorCode,
    // status (the default, created) and isStatusFinal false.
    if (!payment.ServerId.isEmpty()) {
        json.insert("serverPaymentId", payment.ServerId);
        json.insert("processingPaymentId", payment.ProcessingId);
        // Integer division by 100: an Amount of 150000 is sent as "1500".
        json.insert("amount", QString::number(payment.Amount / 100));
    }
    if (payment.RefundedAmount != 0)
        json.insert("refundedAmount", QString::number(payment.RefundedAmount / 100));
    answer.Response = Compact(json);
    return answer;
}

TPaymentAnswer TPaymentProcessing::CreatePayData(qint64 amount, const QString& cashLink)
{
    // Whole kopecks only: the processing counts in them.
    if (amount <= 0 || amount > MaxAmount || amount % 100 != 0)
        return Answer(Err::PaymentBadAmount);
    // The link is looked up trimmed. A link of blanks only is not empty, trims to nothing, matches
    // no issued link and so gets CashLinkNotFound.
    if (!cashLink.isEmpty() && !FCashLinks.contains(cashLink.trimmed()))
        return Answer(Err::CashLinkNotFound);
    TPayment payment;
    // The number is raised before use, so the first payment is number 1. Its ClientId is padded to
    // 16 digits ("0000000000000001") and its ProcessingId is "1".
    ++FLastNumber;
    payment.ServerId = NewCode();
    payment.ClientId = QStringLiteral("%1").arg(FLastNumber, 16, 10, QLatin1Char('0'));
    payment.ProcessingId = QString::number(FLastNumber);
    // A payment by a cash link reuses that link's text, so several payments may carry one PayData.
    payment.PayData = cashLink.isEmpty()
        ? LinkHost + NewCode() + QStringLiteral("?type=02&sum=%1&cur=RUB").arg(amount / 100)
        : cashLink.trimmed();
    payment.Amount = amount;
    FPayments.append(payment);
    return Answer(Err::Ok, payment);
}

TPaymentAnswer TPaymentProcessing::CreateCashRegisterCode()
{
    // The link is no payment: only its text is kept, in FCashLinks, so status, cancel and refund
    // calls never find it.
    TPayment link;
    link.PayData = LinkHost + NewCode();
    FCashLinks.append(link.PayData);
    return Answer(Err::Ok, link);
}

TPaymentAnswer TPaymentProcessing::GetPayStatus(const QString& clientId)
{
    TPayment* payment = ByClientId(clientId);
    if (!payment)
        return Answer(Err::PaymentNotFound);
    // Each call moves the payment one step, so the second call after creation reports it paid.
    // Later calls change nothing and report it as it is.
    if (payment->Status == PayStatus::Created)
        payment->Status = PayStatus::InProgress;
    else if (payment->Status == PayStatus::InProgress)
        payment->Status = PayStatus::Paid;
    return Answer(Err::Ok, *payment);
}

TPaymentAnswer TPaymentProcessing::Cancel(const QString& clientId)
{
    TPayment* payment = ByClientId(clientId);
    if (!payment)
        return Answer(Err::PaymentNotFound);
    // A payment that is already paid, cancelled or refunded cannot be cancelled, and the answer
    // still carries it.
    if (payment->Final())
        return Answer(Err::PaymentWrongStatus, *payment);
    payment->Status = PayStatus::Cancelled;
    return Answer(Err::Ok, *payment);
}

TPaymentAnswer TPaymentProcessing::Refund(const QString& serverId, qint64 amount)
{
    TPayment* payment = ByServerId(serverId);
    if (!payment)
        return Answer(Err::PaymentNotFound);
    if (payment->Status != PayStatus::Paid && payment->Status != PayStatus::PartlyRefunded)
        return Answer(Err::PaymentWrongStatus, *payment);
    if (amount <= 0 || amount > MaxAmount || amount % 100 != 0)
        return Answer(Err::PaymentBadAmount, *payment);
    // The rest is what is left unrefunded: with Amount 100000 and 30000 already refunded, a
    // request for 80000 exceeds the rest of 70000 and is refused.
    if (amount > payment->Amount - payment->RefundedAmount)
        return Answer(Err::RefundAboveRest, *payment);
    payment->RefundedAmount += amount;
    // A further 70000 in that example brings RefundedAmount to 100000, equal to Amount, so the
    // status becomes refunded.
    payment->Status = payment->RefundedAmount == payment->Amount ? PayStatus::Refunded : PayStatus::PartlyRefunded;
    return Answer(Err::Ok, *payment);
}

TPayment* TPaymentProcessing::ByClientId(const QString& id)
{
    // An empty id matches nothing. ClientId is compared as given, while ByServerId trims the id it
    // is given.
    for (TPayment& p : FPayments)
        if (!id.isEmpty() && p.ClientId == id)
            return &p;
    return nullptr;
}

TPayment* TPaymentProcessing::ByServerId(const QString& id)
{
    for (TPayment& p : FPayments)
        if (!id.isEmpty() && p.ServerId == id.trimmed())
            return &p;
    return nullptr;
}

QJsonObject TPaymentProcessing::ToJson() const
{
    QJsonArray payments;
    for (const TPayment& p : FPayments)
        payments.append(QJsonObject{{"serverId", p.ServerId}, {"clientId", p.ClientId},
            {"processingId", p.ProcessingId}, {"payData", p.PayData}, {"amount", QString::number(p.Amount)},
            {"refunded", QString::number(p.RefundedAmount)}, {"status", p.Status}});
    return QJsonObject{
        {"payments", payments}, {"cashLinks", QJsonArray::fromStringList(FCashLinks)}, {"lastNumber", FLastNumber}};
}

void TPaymentProcessing::FromJson(const QJsonObject& json)
{
    FPayments.clear();
    // All earlier payments and links are replaced. A missing status becomes created, and missing
    // amounts become 0.
    for (const auto& v : json.value("payments").toArray()) {
        const QJsonObject o = v.toObject();
        FPayments.append(
            TPayment{o.value("serverId").toString(), o.value("clientId").toString(), o.value("processingId").toString(),
                o.value("payData").toString(), o.value("amount").toString().toLongLong(),
                o.value("refunded").toString().toLongLong(), o.value("status").toInt(PayStatus::Created)});
    }
    FCashLinks.clear();
    for (const auto& v : json.value("cashLinks").toArray())
        FCashLinks.append(v.toString());
    FLastNumber = json.value("lastNumber").toInt();
}

} // namespace emulator
