/*
 * Tests the receipt attribute page alongside the operation page. A test opens an item on the
 * operation page, sends attributes from the attribute page, closes with Close(), and then compares
 * the document's tags. Text members are compared as CP866 bytes in hex through Member. Containers
 * are unpacked with Inner so that their members can be compared in order. Separate tests cover
 * cashless sum parsing, range checks on byte members, and the correction-data sequence.
 */
#include "bench/pages/fiscal/fmuFNCheckAttributes.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "common/InputValues.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QDateEdit>
#include <QRegularExpression>

namespace {
auto& Driver() { return driver::DriverWith<driver::TFNMembers, driver::TReceiptsMembers>(); }
} // namespace

using namespace bench;

namespace {

// Builds the expected "tag:hex" form of a text member, with the text encoded as CP866 bytes.
QString Member(int tag, const QString& text)
{
    return QStringLiteral("%1:%2").arg(tag).arg(StrToHex(EncodeCP866(text)));
}

// Takes the hex after the first colon, turns it back into bytes, and splits those bytes into
// container members.
QStringList Inner(const QString& item) { return STLVMembers(HexToStr(item.mid(item.indexOf(':') + 1))); }

} // namespace

class FNCheckAttributesPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        attributes = AddPage<TfmFNCheckAttributes>();
        operation = AddPage<TfmFNOperation>();
    }
    void Check(const char* name, bool on) { Find<QCheckBox>(attributes, name)->setChecked(on); }
    // Pays 89,5 by the first sum and 10,5 by the second, which together cover a 100.00 item, and
    // requires the close to succeed.
    void Close()
    {
        SetText(operation, "edtSumm1", QStringLiteral("89,5"));
        SetText(operation, "edtSumm2", QStringLiteral("10,5"));
        Press(operation, "btnFNCloseCheckEx");
        ASSERT_EQ(LastCall("FNCloseCheckEx").ResultCode, 0);
    }

    TfmFNCheckAttributes* attributes = nullptr;
    TfmFNOperation* operation = nullptr;
};

// Halves round to even: 0,125 is 12.5 kopecks and becomes 12, while 0,375 is 37.5 and becomes 38.
// A comma or a dot is accepted and surrounding blanks are ignored.
TEST_F(FNCheckAttributesPage, CashlessSumsAreKopecksWithHalvesToEven)
{
    const struct {
        const char* text;
        qint64 kopecks;
    } cases[] = {
        {"0,125", 12},
        {"0,375", 38},
        {"10,5", 1050},
        {"10.5", 1050},
        {" 7 ", 700},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CashlessSummKopecks(QString::fromUtf8(c.text)), c.kopecks) << c.text;
    // Two separators, an exponent and a negative sign are refused. So is one kopeck above the
    // limit, since 10995116277 alone gives exactly MaxSummValue * 100.
    for (const char* bad : {"1,2,3", "10995116277,01", "1e30", "-5"})
        EXPECT_THROW(CashlessSummKopecks(QString::fromUtf8(bad)), EInputError) << bad;
    EXPECT_EQ(CashlessSummKopecks(QStringLiteral("10995116277")), MaxSummValue * 100);
}

TEST_F(FNCheckAttributesPage, TheReceiptKeepsContactsContainersAndCashlessDetailsInOrder)
{
    Press(operation, "btnFNOperation");
    Press(attributes, "btnFnSendCustomerEmail");
    for (const char* name :
        {"chkCustomerINN", "chkCustomerBirthday", "chkCustomerOrigin", "chkCustomerDocumentData", "chkCustomerAddress"})
        Check(name, false);
    // The other customer boxes are cleared, so the customer container carries only the name and a
    // 1245 member.
    SetText(attributes, "edtCustomer", QStringLiteral("Иванов"));
    Press(attributes, "btnSendCustomerData");
    SetText(attributes, "edtUserAttributeName", QStringLiteral("Имя"));
    SetText(attributes, "edtUserAttributeValue", QStringLiteral("Значение"));
    Press(attributes, "btnSendUserAttribute");
    SetText(attributes, "edtCashlessSumm", QStringLiteral("10,5"));
    SetText(attributes, "edtCashlessPaymentSign", QStringLiteral("1"));
    SetText(attributes, "edtCashlessID", QStringLiteral("ID7"));
    Press(attributes, "btnSendCashlessPaymentInfo");
    EXPECT_EQ(LastCall("FNAddTag").Property("TagValueLength").toInt(), 6);
    Close();

    const QStringList tags = LastDocumentTags();
    // Twelve tags are expected. The email, the customer container, the user attribute and the
    // cashless container come first, in the order they were sent, and the item follows at index 4.
    ASSERT_EQ(tags.size(), 12) << tags.join(" | ").toStdString();
    EXPECT_EQ(tags[0], Member(1008, "+79001234567"));
    EXPECT_EQ(Inner(tags[1]), (QStringList{Member(1227, "Иванов"), Member(1245, "21")}));
    EXPECT_EQ(Inner(tags[2]), (QStringList{Member(1085, "Имя"), Member(1086, "Значение")}));
    EXPECT_TRUE(tags[3].startsWith("1235:"));
    // The sum 10,5 is 1050 kopecks = 0x041A, stored low byte first as 1A 04.
    EXPECT_EQ(Inner(tags[3]), (QStringList{"1082:1A 04", "1236:01", Member(1237, "ID7")}));
    EXPECT_TRUE(tags[4].startsWith("1059:"));
    EXPECT_EQ(tags[6], "1081:1A 04");
    EXPECT_EQ(tags[10], "1055:01") << "the tax system of the close";
    // 20 % VAT included in 100.00 is 10000 * 20 / 120 = 1666.67, which rounds to 1667 = 0x0683 and
    // is stored as 83 06.
    EXPECT_EQ(tags[11], "1102:83 06") << "the VAT of 20 % the item of 100.00 includes";
}

// A cashless sum the storage refused stops the container there: nothing is sent as if it held it.
TEST_F(FNCheckAttributesPage, ARefusedCashlessSumStopsTheContainer)
{
    Press(operation, "btnFNOperation");
    SetText(attributes, "edtCashlessSumm", QStringLiteral("1"));
    SetText(attributes, "edtCashlessPaymentSign", QStringLiteral("1"));
    // The single tag value is scripted to fail with 24. After the container is opened and that one
    // member is refused, no further call may follow.
    Emulator().ScriptResults("FNAddTag", "24");
    Emulator().ClearCallLog();
    Press(attributes, "btnSendCashlessPaymentInfo");
    EXPECT_EQ(Emulator().CalledMethods(), (QStringList{"FNBeginSTLVTag", "FNAddTag"}));
    EXPECT_EQ(LastCall("FNAddTag").ResultCode, 24);
}

// The correction data goes to a correction receipt, once: a second sending is refused at its type.
TEST_F(FNCheckAttributesPage, CorrectionDataAndMembersLeftOut)
{
    Driver().CheckType = 0;
    // A correction receipt is opened through the driver before the page sends its data.
    ASSERT_EQ(Driver().FNOpenCheckCorrection(), 0);
    auto* type = Find<QComboBox>(attributes, "cbCorrectionType");
    // The document number edit is enabled only once correction type index 1 is chosen.
    EXPECT_FALSE(Find(attributes, "edtDocNumber")->isEnabled());
    Find<QDateEdit>(attributes, "dtpDate")->setDate(QDate(2026, 3, 1));
    type->setCurrentIndex(1);
    EXPECT_TRUE(Find(attributes, "edtDocNumber")->isEnabled());
    SetText(attributes, "edtDocNumber", QStringLiteral("77"));
    Emulator().ClearCallLog();
    // The first press sends 1173, 1179 and 1178, and all succeed. The second press, with type 0,
    // sends only 1173, which the device refuses with 12.
    Press(attributes, "btnSendCorrectionData");
    type->setCurrentIndex(0);
    Press(attributes, "btnSendCorrectionData");
    QStringList sent;
    for (const auto& call : Emulator().CallLog())
        sent << call.Property("TagNumber").toString() + ":" + QString::number(call.ResultCode);
    EXPECT_EQ(sent, (QStringList{"1173:0", "1179:0", "1178:0", "1173:12"}));

    // No box ticked: an empty container; the operation requisite without its time.
    for (QCheckBox* box : attributes->findChildren<QCheckBox*>())
        box->setChecked(false);
    Press(attributes, "btnSendCustomerData");
    Check("chkOperationData", true);
    SetText(attributes, "edtOperationData", QStringLiteral("op"));
    // The operation requisite holds a single member. 0x04F8 is tag 1272, followed by length 2 and
    // the bytes of "op".
    Press(attributes, "btnSendOperationRequisite");
    // Without the item-container capability each member is its own item tag.
    for (const char* name : {"chkFOIV", "chkIndustryDocDate", "chkIndustryDocNumber", "chkIndustryReqValue"})
        Check(name, true);
    Press(operation, "btnFNOperation");
    Emulator().ClearCallLog();
    // With the industry boxes ticked, the four members leave as four separate FNSendTagOperation
    // calls and no container is opened.
    Press(attributes, "btnSendIndustryRequisiteOperation");
    EXPECT_EQ(
        Emulator().CalledMethods().filter(QStringLiteral("FN")), QStringList(4, QStringLiteral("FNSendTagOperation")));
    Close();

    const QStringList tags = LastDocumentTags();
    // The date is sent as local midnight of the picked day, in seconds since the epoch as four
    // bytes.
    const QString day = StrToHex(IntToBin(QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch(), 4));
    EXPECT_EQ(tags.mid(0, 5),
        (QStringList{"1173:01", Member(1179, "77"), "1178:" + day, "1256:", "1270:F8 04 02 00 6F 70"}));
    const QStringList item = LastDocumentItems().value(0);
    // The fourth member from the end of the first item must be 1262 with the text "001".
    EXPECT_EQ(item.mid(item.size() - 4, 1), QStringList{Member(1262, "001")});
}

// The drop-down is as wide as the longest document type, however narrow the list itself.
TEST_F(FNCheckAttributesPage, TheDropDownOfDocumentTypesShowsEveryTypeWhole)
{
    ExpectDropDownsShowTheirItemsWhole(attributes, {Find<QComboBox>(attributes, "cbCustomerDocumentType")});
}

TEST_F(FNCheckAttributesPage, AByteMemberOutOfRangeIsRefusedNamingItsField)
{
    Press(operation, "btnFNOperation");
    // The cashless sum is valid, so in the last case the payment sign is the only bad field.
    SetText(attributes, "edtCashlessSumm", QStringLiteral("1"));
    const struct {
        const char* edit;
        const char* value;
        const char* button;
        QString field;
    } cases[] = {
        {"edtOperationID", "300", "btnSendOperationRequisite", QStringLiteral("Ид. операции")},
        {"edtOperationID", "-1", "btnSendOperationRequisite", QStringLiteral("Ид. операции")},
        {"edtCashlessPaymentSign", "257", "btnSendCashlessPaymentInfo",
            QStringLiteral("Признак способа оплаты безнал.")},
    };
    // Each bad value must give exactly one message naming the field, and it must send nothing to
    // the emulator.
    for (const auto& c : cases) {
        dialogs.Clear();
        Emulator().ClearCallLog();
        SetText(attributes, c.edit, QString::fromLatin1(c.value));
        Press(attributes, c.button);
        EXPECT_EQ(
            dialogs.MessageTexts(), QStringList{QStringLiteral("Некорректное значение в поле \"%1\"").arg(c.field)})
            << c.value;
        EXPECT_TRUE(Emulator().CallLog().isEmpty()) << c.value << ": nothing of the container is sent";
    }
    // 255 is the top of the byte range and is accepted. It appears as 1271:FF inside the 1270
    // container.
    SetText(attributes, "edtOperationID", QStringLiteral("255"));
    Press(attributes, "btnSendOperationRequisite");
    Close();
    const QStringList operationRequisite = LastDocumentTags().filter(QRegularExpression("^1270:"));
    ASSERT_EQ(operationRequisite.size(), 1);
    EXPECT_TRUE(Inner(operationRequisite[0]).contains(QStringLiteral("1271:FF")));
}
