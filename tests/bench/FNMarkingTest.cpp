/*
 * Tests the marking-code page. Codes are typed into a memo as text in which "<0x1D>" in any case
 * stands for the GS byte. TakeBarcode strips line breaks and turns those markers into the byte
 * before a code is checked. The normal flow is check, accept or decline, send with an open item,
 * and then close. The tests follow it through the emulator's marking buffer, the result memo and
 * the notification queue it feeds.
 */
#include "bench/pages/fiscal/fmuFNKTN2.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Receipts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TGraphicsMembers, driver::TFNMembers>(); }
} // namespace

using namespace bench;

namespace {

// The 44-character value that Code appends after AI 92. It is written as given and never read
// apart.
const QString Tail44 = QStringLiteral("Z2Fub3RoZXJzYW1wbGVjcnlwdG90YWlsdmFsdWUxMjM0");

// GTIN 04601234567893 (its check digit right) or ...94 (wrong), serial, AI 91 and 92.
QString Code(const char* gtin)
{
    // The markers are written in lower case, so the page must also recognise "<0x1d>".
    return QStringLiteral("01") + QLatin1String(gtin) + QStringLiteral("215ABCDE<0x1d>91EE06<0x1d>92") + Tail44;
}

} // namespace

class FNMarkingPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        page = AddPage<TfmFNKTN2>();
    }
    // Returns the result memo split into lines.
    QStringList Memo() const { return MemoLines(page, "memResult"); }
    void SetCode(const QString& code) { Find<QPlainTextEdit>(page, "memBarcode")->setPlainText(code); }

    TfmFNKTN2* page = nullptr;
};

// Ctrl+] carrying the GS character is shown as the "<0x1D>" marker. Pasting raw GS bytes rewrites
// them in the memo but leaves the clipboard text unchanged.
TEST_F(FNMarkingPage, TheMarkerInAnyCaseIsTheGSByteAndPastingLeavesTheClipboard)
{
    auto* memo = Find<QPlainTextEdit>(page, "memBarcode");
    memo->clear();
    QKeyEvent gs(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, QStringLiteral("\x1d"));
    QApplication::sendEvent(memo, &gs);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("<0x1D>"));

    QApplication::clipboard()->setText(QStringLiteral("91\x1d"
                                                      "92"));
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("<0x1D>91<0x1D>92"));
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("91\x1d"
                       "92"));
}

TEST_F(FNMarkingPage, EveryLineBreakIsTakenOutOfTheCode)
{
    struct Case {
        const char* name;
        QString text;
        bool hex;
        QString code;
    };
    // CR, LF, U+2028 and U+2029 are all removed. In text mode every marker becomes the 0x1D byte.
    // In hex mode the lines are simply joined with no space added, so "30 36\n1D" becomes "30
    // 361D".
    const Case cases[] = {
        {"CR LF", QStringLiteral("01<0x1D>\r\n91<0X1d>92"), false,
            QStringLiteral("01\x1d"
                           "91\x1d"
                           "92")},
        {"LF", QStringLiteral("0104601234567893\n<0x1D>92"), false,
            QStringLiteral("0104601234567893\x1d"
                           "92")},
        {"CR", QStringLiteral("0104601234567893\r92"), false, QStringLiteral("010460123456789392")},
        {"paragraph separator",
            QStringLiteral("01\u2029"
                           "92\u2028"
                           "93"),
            false, QStringLiteral("019293")},
        {"hex CR LF", QStringLiteral("30 31\r\n 1D"), true, QStringLiteral("30 31 1D")},
        {"hex LF", QStringLiteral("30 36\n1D 39 32"), true, QStringLiteral("30 361D 39 32")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TakeBarcode(c.text, c.hex), c.code) << c.name;

    // A code split over two lines of the memo, which joins them with LF.
    SetCode(QStringLiteral("0104601234567893215ABCDE<0x1d>\n91EE06<0x1d>92") + Tail44);
    Press(page, "btnFNCheckItemBarcode");
    EXPECT_EQ(Driver().BarCode,
        QStringLiteral("0104601234567893215ABCDE\x1d"
                       "91EE06\x1d"
                       "92")
            + Tail44);
}

TEST_F(FNMarkingPage, ACheckedCodeShowsItsPartsAndResultsAndIsAcceptedIntoTheBuffer)
{
    SetCode(Code("04601234567893"));
    Press(page, "btnFNCheckItemBarcode");
    const auto check = LastCall("FNCheckItemBarcode");
    ASSERT_EQ(check.ResultCode, 0);
    EXPECT_EQ(check.Property("BarCode").toString(),
        QStringLiteral("0104601234567893215ABCDE\x1d"
                       "91EE06\x1d"
                       "92")
            + Tail44);
    // The default status is sent as ItemStatus 1 with no TLV data.
    EXPECT_EQ(check.Property("ItemStatus").toInt(), 1);
    EXPECT_TRUE(check.Property("TLVDataHex").toString().isEmpty());
    const QStringList lines = Memo();
    // The memo holds 13 lines, among them the local check status and result, the recognised type,
    // the online answer code, result 15, and the server requisites.
    ASSERT_EQ(lines.size(), 13) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Статус локальной проверки    : 3"));
    EXPECT_EQ(lines[3], QStringLiteral("Результат локальной проверки : 0, КМ проверен в ФН"));
    EXPECT_EQ(lines[4],
        QStringLiteral("Распознанный тип КМ          : 4, КМ со значением кода проверки длиной 44 символа, подлежащим "
                       "проверке в ФН"));
    EXPECT_EQ(lines[5], QStringLiteral("Код ответа ФН на команду онлайн-проверки: 0, Ошибок нет"));
    EXPECT_EQ(lines[6], QStringLiteral("Результат проверки КМ        : 15"));
    EXPECT_EQ(lines[7], QStringLiteral("  \"код маркировки проверен\""));
    EXPECT_EQ(lines[12], QStringLiteral("Реквизиты ответа сервера     : 3A 08 01 00 0F"));

    // Accepting a checked code shows the saved result and puts exactly one entry into the device's
    // marking buffer.
    Press(page, "btnFNAcceptMakringCode");
    EXPECT_EQ(LastCall("FNAcceptMakringCode").ResultCode, 0);
    EXPECT_EQ(Memo().first(), QStringLiteral("Сохраненный результат проверки КМ: 15"));
    EXPECT_EQ(Emulator().Device(1)->MarkingBufferCount(), 1);
}

TEST_F(FNMarkingPage, ACodeTheServerFailsIsDeclinedAndLeavesTheBufferEmpty)
{
    // A check digit one higher than the valid code is still checked without error, but its result
    // is 5.
    SetCode(Code("04601234567894"));
    Press(page, "btnFNCheckItemBarcode");
    ASSERT_EQ(LastCall("FNCheckItemBarcode").ResultCode, 0);
    EXPECT_EQ(Memo()[6], QStringLiteral("Результат проверки КМ        : 5"));
    // Declining empties the buffer. After that nothing is pending, so a later accept fails and the
    // buffer stays empty.
    Press(page, "btnFNDeclineMarkingCode");
    EXPECT_EQ(LastCall("FNDeclineMarkingCode").ResultCode, 0);
    EXPECT_EQ(Emulator().Device(1)->MarkingBufferCount(), 0);
    // Nothing is pending any more.
    Press(page, "btnFNAcceptMakringCode");
    EXPECT_NE(LastCall("FNAcceptMakringCode").ResultCode, 0);
    EXPECT_EQ(Emulator().Device(1)->MarkingBufferCount(), 0);
}

TEST_F(FNMarkingPage, AMeasuredStatusSendsTheQuantityTagsAndAFractionalOne)
{
    // Status index 1 is sent as ItemStatus 2. The expected hex is the whole TLV block these inputs
    // produce: unit, quantity and the fractional 1/3.
    Find<QComboBox>(page, "cbItemStatus")->setCurrentIndex(1);
    Find<QComboBox>(page, "cbMeasureUnit")->setCurrentIndex(2);
    Find<QCheckBox>(page, "chkDivisionalQuantity")->setChecked(true);
    SetText(page, "edtNumerator", QStringLiteral("1"));
    SetText(page, "edtDenominator", QStringLiteral("3"));
    Press(page, "btnFNCheckItemBarcode");
    const auto check = LastCall("FNCheckItemBarcode");
    ASSERT_EQ(check.ResultCode, 0);
    EXPECT_EQ(check.Property("ItemStatus").toInt(), 2);
    EXPECT_EQ(check.Property("TLVDataHex").toString(),
        QStringLiteral("3C 08 01 00 0B FF 03 02 00 00 01 0B 05 0A 00 0D 05 01 00 01 0E 05 01 00 03"));

    // A quantity that is not a number stops before the check.
    Find<QCheckBox>(page, "chkDivisionalQuantity")->setChecked(false);
    SetText(page, "edtQuantity", QStringLiteral("x"));
    Emulator().ClearCallLog();
    Press(page, "btnFNCheckItemBarcode");
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNCheckItemBarcode"));
}

TEST_F(FNMarkingPage, ASentCodeGoesWithTheItemAndItsTypeIsNamed)
{
    // The separate-code box starts disabled.
    EXPECT_FALSE(Find<QCheckBox>(page, "chkSeparateKT")->isEnabled());
    // Without an item the send fails and the memo stays empty.
    Press(page, "btnFNSendItemBarcode");
    EXPECT_NE(LastCall("FNSendItemBarcode").ResultCode, 0);
    // A memo with no text still splits into one empty line.
    EXPECT_EQ(Memo(), QStringList{QString()});

    Driver().CheckType = 1;
    Driver().Quantity = 1;
    Driver().Price = 10000;
    Driver().Tax1 = 1;
    ASSERT_EQ(Driver().FNOperation(), 0);
    SetCode(Code("04601234567893"));
    // The storage takes a code only once it is checked and accepted.
    Press(page, "btnFNSendItemBarcode");
    EXPECT_NE(LastCall("FNSendItemBarcode").ResultCode, 0);
    Press(page, "btnFNCheckItemBarcode");
    Press(page, "btnFNAcceptMakringCode");
    // Only the check, accept, send order gives a send that succeeds.
    Press(page, "btnFNSendItemBarcode");
    ASSERT_EQ(LastCall("FNSendItemBarcode").ResultCode, 0);
    EXPECT_EQ(Memo().first(), QStringLiteral("Распознанный тип КТ: Код GS1 Data Matrix: КМ-44"));
    EXPECT_EQ(Memo().size(), 6);
    Driver().Summ1 = 10000;
    ASSERT_EQ(Driver().FNCloseCheckEx(), 0);
    // The item's last tag is 2000, whose bytes begin with the code's text "01046".
    EXPECT_TRUE(LastDocumentItems().value(0).last().startsWith("2000:30 31 30 34 36"));
    // A code sent inside the item makes the receipt one the storage notifies about.
    ASSERT_EQ(Driver().FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(Driver().NotificationCount), 1);
}

TEST_F(FNMarkingPage, AReadNotificationIsConfirmedWithTheFilledEdits)
{
    auto& kkt = Driver();
    kkt.CheckType = 1;
    kkt.Quantity = 1;
    kkt.Price = 10000;
    kkt.Tax1 = 1;
    ASSERT_EQ(kkt.FNOperation(), 0);
    // A 1162 tag sent inside the item makes the closed receipt produce a notification.
    kkt.TagNumber = 1162;
    kkt.TagType = 9;
    kkt.TagValueBin = QStringLiteral("code");
    ASSERT_EQ(kkt.FNSendTagOperation(), 0);
    kkt.Summ1 = 10000;
    ASSERT_EQ(kkt.FNCloseCheckEx(), 0);

    // The work status shows no code under check and one notification waiting in the queue.
    Press(page, "btnFNGetMarkingCodeWorkStatus");
    EXPECT_EQ(Memo().first(), QStringLiteral("Состояние проверки КМ               : 1, нет КМ на проверке"));
    EXPECT_EQ(Memo().last(), QStringLiteral("Количество уведомлений в очереди: 1"));

    // A text that is not a number stops before the driver.
    SetText(page, "edtCheckSum", QStringLiteral("x"));
    Emulator().ClearCallLog();
    Press(page, "btnFNConfirmNotificationRead");
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNConfirmNotificationRead"));

    Press(page, "btnFNBeginReadNotifications");
    ASSERT_EQ(LastCall("FNBeginReadNotifications").ResultCode, 0);
    // Reading a notification fills the edits and replaces the "x". The confirmation that follows
    // succeeds and leaves nothing pending on the device.
    Press(page, "btnReadNotification");
    EXPECT_NE(Find(page, "edtCheckSum")->text(), QStringLiteral("x"));
    Press(page, "btnFNConfirmNotificationRead");
    EXPECT_EQ(LastCall("FNConfirmNotificationRead").ResultCode, 0);
    EXPECT_TRUE(Emulator().Device(1)->Notifications().Pending().isEmpty());
}
