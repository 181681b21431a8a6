/*
 * Checks the tag page TfmFNTag: a tag type is chosen with SetTagType, the edits that type uses are
 * filled, and the send buttons' FNSendTag or FNSendTagOperation calls are compared by their
 * properties, or by the tags the stored receipt holds afterwards. Receipts and items are opened
 * straight through the driver, so only the page's own sends are under test. Other tests cover the
 * description lookup that picks type and length, the per-type range checks that stop a send with a
 * dialog naming the field, and the edit backgrounds per enabled state.
 */
#include "bench/pages/fiscal/fmuFNTag.h"
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimeEdit>

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TFNMembers>(); }
} // namespace

using namespace bench;

class FNTagPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        page = AddPage<TfmFNTag>();
    }
    // Goes through the page's own SetTagType, which enables the edits that type uses.
    void Choose(int type) { page->SetTagType(type); }
    // TagValueBin is held as a string; CP1251 turns it back into the bytes sent.
    QByteArray SentBin() const { return EncodeCP1251(LastCall("FNSendTag").Property("TagValueBin").toString()); }

    TfmFNTag* page = nullptr;
};

// In a correction receipt, which takes the correction's date (1178) beside the receipt's tags.
TEST_F(FNTagPage, EachTypeCopiesOnlyItsInputsAndTheReceiptKeepsTheTags)
{
    Driver().CheckType = 0;
    // A correction receipt is opened straight through the driver, with CheckType 0.
    ASSERT_EQ(Driver().FNOpenCheckCorrection(), 0);

    SetText(page, "edtTagNumber", QStringLiteral("1082"));
    Choose(3);
    EXPECT_FALSE(Find(page, "edtTagValueInt")->isEnabled());
    // 1000 is 0x03E8; with a length of 2 it is sent low byte first, E8 03.
    SetText(page, "edtTagValueBin", QStringLiteral("1000"));
    SetText(page, "edtTagValueLength", QStringLiteral("2"));
    Press(page, "btnFNSendTag");
    EXPECT_EQ(SentBin(), QByteArray("\xE8\x03"));
    EXPECT_EQ(LastCall("FNSendTag").Property("TagValueLength").toInt(), 2);

    SetText(page, "edtTagNumber", QStringLiteral("1178"));
    Choose(6);
    Find<QDateEdit>(page, "dtPickerDate")->setDate(QDate(2026, 5, 4));
    // Milliseconds are dropped: 12:34:56.789 is sent as 12:34:56.
    Find<QTimeEdit>(page, "dtPickerTime")->setTime(QTime(12, 34, 56, 789));
    Press(page, "btnFNSendTag");
    EXPECT_EQ(LastCall("FNSendTag").Property("TagValueDateTime").toDateTime(),
        QDateTime(QDate(2026, 5, 4), QTime(12, 34, 56)));

    SetText(page, "edtTagNumber", QStringLiteral("1192"));
    Choose(7);
    Press(page, "btnFNSendTag");
    // Type 7 with nothing typed sends a single space.
    EXPECT_EQ(LastCall("FNSendTag").Property("TagValueStr").toString(), QStringLiteral(" "));

    // These keep the value the properties held: here the bytes of the VLN above.
    for (int type : {8, 9}) {
        // Types 8 and 9 write only the tag number and type, so the driver keeps the value
        // properties of the send before.
        Choose(type);
        Press(page, "btnFNSendTag");
        EXPECT_EQ(LastCall("FNSendTag").Written, (QStringList{"TagNumber", "TagType"})) << type;
    }

    // A tag the format does not have is refused, as the second of a tag that stands once was.
    SetText(page, "edtTagNumber", QStringLiteral("1900"));
    Choose(11);
    SetText(page, "edtTagVAlueFVLN", QStringLiteral("2.25"));
    Press(page, "btnFNSendTag");
    EXPECT_EQ(LastCall("FNSendTag").ResultCode, 11);

    Driver().CheckType = 1;
    Driver().Quantity = 1;
    Driver().Price = 10000;
    Driver().Tax1 = 1;
    // The item is opened through the driver, so the string tag below goes to that item through
    // FNSendTagOperation.
    ASSERT_EQ(Driver().FNOperation(), 0);
    SetText(page, "edtTagNumber", QStringLiteral("1191"));
    Choose(7);
    SetText(page, "edtTagValueStr", QStringLiteral("доп"));
    Press(page, "btnSendTagOperation");
    EXPECT_EQ(LastCall("FNSendTagOperation").ResultCode, 0);
    Driver().Summ1 = 10000;
    ASSERT_EQ(Driver().FNCloseCheckEx(), 0);

    // Tag 1178 is stored as the picked local time in seconds since the epoch, 4 bytes through
    // IntToBin.
    const auto time = StrToHex(IntToBin(QDateTime(QDate(2026, 5, 4), QTime(12, 34, 56)).toSecsSinceEpoch(), 4));
    // Receipt-level tags come first in the order sent; nothing sent after 1192 added another.
    EXPECT_EQ(LastDocumentTags().mid(0, 3), (QStringList{"1082:E8 03", "1178:" + time, "1192:20"}));
    EXPECT_TRUE(LastDocumentTags().value(3).startsWith("1059:")) << "the item next";
    // The item's own tag is its last member, in CP866.
    EXPECT_EQ(LastDocumentItems().value(0).last(), "1191:" + StrToHex(EncodeCP866(QStringLiteral("доп"))));
}

TEST_F(FNTagPage, ABinLengthBeyondEightBytesIsRefused)
{
    Choose(5);
    // A length of 9 is refused by the page before any driver call.
    SetText(page, "edtTagValueLength", QStringLiteral("9"));
    Emulator().ClearCallLog();
    dialogs.Clear();
    Press(page, "btnFNSendTag");
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNSendTag"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_EQ(
        dialogs.MessageTexts().first(), QStringLiteral("Некорректное значение в поле \"Длина значеня тега, байт\""));
}

TEST_F(FNTagPage, TheDescriptionSelectsTheTypeAndLength)
{
    SetText(page, "edtTagNumber", QStringLiteral("1008"));
    Press(page, "btnFNGetTagDescription");
    // Looking up 1008 chooses string type 7, enables its edit and sets a length of 64.
    EXPECT_EQ(page->GetTagType(), 7);
    EXPECT_TRUE(Find(page, "edtTagValueStr")->isEnabled());
    EXPECT_FALSE(Find(page, "edtTagValueInt")->isEnabled());
    EXPECT_EQ(Find(page, "edtTagValueLength")->text(), QStringLiteral("64"));
    EXPECT_EQ(Find(page, "edtTagDescription")->text(), QStringLiteral("телефон или электронный адрес покупателя"));

    // An unknown tag leaves everything as it was.
    SetText(page, "edtTagNumber", QStringLiteral("9999"));
    Press(page, "btnFNGetTagDescription");
    EXPECT_NE(LastCall("FNGetTagDescription").ResultCode, 0);
    // The failed lookup leaves type 7 and length 64 from the lookup before.
    EXPECT_EQ(page->GetTagType(), 7);
    EXPECT_EQ(Find(page, "edtTagValueLength")->text(), QStringLiteral("64"));
    EXPECT_TRUE(Find(page, "edtTagDescription")->text().isEmpty()) << "no description of the tag before";
}

// A value the chosen type cannot hold is refused by its field before anything is sent.
TEST_F(FNTagPage, AValueItsTypeCannotHoldIsRefusedNamingItsField)
{
    // Each row gives the type, the edit to fill, a value out of its range, an optional length and
    // the label the message must name: 300 does not fit type 0, 70000 not type 1, 4294967296 not
    // type 2.
    const struct {
        int type;
        const char* edit;
        const char* value;
        const char* length;
        const char* field;
    } cases[] = {
        {0, "edtTagValueInt", "300", nullptr, "Значение тега целое"},
        {0, "edtTagValueInt", "-1", nullptr, "Значение тега целое"},
        {1, "edtTagValueInt", "70000", nullptr, "Значение тега целое"},
        {2, "edtTagValueInt", "4294967296", nullptr, "Значение тега целое"},
        {3, "edtTagValueBin", "70000", "1", "Значение тега BIN"},
        {3, "edtTagValueBin", "-5", "8", "Значение тега BIN"},
        {11, "edtTagVAlueFVLN", "-1", "8", "Значение тега FVLN"},
    };
    for (const auto& c : cases) {
        Choose(c.type);
        SetText(page, c.edit, QString::fromLatin1(c.value));
        // Without a length the previous case's length stays in the edit.
        if (c.length)
            SetText(page, "edtTagValueLength", QString::fromLatin1(c.length));
        Emulator().ClearCallLog();
        dialogs.Clear();
        Press(page, "btnFNSendTag");
        EXPECT_FALSE(Emulator().CalledMethods().contains("FNSendTag")) << c.value;
        EXPECT_EQ(dialogs.MessageTexts(),
            QStringList{QStringLiteral("Некорректное значение в поле \"%1\"").arg(QString::fromUtf8(c.field))})
            << c.value;
    }
    // The largest UInt32 travels in the signed property with its bits.
    Choose(2);
    // The largest value type 2 accepts; it travels in the signed TagValueInt with all bits set,
    // read back as -1.
    SetText(page, "edtTagValueInt", QStringLiteral("4294967295"));
    Press(page, "btnFNSendTag");
    EXPECT_EQ(LastCall("FNSendTag").Property("TagValueInt").toInt(), -1);
}

TEST_F(FNTagPage, EnabledValueEditsHaveTheEditBackground)
{
    const QPalette edits = QApplication::palette("QLineEdit");
    // Enabled edits must show the style's edit Base colour and disabled ones its Button colour;
    // the assert makes sure that difference is visible at all.
    ASSERT_NE(edits.color(QPalette::Base), edits.color(QPalette::Window)) << "the style tells edits from the form";
    for (int type = 0; type < 10; ++type) {
        Choose(type);
        for (const char* name :
            {"edtTagValueInt", "edtTagValueStr", "edtTagVAlueFVLN", "edtTagValueBin", "edtTagValueLength"}) {
            auto* edit = Find(page, name);
            const QColor expected = edits.color(edit->isEnabled() ? QPalette::Base : QPalette::Button);
            EXPECT_EQ(edit->palette().color(QPalette::Base), expected) << type << " " << name;
        }
    }
}
