#pragma once
// The fast-payment processing the virtual KKT's terminal is enrolled at. Nobody scans the QR
// codes it issues, so it plays the payer too: each status request moves a payment one step on,
// from "created" through "in progress" to "paid". A payment not yet paid can be cancelled; a
// paid one is refunded in parts or whole. Kept with the device, so a payment outlives the
// program and can be refunded later.
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace emulator {

// The processing's payment statuses.
namespace PayStatus {
constexpr int Created = 2;
constexpr int InProgress = 3;
constexpr int Paid = 4;
constexpr int Cancelled = 6;
constexpr int PartlyRefunded = 7;
constexpr int Refunded = 8;
} // namespace PayStatus

struct TPayment {
    QString ServerId;
    QString ClientId;
    QString ProcessingId;
    QString PayData; // the QR code's text: the payment link, or the cash link it was made by
    qint64 Amount = 0; // ten-thousandths
    qint64 RefundedAmount = 0;
    int Status = PayStatus::Created;

    bool Final() const;
    bool operator==(const TPayment&) const = default;
};

// What an operation answered: a result code (0, or one of the payment codes of DeviceErrors.h),
// the payment it worked on and the processing's own answer text.
struct TPaymentAnswer {
    int Code = 0;
    TPayment Payment;
    QString Response;
};

class TPaymentProcessing {
public:
    // A payment by a new dynamic QR code, or by a cash link this processing issued.
    TPaymentAnswer CreatePayData(qint64 amount, const QString& cashLink = {});
    // A new static cash link of the terminal, in Payment.PayData.
    TPaymentAnswer CreateCashRegisterCode();
    TPaymentAnswer GetPayStatus(const QString& clientId);
    TPaymentAnswer Cancel(const QString& clientId);
    TPaymentAnswer Refund(const QString& serverId, qint64 amount);

    QJsonObject ToJson() const;
    void FromJson(const QJsonObject& json);
    bool operator==(const TPaymentProcessing&) const = default;

private:
    TPayment* ByClientId(const QString& id);
    TPayment* ByServerId(const QString& id);
    static TPaymentAnswer Answer(int code, const TPayment& payment = {});

    QVector<TPayment> FPayments;
    QStringList FCashLinks;
    int FLastNumber = 0;
};

} // namespace emulator
