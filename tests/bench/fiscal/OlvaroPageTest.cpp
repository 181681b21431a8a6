/*
 * Tests the Olvaro payment page on an emulated device: the status and centring helpers, then the
 * payment flow from pay data through status checks, cancel and partial refunds. Further tests
 * cover the cash-register link, its storage with the driver's parameters, and printing of the QR
 * code. After each press the tests check the driver's ResultCode, the emulator's call log, and the
 * memo lines that follow the last heading the button wrote. The drawn QR picture is decoded on its
 * own, so the image is checked as well as the page's string.
 */
#include "bench/pages/fiscal/fmuOlvaro.h"
#include "emulator/model/DeviceErrors.h"
#include "tests/bench/fiscal/FNPageFixture.h"
#include "tests/fixtures/BarcodeDecoder.h"
#include "tests/fixtures/OwnedZelvik.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Payments.h"
#include "driver/members/Printing.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace bench;
namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TStatusMembers, driver::TPrintingMembers,
        driver::TGraphicsMembers, driver::TPaymentsMembers>();
}
} // namespace

// Centring 25 characters on 48 puts (48 - 25) / 2 = 11 spaces before the text and none after. 576
// / 12 gives 48 characters per line. Unknown status codes, at both ends of the range, give
// "Неизвестный".
TEST(OlvaroTexts, StatusTextsAndCentring)
{
    const struct {
        int status;
        const char* text;
    } statuses[] = {
        {1, "новый"},
        {4, "успешно выполнен"},
        {6, "отменен"},
        {8, "возвращен полностью"},
        {9, "в процессе возврата"},
        {0, "Неизвестный"},
        {10, "Неизвестный"},
    };
    for (const auto& s : statuses)
        EXPECT_EQ(StatusCodeToStr(s.status), QString::fromUtf8(s.text)) << s.status;
    const QString amount = QStringLiteral("Сумма к оплате: 10.50руб.");
    ASSERT_EQ(amount.length(), 25);
    EXPECT_EQ(GetCenterAlignedString(amount, 48), QString(11, ' ') + amount);
    EXPECT_EQ(GetCenterAlignedString(amount, 25), amount);
    EXPECT_EQ(GetCenterAlignedString(amount, 20), amount) << "a text wider than the line stays as it is";
    EXPECT_EQ(CharsPerLine(576, 12), 48);
    EXPECT_EQ(CharsPerLine(576, 0), 40) << "no character width: the page's own fallback, no division by zero";
}

class OlvaroPage : public FNPageTest<TfmOlvaro> {
protected:
    QStringList Lines() const { return Find<QPlainTextEdit>("memResult")->toPlainText().split('\n'); }
    QString Edit(const char* name) const { return Find(name)->text(); }
    void SetEdit(const char* name, const QString& text) { Find(name)->setText(text); }
    // What an independent decoder reads in the page's QR picture.
    QString ShownCode() const
    {
        // Renders the widget to an image and reads it with ZXing as a QR code.
        return QString::fromUtf8(DecodeBarcode(Find<QWidget>("pbQr")->grab().toImage(), ZXing::BarcodeFormat::QRCode));
    }
    // The memo's lines from the one that says what the button did.
    QStringList LinesFrom(const QString& heading) const
    {
        const QStringList lines = Lines();
        // Starts at the last copy of the heading, so an earlier press of the same button does not
        // count.
        return lines.mid(lines.lastIndexOf(heading));
    }
};

TEST_F(OlvaroPage, PaymentIsPaidAfterTheStatusChecksAndRefundedInParts)
{
    Press("btnCreatePayData");
    const QString serverId = Edit("edtServerPaymentID");
    EXPECT_FALSE(serverId.isEmpty());
    EXPECT_FALSE(Edit("edtClientPaymentID").isEmpty());
    const QString payData = Driver().BarCode;
    // The default 10.50 appears as sum=1050, in kopecks. The page's code, the driver's BarCode and
    // the drawn picture all match.
    EXPECT_TRUE(payData.contains(QStringLiteral("sum=1050"))) << payData.toStdString();
    EXPECT_EQ(page->QRCode(), payData);
    EXPECT_EQ(ShownCode(), payData);
    QStringList lines = LinesFrom("CREATE PAY DATA");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Processing response: {")) << lines[1].toStdString();

    // The emulator reports the payment as processing on the first check and as paid on the second.
    Press("btnCheckStatus");
    EXPECT_EQ(LinesFrom("STATUS").mid(1, 2),
        (QStringList{"Pay status:3 [в процессе выполнения в процессинге]", "Is status final: False"}));
    Press("btnCheckStatus");
    EXPECT_EQ(LinesFrom("STATUS").mid(1, 2), (QStringList{"Pay status:4 [успешно выполнен]", "Is status final: True"}));

    // A paid payment cannot be cancelled. The refused step writes only its heading.
    Press("btnCancel");
    EXPECT_EQ(Driver().ResultCode, emulator::Err::PaymentWrongStatus) << "a paid payment is refunded, not cancelled";
    EXPECT_EQ(Lines().last(), QStringLiteral("CANCEL")) << "a refused step adds nothing after its heading";

    // 4.50 of 10.50 refunded leaves 6.00, with status 7. 6,01, written with a comma, still reaches
    // the driver, which refuses it as above the rest. 6.00 then completes the refund, with status
    // 8.
    SetEdit("edtSum", "4.50");
    Press("btnRefund");
    EXPECT_EQ(LinesFrom("REFUND").mid(1, 1), QStringList{"Pay status:7 [частично возвращен]"});
    SetEdit("edtSum", "6,01");
    Press("btnRefund");
    EXPECT_EQ(Driver().ResultCode, emulator::Err::RefundAboveRest);
    SetEdit("edtSum", "6.00");
    Press("btnRefund");
    lines = LinesFrom("REFUND");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("Pay status:8 [возвращен полностью]"));
    EXPECT_TRUE(lines[2].startsWith("Processing response: ")) << lines[2].toStdString();
}

TEST_F(OlvaroPage, UnpaidPaymentIsCancelledAndCannotBeRefunded)
{
    // An unpaid payment cancels to status 6, and a refund of it is refused afterwards. The
    // response line is matched by the exact prefix the page writes.
    Press("btnCreatePayData");
    Press("btnCancel");
    QStringList lines = LinesFrom("CANCEL");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("Pay status:6 [отменен]"));
    EXPECT_TRUE(lines[2].startsWith("Processing respnose: ")) << lines[2].toStdString();
    Press("btnRefund");
    EXPECT_EQ(Driver().ResultCode, emulator::Err::PaymentWrongStatus);
    Press("btnCheckStatus");
    EXPECT_EQ(LinesFrom("STATUS")[1], QStringLiteral("Pay status:6 [отменен]")) << "a cancelled payment stays so";
}

TEST_F(OlvaroPage, CashLinkIsShownAndPaidBy)
{
    QWidget* box = Find<QWidget>("pbQr");
    const QImage blank = box->grab().toImage();
    // With no link yet, showing it leaves the picture and the page's code empty.
    Press("btnShowLink");
    EXPECT_TRUE(page->QRCode().isEmpty());
    EXPECT_EQ(box->grab().toImage(), blank) << "an empty link draws nothing";

    Press("btnCreateCashRegisterCode");
    const QString link = Edit("edtCashRegisterCode");
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(ShownCode(), link);
    EXPECT_TRUE(Lines().last().startsWith("Processing response: "));

    // New pay data replaces the picture, and showing the link draws it again. With the edit
    // cleared, Show keeps the last link and its picture.
    Press("btnCreatePayData");
    ASSERT_NE(ShownCode(), link);
    Press("btnShowLink");
    EXPECT_EQ(ShownCode(), link);
    const QImage linkPicture = box->grab().toImage();
    SetEdit("edtCashRegisterCode", QString());
    Press("btnShowLink");
    EXPECT_EQ(page->QRCode(), link);
    EXPECT_EQ(box->grab().toImage(), linkPicture);

    SetEdit("edtCashRegisterCode", link);
    // Paying by link fills the server payment ID from the driver. A link changed by one character
    // fails with CashLinkNotFound and clears the ID.
    Press("btnCreatePayDataByLink");
    EXPECT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(Edit("edtServerPaymentID"), QString(Driver().OlvaroServerPaymentID));
    EXPECT_FALSE(Edit("edtServerPaymentID").isEmpty());
    EXPECT_EQ(LinesFrom("CREATE PAY DATA BY CODE").size(), 2);

    SetEdit("edtCashRegisterCode", link + "X");
    Press("btnCreatePayDataByLink");
    EXPECT_EQ(Driver().ResultCode, emulator::Err::CashLinkNotFound) << "only a link the processing issued pays";
    EXPECT_TRUE(Edit("edtServerPaymentID").isEmpty());
}

TEST_F(OlvaroPage, CashLinkEditFollowsTheDriverAndIsNotKept)
{
    Driver().OlvaroCashRegisterCode = QStringLiteral("https://qr.virtual.invalid/ABC");
    // UpdatePage copies the driver's link into the edit, and UpdateObject writes the edit back.
    page->UpdatePage();
    EXPECT_EQ(Edit("edtCashRegisterCode"), QStringLiteral("https://qr.virtual.invalid/ABC"));
    SetEdit("edtCashRegisterCode", "https://qr.virtual.invalid/DEF");
    page->UpdateObject();
    EXPECT_EQ(QString(Driver().OlvaroCashRegisterCode), QStringLiteral("https://qr.virtual.invalid/DEF"));
    EXPECT_EQ(Find("edtCashRegisterCode")->property("Tag").toInt(), 1000);
}

TEST_F(OlvaroPage, ANewCashLinkIsKeptWithTheDriversParameters)
{
    Press("btnCreateCashRegisterCode");
    const QString link = Edit("edtCashRegisterCode");
    ASSERT_FALSE(link.isEmpty());
    EXPECT_EQ(Driver().ResultCode, 0) << QString(Driver().ResultCodeDescription).toStdString();
    // A separately loaded driver reads the saved parameters. Finding the new link there shows that
    // creating it also stored it.
    TOwnedZelvik<driver::TSettingsMembers, driver::TPaymentsMembers> restarted;
    ASSERT_EQ(restarted.LoadParams(), 0);
    EXPECT_EQ(QString(restarted.OlvaroCashRegisterCode), link);
}

TEST_F(OlvaroPage, AFailedCreateLeavesNoEarlierCodeToPrint)
{
    Press("btnCreatePayData");
    ASSERT_FALSE(page->QRCode().isEmpty());
    Press("btnCancel");
    // After the cancel, a create with -5 fails and clears the old code, so printing makes no
    // device call.
    SetEdit("edtSum", "-5");
    Press("btnCreatePayData");
    EXPECT_NE(Driver().ResultCode, 0);
    EXPECT_TRUE(page->QRCode().isEmpty()) << "the cancelled payment's code is gone";
    Emulator().ClearCallLog();
    Press("btnPrintQR");
    EXPECT_TRUE(Emulator().CalledMethods().isEmpty()) << "nothing to print";
}

TEST_F(OlvaroPage, BadAmountStopsBeforeTheDriver)
{
    // The malformed amount is refused by the page with a message naming Summ1, before any device
    // call.
    SetEdit("edtSum", "10.5x");
    Emulator().ClearCallLog();
    Press("btnCreatePayData");
    EXPECT_TRUE(Emulator().CalledMethods().isEmpty());
    ASSERT_FALSE(dialogs.MessageTexts().isEmpty());
    EXPECT_TRUE(dialogs.MessageTexts().last().contains("Summ1")) << dialogs.MessageTexts().last().toStdString();
}

TEST_F(OlvaroPage, QRCodeIsPrintedWithTheAmountCentred)
{
    Emulator().ClearCallLog();
    Press("btnPrintQR");
    EXPECT_TRUE(Emulator().CalledMethods().isEmpty()) << "no code drawn yet: nothing to print";

    Press("btnCreatePayData");
    const QString payData = page->QRCode();
    // Set before printing to show that printing puts BarCode back as it was.
    Driver().BarCode = QStringLiteral("kept");
    Emulator().ClearCallLog();
    Press("btnPrintQR");
    // Order: the barcode, a blank line, the font metrics, then the centred amount. Each print is
    // followed by a wait, and the sequence ends with a feed of 14 lines.
    EXPECT_EQ(Emulator().CalledMethods(),
        (QStringList{"LoadAndPrint2DBarcode", "WaitForPrinting", "PrintString", "WaitForPrinting", "GetFontMetrics",
            "PrintString", "WaitForPrinting", "FeedDocument"}));
    const QVector<emulator::TCallRecord> calls = Emulator().CallLog();
    EXPECT_EQ(calls[0].Property("BarCode").toString(), payData);
    EXPECT_EQ(calls[0].Property("BarcodeType").toInt(), 3);
    EXPECT_EQ(calls[0].Property("BarcodeParameter3").toInt(), 7);
    EXPECT_EQ(calls[0].Property("BarcodeParameter5").toInt(), 1);
    EXPECT_EQ(calls[2].Property("StringForPrinting").toString(), QStringLiteral(" "));
    ASSERT_EQ(Driver().FontType, 1);
    ASSERT_EQ(Driver().GetFontMetrics(), 0);
    // The expected width is PrintWidth / CharWidth for font 1, the same division CharsPerLine
    // makes.
    const int width = Driver().PrintWidth / Driver().CharWidth;
    EXPECT_EQ(calls[5].Property("StringForPrinting").toString(),
        GetCenterAlignedString(QStringLiteral("Сумма к оплате: 10.50руб."), width));
    EXPECT_EQ(calls[7].Property("StringQuantity").toInt(), 14);
    EXPECT_EQ(QString(Driver().BarCode), QStringLiteral("kept"));

    // With the metrics call failing, the amount is centred on 40 characters. The failing second
    // PrintString is the sixth and last call, with no wait or feed after it.
    Emulator().ScriptResults("GetFontMetrics", QVector<int>{0x37});
    Emulator().ScriptResults("PrintString", QVector<int>{0, 0x50});
    Emulator().ClearCallLog();
    Press("btnPrintQR");
    const QVector<emulator::TCallRecord> failed = Emulator().CallLog();
    ASSERT_EQ(failed.size(), 6) << "the failed amount line ends the printing";
    EXPECT_EQ(failed[5].Property("StringForPrinting").toString(),
        GetCenterAlignedString(QStringLiteral("Сумма к оплате: 10.50руб."), 40));
    EXPECT_EQ(QString(Driver().BarCode), QStringLiteral("kept")) << "restored after a failed step too";
}
