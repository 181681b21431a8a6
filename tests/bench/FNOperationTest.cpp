/*
 * Drives the FN operation page on the virtual cash register and checks what each button produced:
 * the driver call and its properties through LastCall, the result memo, the message dialogs, or
 * the tags of the stored receipt read back with LastDocumentTags and LastDocumentItems. The
 * fixture shows the operation page in the shared page list, so a page added later, such as the
 * agent page, can be found there when the operation page needs agent tags. Expected tag texts are
 * built as "tag:HEX" with strings in CP866, and container items are unpacked into their members
 * before comparison. Within a test the steps keep the receipt's order: open, add items, then
 * subtotal or close.
 */
#include "bench/frame/fmuExpayments.h"
#include "bench/pages/fiscal/fmuFNAgent.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Used only for AmountToStr, so the expected memo amounts are formatted the same way the page
// formats them.
auto& Driver() { return driver::DriverWith<>(); }
} // namespace

using namespace bench;

namespace {

// Driver amount units per ruble as these tests count them: a price typed as 10.5 reaches
// FNOperation as 105000, and 15 typed for a cash income arrives as 15 * Rub = 150000.
constexpr qint64 Rub = 10000;

QString Hex(const QString& text) { return StrToHex(EncodeCP866(text)); }
// Expected text of a string tag as the stored document returns it: Member(1030, "Товар") is
// "1030:" followed by the CP866 bytes of the name in hex.
QString Member(int tag, const QString& text) { return QStringLiteral("%1:%2").arg(tag).arg(Hex(text)); }

// The members of an "tag:HEX" container item of that tag.
QStringList Inner(const QString& item, int tag)
{
    const QString prefix = QStringLiteral("%1:").arg(tag);
    // A mismatch yields a one-element list naming the expected tag and carrying the whole item, so
    // the comparison fails and shows what was there instead.
    if (!item.startsWith(prefix))
        return {QStringLiteral("not %1: ").arg(tag) + item};
    // Strips the "tag:" prefix, turns the hex back into bytes and splits them into the container's
    // members, each as "tag:HEX".
    return STLVMembers(HexToStr(item.mid(prefix.size())));
}

} // namespace

class FNOperationPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        // AddPage puts the page into the page list the base SetUp prepared, and shows it.
        operation = AddPage<TfmFNOperation>();
    }
    // The page writes its results here: change, document number and fiscal sign after a close, or
    // the subtotal.
    QString Memo() const { return Find<QPlainTextEdit>(operation, "memResult")->toPlainText(); }

    TfmFNOperation* operation = nullptr;
};

TEST_F(FNOperationPage, AReceiptOfTwoItemsWithAgentDataKeepsEveryTagInOrder)
{
    auto* agent = AddPage<TfmFNAgent>();
    // With every use box cleared, the agent container 1223 holds only the two 1075 phones and the
    // 1016 INN, and the supplier container 1224 only the 1225 name.
    Find<QCheckBox>(agent, "chkAgent2")->setChecked(true);
    Find<QCheckBox>(agent, "chkAgent6")->setChecked(true);
    for (const char* use : {"chkUse1044", "chkUse1073", "chkUse1074", "chkUse1026", "chkUse1005", "chkUse1171"})
        Find<QCheckBox>(agent, use)->setChecked(false);
    // Comma-separated phones become separate 1075 members, in the order typed.
    SetText(agent, "edt1075", QStringLiteral("+79001112233, +79004445566"));
    SetText(agent, "edt1016", QStringLiteral("7707083893"));
    SetText(agent, "edt1225", QStringLiteral("ООО Поставщик"));
    SetText(agent, "edtSupplierINN", QStringLiteral("500100732259"));

    Press(operation, "btnOpenCheck");
    // Adds the first item with the page's defaults; the agent button below adds the second and
    // then sends its agent tags.
    Press(operation, "btnFNOperation");
    SetText(operation, "edtName", QStringLiteral("Услуга агента"));
    SetText(operation, "edtPrice", QStringLiteral("10,5"));
    Find<QComboBox>(operation, "cbPaymentItemSign")->setCurrentIndex(3);
    Press(operation, "btnFNOperationAgent");
    SetText(operation, "edtSumm1", QStringLiteral("100"));
    SetText(operation, "edtSumm2", QStringLiteral("10.5"));
    Press(operation, "btnFNCloseCheckEx");
    // Asserted, since after a failed close LastDocument would be an earlier document and every
    // check below would read the wrong tags.
    ASSERT_EQ(LastCall("FNCloseCheckEx").ResultCode, 0);

    const auto document = LastDocument();
    EXPECT_EQ(document.Type, emulator::FNDoc::Receipt);
    EXPECT_EQ(Memo(),
        QStringLiteral("Сдача: %1\n№ ФД : %2\nФП   : %3")
            .arg(Driver().AmountToStr(0))
            .arg(document.Number)
            .arg(document.FiscalSign));
    const auto items = LastDocumentItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0],
        (QStringList{Member(1030, "Товар"), "1079:10 27", "1023:00 01", "2108:00", "1199:01", "1043:10 27", "1214:01",
            "1212:01"}));
    const QStringList second = items[1];
    // Name and price open the second item, 1212 stands at position 7 and the four agent tags
    // follow it.
    ASSERT_EQ(second.size(), 12);
    EXPECT_EQ(second.mid(0, 2), (QStringList{Member(1030, "Услуга агента"), "1079:1A 04"}));
    // Index 3 of the item-sign list goes out as value 4 in tag 1212.
    EXPECT_EQ(second[7], "1212:04");
    EXPECT_EQ(second[8], "1222:44");
    EXPECT_EQ(Inner(second[9], 1223),
        (QStringList{Member(1075, "+79001112233"), Member(1075, "+79004445566"), Member(1016, "7707083893")}));
    EXPECT_EQ(second[10], Member(1226, "500100732259"));
    EXPECT_EQ(Inner(second[11], 1224), QStringList{Member(1225, "ООО Поставщик")});
    // The payments follow the items: cash 100, cashless 10,50 in kopecks; then the tax system and
    // the VAT of 20 % the items include.
    const QStringList tags = LastDocumentTags();
    // mid(2) skips the two item containers that open the list read back, leaving the receipt-level
    // tags in stored order.
    EXPECT_EQ(tags.mid(2),
        (QStringList{"1031:10 27", "1081:1A 04", "1215:00", "1216:00", "1217:00", "1055:01", "1102:32 07"}));
}

// The agent page is found by the tags it holds, and made for the asking when its tab was never shown.
TEST_F(FNOperationPage, TheAgentItemMakesTheAgentPageNotMadeYet)
{
    TfmFNAgent* agent = nullptr;
    // InsertLater registers only a factory for the agent page's class, so no agent page exists
    // until the operation page looks one up; the lambda records the page it makes.
    pages.InsertLater(&TfmFNAgent::staticMetaObject, [&]() -> TPage* {
        agent = AddPage<TfmFNAgent>();
        return agent;
    });
    Press(operation, "btnOpenCheck");
    SetText(operation, "edtName", QStringLiteral("Услуга агента"));
    // The agent button adds the item itself, with no FNOperation press before it, and then needs
    // the agent page for its tags.
    Press(operation, "btnFNOperationAgent");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(LastCall("FNSendTagOperation").Property("TagNumber").toInt(), 1226)
        << "the supplier's INN ends the agent tags";
}

TEST_F(FNOperationPage, ItemAttributesFollowTheListsAndTheReceiptType)
{
    auto* itemSign = Find<QComboBox>(operation, "cbPaymentItemSign");
    auto* status = Find<QComboBox>(operation, "cbProductAssignedStatus");
    // Selecting by item data rather than index keeps the case independent of the list's order;
    // item sign 30 enables the status list.
    itemSign->setCurrentIndex(itemSign->findData(30));
    ASSERT_TRUE(status->isEnabled());
    status->setCurrentIndex(status->findData(255));
    Find<QComboBox>(operation, "cbCheckType")->setCurrentIndex(3); // "Возврат расхода"
    Find<QComboBox>(operation, "cbTax1")->setCurrentIndex(9);
    Find<QComboBox>(operation, "cbDepartment")->setCurrentIndex(16);
    Find<QComboBox>(operation, "cbMeasureUnit")->setCurrentIndex(2);
    Press(operation, "btnOpenCheck");
    EXPECT_EQ(LastCall("OpenCheck").Property("CheckType").toInt(), 3);
    Press(operation, "btnFNOperation");
    auto call = LastCall("FNOperation");
    EXPECT_EQ(call.ResultCode, 0);
    // The receipt opened as type 3, yet the item's call carries 4, so the item's CheckType follows
    // from the receipt type and is not a copy of it.
    EXPECT_EQ(call.Property("CheckType").toInt(), 4);
    EXPECT_EQ(call.Property("PaymentItemSign").toInt(), 30);
    EXPECT_EQ(call.Property("ProductAssignedStatus").toInt(), 255);
    // Lists map differently: the tax list sends index + 1 (9 gives 10), the department list its
    // index as is, and the measure-unit list its own value (index 2 gives 11).
    EXPECT_EQ(call.Property("Tax1").toInt(), 10);
    EXPECT_EQ(call.Property("Department").toInt(), 16);
    EXPECT_EQ(call.Property("MeasureUnit").toInt(), 11);
    EXPECT_EQ(call.Property("PaymentTypeSign").toInt(), 1);

    itemSign->setCurrentIndex(0);
    // Going back to the first item sign disables the status list, and the next item then sends
    // status 0 although the list still shows 255.
    EXPECT_FALSE(status->isEnabled());
    Press(operation, "btnFNOperation");
    EXPECT_EQ(LastCall("FNOperation").Property("ProductAssignedStatus").toInt(), 0);
}

TEST_F(FNOperationPage, AFractionalQuantityIsReadInTheUserLocale)
{
    // Saved to be restored, since QLocale::setDefault changes parsing for every later default
    // QLocale in the process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    SetText(operation, "edtQuantity", QStringLiteral("1,5"));
    // The price still takes a dot under the Russian locale: 10.5 becomes 105000, that is 10.5 *
    // Rub.
    SetText(operation, "edtPrice", QStringLiteral("10.5"));
    Press(operation, "btnFNOperation");
    // Restored right after the press that needed it, so the rest of this test and later tests
    // parse in the saved locale.
    QLocale::setDefault(saved);
    const auto call = LastCall("FNOperation");
    EXPECT_EQ(call.Property("Quantity").toDouble(), 1.5);
    EXPECT_EQ(call.Property("Price").toLongLong(), 105000);

    // Fractional quantity: the quantity edit gives way to numerator and denominator.
    auto* divisional = Find<QCheckBox>(operation, "chkDivisionalQuantity");
    // click() fires the box's clicked signal, which setChecked does not emit; the edits switch
    // after it.
    divisional->click();
    EXPECT_FALSE(Find(operation, "edtQuantity")->isEnabled());
    EXPECT_TRUE(Find(operation, "edtNumerator")->isEnabled());
    // The text in the disabled quantity edit is ignored; the second item goes out as numerator 1
    // over denominator 3.
    SetText(operation, "edtQuantity", QStringLiteral("1"));
    SetText(operation, "edtNumerator", QStringLiteral("1"));
    SetText(operation, "edtDenominator", QStringLiteral("3"));
    Press(operation, "btnFNOperation");
    SetText(operation, "edtSumm1", QStringLiteral("200"));
    Press(operation, "btnFNCloseCheckEx");
    ASSERT_EQ(LastCall("FNCloseCheckEx").ResultCode, 0);
    const auto items = LastDocumentItems();
    ASSERT_EQ(items.size(), 2);
    // Position 2 of the first item is its quantity tag 1023; the fractional second item ends with
    // 1291 instead.
    EXPECT_EQ(items[0][2], "1023:01 0F");
    EXPECT_EQ(items[1].last(), "1291:" + QStringLiteral("0D 05 01 00 01 0E 05 01 00 03"));
}

TEST_F(FNOperationPage, AnAmountPastTheLimitOrAQuantityNotAboveZeroStopsBeforeTheItem)
{
    // Each case puts one edit out of range and names the field the message must cite: the property
    // name for amounts, the Russian label for the quantity.
    const struct {
        const char* edit;
        const char* text;
        const char* field;
    } cases[] = {
        {"edtPrice", "10995116277.01", "Price"},
        {"edtSumm1Position", "99999999999", "Summ1"},
        {"edtTaxValue", "1e30", "TaxValue"},
        {"edtQuantity", "0", "Количество"},
        {"edtQuantity", "-1", "Количество"},
    };
    for (const auto& c : cases) {
        // The text is put back after the case, so each case starts from the page's valid values.
        const QString saved = Find<QLineEdit>(operation, c.edit)->text();
        SetText(operation, c.edit, QString::fromUtf8(c.text));
        Emulator().ClearCallLog();
        dialogs.Clear();
        Press(operation, "btnFNOperation");
        EXPECT_FALSE(Emulator().CalledMethods().contains("FNOperation")) << c.text;
        ASSERT_EQ(dialogs.MessageTexts().size(), 1) << c.text;
        EXPECT_EQ(dialogs.MessageTexts().first(),
            QStringLiteral("Некорректное значение в поле\r\n\"%1\"").arg(QString::fromUtf8(c.field)));
        SetText(operation, c.edit, saved);
    }
}

TEST_F(FNOperationPage, FailuresStopBeforeTheDriverOrWriteNothing)
{
    // No receipt open: the close fails and the memo stays empty.
    Press(operation, "btnFNCloseCheckEx");
    EXPECT_NE(LastCall("FNCloseCheckEx").ResultCode, 0);
    EXPECT_TRUE(Memo().isEmpty());

    // An item is added first, so the close below would reach the driver if the rounding sum
    // parsed.
    Press(operation, "btnFNOperation");
    SetText(operation, "edtRoundingSumm", QStringLiteral("1.5"));
    Emulator().ClearCallLog();
    dialogs.Clear();
    Press(operation, "btnFNCloseCheckEx");
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNCloseCheckEx"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    // The rounding sum must be a whole number; 1.5 stops the close at parsing, with the parser's
    // own message.
    EXPECT_EQ(dialogs.MessageTexts().first(), QStringLiteral("'1.5' is not a valid integer value"));

    // The non-clearable sums are shown only when the request answered.
    Emulator().ScriptResults("FNGetNonClearableSumm", "1");
    // The scripted result 1 answers the first request, so this press writes no memo; the second
    // request answers normally and fills four lines.
    Press(operation, "btnFNGetClearableSumm");
    EXPECT_TRUE(Memo().isEmpty());
    Press(operation, "btnFNGetClearableSumm");
    EXPECT_TRUE(Memo().startsWith(QStringLiteral("Сумма 1: "))) << Memo().toStdString();
    EXPECT_EQ(Memo().split('\n').size(), 4);

    // Without the agent page the item is added and the error names the missing page.
    dialogs.Clear();
    Press(operation, "btnFNOperationAgent");
    EXPECT_EQ(LastCall("FNOperation").ResultCode, 0);
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_EQ(dialogs.MessageTexts().first(), QStringLiteral("Cannot find Agent page"));
}

TEST_F(FNOperationPage, SubtotalCashAndCloseWithDialogPayments)
{
    TfmExPayments payments;
    // The payments dialog lives on the stack and is installed through the global fmExPayments,
    // from which the close takes its extra payment.
    fmExPayments = &payments;
    // Field 3 of the dialog feeds Summ3: 20 here plus 80 in cash make up the subtotal of 100.
    payments.Edit(3)->setText(QStringLiteral("20"));
    payments.findChild<QPushButton*>("btnOk")->click();
    Press(operation, "btnFNOperation");
    Press(operation, "btnSubtotal");
    EXPECT_EQ(Memo(), QStringLiteral("Подытог чека: ") + Driver().AmountToStr(100 * Rub));
    SetText(operation, "edtSumm1", QStringLiteral("80"));
    Press(operation, "btnFNCloseCheckEx");
    // Reset right after the close, so the global never points at this stack dialog once it is
    // destroyed.
    fmExPayments = nullptr;
    const auto close = LastCall("FNCloseCheckEx");
    EXPECT_EQ(close.ResultCode, 0);
    EXPECT_EQ(close.Property("Summ3").toLongLong(), 20 * Rub);
    EXPECT_EQ(close.Property("TaxType").toInt(), 1);

    SetText(operation, "edtSumm1", QStringLiteral("15"));
    // edtSumm1 also feeds the cash income: 15 reaches CashIncome as 15 * Rub.
    Press(operation, "btnCashIncome");
    EXPECT_EQ(LastCall("CashIncome").ResultCode, 0);
    EXPECT_EQ(LastCall("CashIncome").Property("Summ1").toLongLong(), 15 * Rub);
}
