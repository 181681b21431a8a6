/*
 * Tests the agent page, both on its own and as reached from the operation page. Checkboxes decide
 * which tags are sent. TagCalls flattens every FN-prefixed emulator call into a "method tag value"
 * string so whole sequences can be compared. The sent tags are checked a second time inside the
 * closed receipt document, read through LastDocumentTags and STLVMembers.
 */
#include "bench/pages/fiscal/fmuFNAgent.h"
#include "bench/pages/fiscal/fmuFNOperation.h"
#include "tests/bench/FNReceiptPagesTest.h"

#include "common/BinUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QRadioButton>

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TFNMembers>(); }
} // namespace

using namespace bench;

// Adds the agent page to the receipt-page fixture.
class FNAgentPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        agent = AddPage<TfmFNAgent>();
    }
    // Clears only the boxes whose names start with "chkUse", so the chkAgentN sign boxes keep
    // their state.
    void UncheckAll()
    {
        for (QCheckBox* box : agent->findChildren<QCheckBox*>())
            if (box->objectName().startsWith("chkUse"))
                box->setChecked(false);
    }
    // Tag type 7 shows the string value and any other type shows the integer value. For example,
    // the agent sign appears as "FNSendTag 1057 1".
    QStringList TagCalls() const
    {
        QStringList calls;
        for (const auto& call : Emulator().CallLog())
            if (call.Method.startsWith("FN"))
                calls << QStringLiteral("%1 %2 %3")
                             .arg(call.Method, call.Property("TagNumber").toString(),
                                 call.Property("TagType").toInt() == 7 ? call.Property("TagValueStr").toString()
                                                                       : call.Property("TagValueInt").toString());
        return calls;
    }

    TfmFNAgent* agent = nullptr;
};

TEST_F(FNAgentPage, PhonesSplitAtCommasAndTheSignHasOneBitPerBox)
{
    // Each piece is trimmed, and the empty piece after a trailing comma is kept as a third entry.
    EXPECT_EQ(SplitPhones(QStringLiteral("+7 111, +7222 ,")), (QStringList{"+7 111", "+7222", ""}));
    Find<QCheckBox>(agent, "chkAgent2")->setChecked(true);
    Find<QCheckBox>(agent, "chkAgent6")->setChecked(true);
    // chkAgent2 and chkAgent6 set bits 2 and 6, so the sign is 0x04 | 0x40 = 0x44.
    EXPECT_EQ(agent->GetAgentSign(), 0x44);
}

TEST_F(FNAgentPage, DocumentModeSendsDocumentTagsAndDisablesTheItemOnlyFields)
{
    UncheckAll();
    // In document mode the supplier INN edit, the 1225 edit and the supplier INN button are all
    // disabled.
    Find<QRadioButton>(agent, "rbTagsDocument")->click();
    for (const char* name : {"edtSupplierINN", "edt1225"})
        EXPECT_FALSE(Find(agent, name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QAbstractButton>(agent, "btnSendSupplierINN")->isEnabled());

    // Nothing ticked: no driver call at all.
    Emulator().ClearCallLog();
    // With every chkUse box clear, neither button may reach the driver.
    Press(agent, "btnSendAgentData");
    Press(agent, "btnSendSupplierData");
    EXPECT_TRUE(TagCalls().isEmpty()) << TagCalls().join(" | ").toStdString();

    Driver().CheckType = 0;
    // A receipt is opened first so that the document tags have a document to belong to.
    ASSERT_EQ(Driver().OpenCheck(), 0);
    Emulator().ClearCallLog();
    Find<QCheckBox>(agent, "chkAgent0")->setChecked(true);
    Find<QCheckBox>(agent, "chkUse1073")->setChecked(true);
    Find<QCheckBox>(agent, "chkUse1171")->setChecked(true);
    Find<QCheckBox>(agent, "chkUse1225")->setChecked(true);
    SetText(agent, "edt1073", QStringLiteral("+71, +72"));
    SetText(agent, "edt1171", QStringLiteral("+73"));
    // chkAgent0 gives sign 1. The two phones in 1073 become two separate calls. 1225 is ticked,
    // but its edit is disabled in document mode, so no call for it is expected.
    Press(agent, "btnFNSendAgentSign");
    Press(agent, "btnSendAgentData");
    Press(agent, "btnSendSupplierData");
    EXPECT_EQ(TagCalls(),
        (QStringList{"FNSendTag 1057 1", "FNSendTag 1073 +71", "FNSendTag 1073 +72", "FNSendTag 1171 +73"}));

    for (const auto& call : Emulator().CallLog())
        EXPECT_EQ(call.ResultCode, 0) << call.Method.toStdString();

    // They are the receipt document's own tags, before its items.
    Driver().CheckType = 1;
    Driver().Quantity = 1;
    Driver().Price = 1000000;
    Driver().Tax1 = 1;
    // A one-item sale with Summ1 equal to the price closes the receipt. The tags sent earlier must
    // then come first in the document, with each phone stored as its characters: "+71" becomes 2B
    // 37 31.
    ASSERT_EQ(Driver().FNOperation(), 0);
    Driver().Summ1 = 1000000;
    ASSERT_EQ(Driver().FNCloseCheckEx(), 0);
    EXPECT_EQ(
        LastDocumentTags().mid(0, 4), (QStringList{"1057:01", "1073:2B 37 31", "1073:2B 37 32", "1171:2B 37 33"}));
}

TEST_F(FNAgentPage, FromTheOperationPageTheSupplierContainerIsSentEvenEmpty)
{
    UncheckAll();
    auto* operation = AddPage<TfmFNOperation>();
    Emulator().ClearCallLog();
    // From the operation page the item is sent first. Then 1222 is sent with 0, and container 1224
    // is opened and sent even though it has no members.
    Press(operation, "btnFNOperationAgent");
    EXPECT_EQ(TagCalls(),
        (QStringList{
            "FNOperation 0 0", "FNSendTagOperation 1222 0", "FNBeginSTLVTag 1224 0", "FNSendSTLVTagOperation 1224 0"}));
    SetText(operation, "edtSumm1", QStringLiteral("100"));
    Press(operation, "btnFNCloseCheckEx");
    ASSERT_EQ(LastCall("FNCloseCheckEx").ResultCode, 0);
    const auto tags = LastDocumentTags();
    ASSERT_FALSE(tags.isEmpty());
    // mid(5) drops the "NNNN:" prefix of the first document tag, which is the item container. Its
    // last two members must be 1222 with one zero byte and 1224 with no data.
    const QStringList members = STLVMembers(HexToStr(tags.first().mid(5)));
    EXPECT_EQ(members.mid(members.size() - 2), (QStringList{"1222:00", "1224:"}));
}
