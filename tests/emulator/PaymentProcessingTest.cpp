/*
 * Drives the emulated device's payment-processing commands through the driver. A payment is
 * created, read and refunded in two parts across device restarts, and then requests the processing
 * refuses are checked for their error codes. After each Restart() the test writes the payment
 * identifiers back into the driver's fields before it uses the payment again.
 */
#include "emulator/model/DeviceErrors.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/Payments.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

using PaymentProcessingTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TPaymentsMembers,
    driver::TReceiptsMembers, driver::TResultMembers>;

using namespace emulator;

TEST_F(PaymentProcessingTest, PaymentOutlivesTheProgramAndIsRefundedLater)
{
    kkt->Summ1 = 25 * Rub;
    ASSERT_EQ(kkt->OlvaroCreatePayData(), 0);
    EXPECT_EQ(kkt->OlvaroPayStatus, PayStatus::Created);
    EXPECT_FALSE(kkt->OlvaroIsStatusFinal);
    EXPECT_TRUE(QString(kkt->ECRInput).startsWith(QStringLiteral("EA ")))
        << "the device keeps the payments: its own command reaches it";
    const QString serverId = kkt->OlvaroServerPaymentID;
    const QString clientId = kkt->OlvaroClientPaymentID;
    ASSERT_EQ(kkt->OlvaroGetPayStatus(), 0);
    Restart();

    kkt->OlvaroServerPaymentID = serverId;
    kkt->Summ1 = 5 * Rub;
    // With only the server identifier set again, the refund is refused. Once the client identifier
    // is back and the status is read, the payment is Paid, and a 5 Rub refund leaves it partly
    // refunded.
    EXPECT_EQ(kkt->OlvaroRefund(), Err::PaymentWrongStatus) << "not paid yet";
    kkt->OlvaroClientPaymentID = clientId;
    ASSERT_EQ(kkt->OlvaroGetPayStatus(), 0);
    EXPECT_EQ(kkt->OlvaroPayStatus, PayStatus::Paid);
    ASSERT_EQ(kkt->OlvaroRefund(), 0);
    EXPECT_EQ(kkt->OlvaroPayStatus, PayStatus::PartlyRefunded);
    EXPECT_TRUE(QString(kkt->OlvaroProcessingResponse).contains("\"status\":7"));
    Restart();

    kkt->OlvaroServerPaymentID = serverId;
    // Of 25 Rub paid and 5 refunded, 20 remain. Asking 100 more than that gives RefundAboveRest in
    // the return value, the error code and the message. Exactly 20 then ends the payment as
    // refunded, with the error code back at 0.
    kkt->Summ1 = 20 * Rub + 100;
    EXPECT_EQ(kkt->OlvaroRefund(), Err::RefundAboveRest);
    EXPECT_EQ(kkt->OlvaroErrorCode, Err::RefundAboveRest);
    EXPECT_EQ(QString(kkt->OlvaroErrorMessage), ErrorText(Err::RefundAboveRest));
    kkt->Summ1 = 20 * Rub;
    ASSERT_EQ(kkt->OlvaroRefund(), 0);
    EXPECT_EQ(kkt->OlvaroPayStatus, PayStatus::Refunded);
    EXPECT_TRUE(kkt->OlvaroIsStatusFinal);
    EXPECT_EQ(kkt->OlvaroErrorCode, 0);
}

TEST_F(PaymentProcessingTest, PaymentRequestsTheProcessingRefuses)
{
    struct {
        qint64 amount;
        const char* clientId;
        int createCode;
        int statusCode;
    } cases[] = {
        {0, "", Err::PaymentBadAmount, Err::PaymentNotFound},
        {-Rub, "0000000000000099", Err::PaymentBadAmount, Err::PaymentNotFound},
    };
    // Neither a zero nor a negative amount can be created, and an empty or unknown client
    // identifier is not found either by a status read or by a cancel.
    for (const auto& c : cases) {
        kkt->Summ1 = c.amount;
        EXPECT_EQ(kkt->OlvaroCreatePayData(), c.createCode) << c.amount;
        kkt->OlvaroClientPaymentID = QString::fromLatin1(c.clientId);
        EXPECT_EQ(kkt->OlvaroGetPayStatus(), c.statusCode) << c.clientId;
        EXPECT_EQ(kkt->OlvaroCancel(), c.statusCode) << c.clientId;
    }
    kkt->OlvaroCashRegisterCode = QString();
    kkt->Summ1 = Rub;
    EXPECT_EQ(kkt->OlvaroCreatePayDataByCode(), Err::CashLinkNotFound);
    kkt->ComNumber = 99;
    EXPECT_EQ(kkt->OlvaroCreateCashRegisterCode(), Err::NoConnection)
        << "the processing knows the terminal by its device";
}
