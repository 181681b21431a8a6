// The driver's fast-payment methods, answered by the payment processing the device's terminal is
// enrolled at (PaymentProcessing.h). They are the driver's own exchange with the processing, no
// device command, so the exchange properties stay empty.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Payments.h"

namespace emulator {

namespace {

using TOperation = std::function<TPaymentAnswer(TPaymentProcessing&)>;

// Runs the operation at the device's processing and shows its answer; the payment it worked on
// goes to result.
int RunPayment(TCommandContext& c, const TOperation& operation, TPayment* result = nullptr)
{
    TPaymentAnswer answer;
    const int code = c.OnDevice(TAccess::None, [&](TVirtualDevice& d) {
        answer = operation(d.Payments());
        return answer.Code;
    });
    TPropertyValues& v = c.Values;
    if (code == Err::NoConnection || code == Err::PortBusy)
        return code;
    v.OlvaroErrorCode = answer.Code;
    v.OlvaroErrorMessage = answer.Code == Err::Ok ? QString() : ErrorText(answer.Code);
    v.OlvaroProcessingResponse = answer.Response;
    const TPayment& payment = answer.Payment;
    if (!payment.ServerId.isEmpty()) {
        v.OlvaroPayStatus = payment.Status;
        v.OlvaroIsStatusFinal = payment.Final();
    }
    if (result)
        *result = payment;
    return code;
}

// A new payment becomes the driver's current one, its QR code's text the BarCode.
void PutNewPayment(TCommandContext& c, const TPayment& payment)
{
    TPropertyValues& v = c.Values;
    v.OlvaroServerPaymentID = payment.ServerId;
    v.OlvaroClientPaymentID = payment.ClientId;
    v.OlvaroProcessingPaymentID = payment.ProcessingId;
    v.BarCode = payment.PayData;
    c.SetBlockDataWrittenLast(false);
}

int CreatePayment(TCommandContext& c, const QString& cashLink)
{
    TPayment created;
    const qint64 amount = c.Values.Summ1;
    const int code = RunPayment(
        c, [&](TPaymentProcessing& p) { return p.CreatePayData(amount, cashLink); }, &created);
    if (code == Err::Ok)
        PutNewPayment(c, created);
    return code;
}

int DoOlvaroCreatePayData(TCommandContext& c) { return CreatePayment(c, {}); }

int DoOlvaroCreatePayDataByCode(TCommandContext& c)
{
    if (c.Values.OlvaroCashRegisterCode.trimmed().isEmpty())
        return Err::CashLinkNotFound;
    return CreatePayment(c, c.Values.OlvaroCashRegisterCode);
}

int DoOlvaroCreateCashRegisterCode(TCommandContext& c)
{
    TPayment link;
    const int code = RunPayment(
        c, [](TPaymentProcessing& p) { return p.CreateCashRegisterCode(); }, &link);
    if (code == Err::Ok)
        c.Values.OlvaroCashRegisterCode = link.PayData;
    return code;
}

int DoOlvaroGetPayStatus(TCommandContext& c)
{
    const QString id = c.Values.OlvaroClientPaymentID;
    return RunPayment(c, [&](TPaymentProcessing& p) { return p.GetPayStatus(id); });
}

int DoOlvaroCancel(TCommandContext& c)
{
    const QString id = c.Values.OlvaroClientPaymentID;
    return RunPayment(c, [&](TPaymentProcessing& p) { return p.Cancel(id); });
}

int DoOlvaroRefund(TCommandContext& c)
{
    const QString id = c.Values.OlvaroServerPaymentID;
    const qint64 amount = c.Values.Summ1;
    return RunPayment(c, [&](TPaymentProcessing& p) { return p.Refund(id, amount); });
}

} // namespace

std::span<const TCommandEntry> PaymentCommands()
{
    static const TCommandEntry entries[] = {
        {M_OlvaroCreatePayData, DoOlvaroCreatePayData, ""},
        {M_OlvaroCreatePayDataByCode, DoOlvaroCreatePayDataByCode, ""},
        {M_OlvaroCreateCashRegisterCode, DoOlvaroCreateCashRegisterCode, ""},
        {M_OlvaroGetPayStatus, DoOlvaroGetPayStatus, ""},
        {M_OlvaroCancel, DoOlvaroCancel, ""},
        {M_OlvaroRefund, DoOlvaroRefund, ""},
    };
    return entries;
}

} // namespace emulator
