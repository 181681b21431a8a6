// The tags a host sends, on every road it sends them by, read back from the documents they went
// to and checked as the operator of fiscal data checks them.
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNDocumentData.h"
#include "emulator/model/FNTagValues.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "tests/fixtures/FNDocumentAudit.h"

#include <QStringList>
#include <functional>
#include <limits>
#include <mutex>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TGraphicsMembers, driver::TMarkingMembers,
    driver::TPrintingMembers, driver::TReceiptsMembers, driver::TReportsMembers>;
using TKKT = VirtualKKTTest::TKKT;

namespace {

namespace Err = emulator::Err;
using emulator::TTLVMember;

// Each helper sets driver fields and calls one driver method, returning the device's code. The
// inspection helpers read documents straight from the emulated device's storage, under the
// device's lock.
class FNTagRoadsTest : public VirtualKKTTest {
protected:
    // A sale of one item at 100 roubles, of no VAT, in an FN receipt.
    int Item()
    {
        kkt->CheckType = 1;
        kkt->Price = 100 * Rub;
        kkt->Quantity = 1;
        kkt->Tax1 = 6;
        kkt->Department = 0;
        kkt->StringForPrinting = QStringLiteral("Товар");
        return kkt->FNOperation();
    }
    int CloseInCash()
    {
        // The payment equals Item's one price of 100 roubles, so the receipt closes with nothing
        // left to pay or to give back.
        kkt->Summ1 = 100 * Rub;
        kkt->TaxType = 1;
        return kkt->FNCloseCheckEx();
    }
    // A correction of a sale of 100 roubles paid in cash, on its own.
    int BuildCorrection()
    {
        kkt->CorrectionType = 0;
        kkt->CalculationSign = 1;
        kkt->TaxType = 1;
        kkt->Summ1 = 100 * Rub;
        kkt->Summ2 = 100 * Rub;
        return kkt->FNBuildCorrectionReceipt2();
    }
    int LastDocument()
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void. FNGetStatus refreshes DocumentNumber to the last document.
        EXPECT_EQ(kkt->FNGetStatus(), 0);
        return kkt->DocumentNumber;
    }
    // `value` fills whichever TagValue field matches `type`. `toItem` chooses between the
    // item-level road and the document-level road.
    int SendTag(int number, int type, const std::function<void(TKKT&)>& value, bool toItem)
    {
        kkt->TagNumber = number;
        kkt->TagType = type;
        value(*kkt);
        return toItem ? kkt->FNSendTagOperation() : kkt->FNSendTag();
    }
    static int SendVLN(TKKT& k, int number, const char* value, bool toItem)
    {
        k.TagNumber = number;
        k.TagType = emulator::FNTagType::VLN;
        k.TagValueVLN = QString::fromLatin1(value);
        return toItem ? k.FNSendTagOperation() : k.FNSendTag();
    }
    static int SendTLV(TKKT& k, const QByteArray& items, bool toItem)
    {
        // fromLatin1 maps each byte 0–FFh to the code point of the same number, so the raw TLV
        // bytes reach TLVData one character per byte.
        k.TLVData = QString::fromLatin1(items);
        return toItem ? k.FNSendTLVOperation() : k.FNSendTLV();
    }
    // A container of a string member and one member more, sent by the STLV road.
    static int SendSTLV(TKKT& k, int container, int text, int number, const char* vln, bool toItem)
    {
        k.TagNumber = container;
        k.TagType = emulator::FNTagType::STLV;
        // The container is begun, its members are added one by one, and only then is it sent. A
        // refusal at any step returns that step's code and sends nothing.
        if (int code = k.FNBeginSTLVTag())
            return code;
        k.TagNumber = text;
        k.TagType = emulator::FNTagType::String;
        k.TagValueStr = QStringLiteral("ООО Поставщик");
        if (int code = k.FNAddTag())
            return code;
        // A member number of 0 leaves the container with only its string member.
        if (number != 0) {
            k.TagNumber = number;
            k.TagType = emulator::FNTagType::VLN;
            k.TagValueVLN = QString::fromLatin1(vln);
            if (int code = k.FNAddTag())
                return code;
        }
        // TagNumber and TagType are set back to the container's, because FNAddTag left them
        // holding the last member's.
        k.TagNumber = container;
        k.TagType = emulator::FNTagType::STLV;
        return toItem ? k.FNSendSTLVTagOperation() : k.FNSendSTLVTag();
    }

    static std::shared_ptr<emulator::TVirtualDevice> Device() { return emulator::TEmulatorTestInterface::Device(1); }
    static QByteArray DocumentTLV(int number)
    {
        const auto device = Device();
        std::lock_guard guard(device->Lock());
        const emulator::TFNDocument* document = device->FN().Find(number);
        // Find returns null for an unknown number; the result is then an empty array and not a
        // failed test.
        return document ? emulator::DocumentTLV(*document, device->FN().Serial) : QByteArray();
    }
    static int DocumentType(int number)
    {
        const auto device = Device();
        std::lock_guard guard(device->Lock());
        const emulator::TFNDocument* document = device->FN().Find(number);
        return document ? document->Type : 0;
    }
    // The document's items as the storage gives them.
    static QVector<TTLVMember> Items(int number)
    {
        QVector<TTLVMember> items;
        // mid(4) skips the document's own 4-byte tag and length. The test below shows that TLVSize
        // counts a 4-byte header before each value.
        EXPECT_TRUE(emulator::SplitTLV(DocumentTLV(number).mid(4), items));
        return items;
    }
    // The members of the document's first item.
    static QVector<TTLVMember> FirstItem(int number)
    {
        QVector<TTLVMember> members;
        // Only the first item is opened; the result is empty if the document has no 1059.
        for (const TTLVMember& item : Items(number))
            if (item.Tag == 1059) {
                emulator::SplitTLV(item.Value, members);
                break;
            }
        return members;
    }
    static int Count(const QVector<TTLVMember>& items, int tag)
    {
        return int(std::count_if(items.cbegin(), items.cend(), [tag](const TTLVMember& i) { return i.Tag == tag; }));
    }
    static qint64 Value(const QVector<TTLVMember>& items, int tag)
    {
        for (const TTLVMember& item : items)
            if (item.Tag == tag)
                return BinToInt(item.Value, 1, int(item.Value.size()));
        // -1 marks an absent tag, so an EXPECT against an amount such as 10000 fails when the tag
        // is missing.
        return -1;
    }
    // What the operator of fiscal data finds wrong with the document (the factory registration
    // names the tax system 1).
    static QStringList Audit(int number) { return AuditFNDocument(DocumentTLV(number), 1); }
    QStringList Text(int number)
    {
        // ShowTagNumber gives each line its "[tag]" prefix, which
        // TheDocumentTextReadsEachTagByItsType looks for. The text is split into lines on CRLF.
        kkt->RequestDocumentType = 0;
        kkt->DocumentNumber = number;
        kkt->ShowTagNumber = true;
        EXPECT_EQ(kkt->FNGetDocumentAsString(), 0);
        return QString(kkt->StringForPrinting).split(QStringLiteral("\r\n"));
    }
};

// A correction made with the shift closed opens the shift first; the shift-opening report is the
// device's own and takes none of the correction's tags.
TEST_F(FNTagRoadsTest, ACorrectionMadeWithTheShiftClosedHoldsItsOwnTags)
{
    const struct {
        const char* name;
        std::function<void(TKKT&)> before;
    } cases[] = {
        {"a fresh storage", [](TKKT&) {}},
        {"after a closing report",
            [](TKKT& k) {
                ASSERT_EQ(k.OpenSession(), 0);
                ASSERT_EQ(k.PrintReportWithCleaning(), 0);
            }},
        {"begun first", [](TKKT& k) { ASSERT_EQ(k.FNBeginCorrectionReceipt(), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture so each case begins with its own fresh storage. The framework still
        // calls TearDown once more after the test.
        TearDown();
        SetUp();
        c.before(*kkt);
        ASSERT_EQ(BuildCorrection(), 0);
        const int correction = LastDocument();
        // This relies on the device writing the shift-opening report just before the correction,
        // with no document between them.
        const int opening = correction - 1;
        EXPECT_EQ(DocumentType(opening), emulator::FNDoc::OpenSession);
        const QVector<TTLVMember> shift = Items(opening);
        // These tags belong to the correction, and none of them may reach the shift-opening
        // report.
        for (const int tag : {1173, 1055, 1031, 1081, 1102})
            EXPECT_EQ(Count(shift, tag), 0) << tag << " in the shift-opening report";
        EXPECT_EQ(DocumentType(correction), emulator::FNDoc::Correction);
        const QVector<TTLVMember> items = Items(correction);
        EXPECT_EQ(Count(items, 1173), 1);
        // TaxType 1 and Summ1 of 100 roubles give 1055 = 1 and 1031 = 10000.
        EXPECT_EQ(Value(items, 1055), 1);
        EXPECT_EQ(Value(items, 1031), 10000);
        EXPECT_EQ(Audit(correction), QStringList());
    }
}

// The device forms the totals, payments, item sums, VAT sums and the items themselves: the
// storage refuses them from the host on every road, and each tag goes only where the host may
// send it. A refused road leaves nothing of what it carried.
TEST_F(FNTagRoadsTest, TheHostSendsOnlyTheTagsItMayAndOnlyWhereItMay)
{
    // Raw TLV bytes written by hand, and not through TagTLV, so the road gets exactly these bytes.
    const QByteArray twoTotals = QByteArray::fromHex("FC0302000F27" "07040200" "0F27");
    const QByteArray contact = emulator::TagTLV(emulator::StringTag(1008, QStringLiteral("buyer@example.ru")));
    const QByteArray item = emulator::TagTLV(emulator::STLVTag(
        1059, {emulator::StringTag(1030, QStringLiteral("Подарок")), emulator::VLNTag(1043, 5000)}));
    const QByteArray itemSum = emulator::TagTLV(emulator::VLNTag(1043, 5555));
    const QByteArray vat107 = emulator::TagTLV(emulator::VLNTag(1123, 700));
    const QByteArray itemText = emulator::TagTLV(emulator::StringTag(1191, QStringLiteral("Доп. реквизит")));
    const struct {
        const char* name;
        std::function<int(TKKT&)> send;
        int code;
        // inDocument and inItem are the counts of `tag` at the receipt's top level and in its
        // first item. For a tag the device forms itself, such as 1020 or 1031, a count of 1 is the
        // device's own copy, so a refused send must not add a second one.
        int tag; // the tag the road carried, counted in the closed receipt:
        int inDocument;
        int inItem;
    } cases[] = {
        {"1020 by FNSendTag", [](TKKT& k) { return SendVLN(k, 1020, "9999900", false); }, Err::FNTagNotAllowed, 1020, 1,
            0},
        {"1031 by FNSendTag", [](TKKT& k) { return SendVLN(k, 1031, "7777700", false); }, Err::FNTagNotAllowed, 1031, 1,
            0},
        {"1043 by FNSendTagOperation", [](TKKT& k) { return SendVLN(k, 1043, "5555500", true); }, Err::FNTagNotAllowed,
            1043, 0, 1},
        {"1120 by FNSendTag", [](TKKT& k) { return SendVLN(k, 1120, "500", false); }, Err::FNTagNotAllowed, 1120, 0, 0},
        {"1123 by FNSendTLV", [&](TKKT& k) { return SendTLV(k, vat107, false); }, Err::FNTagNotAllowed, 1123, 0, 0},
        {"1200 by FNSendTagOperation", [](TKKT& k) { return SendVLN(k, 1200, "100", true); }, Err::FNTagNotAllowed,
            1200, 0, 0},
        {"1020 and 1031 by FNSendTLV", [&](TKKT& k) { return SendTLV(k, twoTotals, false); }, Err::FNTagNotAllowed,
            1020, 1, 0},
        {"a contact, then 1020 by FNSendTLV", [&](TKKT& k) { return SendTLV(k, contact + twoTotals, false); },
            Err::FNTagNotAllowed, 1008, 0, 0},
        {"an item by FNSendTLV", [&](TKKT& k) { return SendTLV(k, item, false); }, Err::FNTagNotAllowed, 1059, 1, 0},
        {"1043 by FNSendTLVOperation", [&](TKKT& k) { return SendTLV(k, itemSum, true); }, Err::FNTagNotAllowed, 1043,
            0, 1},
        {"1031 inside a container by STLV", [](TKKT& k) { return SendSTLV(k, 1084, 1085, 1031, "100", false); },
            Err::FNTagNotAllowed, 1084, 0, 0},
        {"1043 inside the item's container by STLV", [](TKKT& k) { return SendSTLV(k, 1223, 1026, 1043, "100", true); },
            Err::FNTagNotAllowed, 1223, 0, 0},
        {"an item's product code to the document",
            [this](TKKT&) {
                return SendTag(
                    1162, emulator::FNTagType::ByteArray, [](TKKT& k) { k.TagValueBin = "code"; }, false);
            },
            Err::FNTagNotAllowed, 1162, 0, 0},
        {"the buyer's contact to an item",
            [this](TKKT&) {
                return SendTag(
                    1008, emulator::FNTagType::String,
                    [](TKKT& k) { k.TagValueStr = QStringLiteral("buyer@example.ru"); }, true);
            },
            Err::FNTagNotAllowed, 1008, 0, 0},
        {"a byte tag of two bytes by FNSendTLV",
            [](TKKT& k) {
                return SendTLV(k,
                    QByteArray::fromHex("9504020001"
                                        "00"),
                    false);
            },
            Err::FNBadRequisite, 1173, 0, 0},
        {"a contact by FNSendTLV", [&](TKKT& k) { return SendTLV(k, contact, false); }, 0, 1008, 1, 0},
        {"an item's requisite by FNSendTLVOperation", [&](TKKT& k) { return SendTLV(k, itemText, true); }, 0, 1191, 0,
            1},
        {"supplier data by STLV to the item", [](TKKT& k) { return SendSTLV(k, 1224, 1225, 0, "", true); }, 0, 1224, 0,
            1},
    };
    // The fixture is not reset between cases. Every case, refused or not, closes its receipt, so
    // the next case starts a new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Item(), 0);
        EXPECT_EQ(c.send(*kkt), c.code);
        ASSERT_EQ(CloseInCash(), 0);
        const int number = LastDocument();
        const QVector<TTLVMember> items = Items(number);
        EXPECT_EQ(Count(items, c.tag), c.inDocument);
        EXPECT_EQ(Count(FirstItem(number), c.tag), c.inItem);
        // 1020 stays 10000, the device's own total, whatever the case tried to send.
        EXPECT_EQ(Value(items, 1020), 10000);
        EXPECT_EQ(Audit(number), QStringList());
    }
}

// A marking code goes with an item once it is checked and accepted, one code an item whichever
// tag carries it, and an accepted check serves one item.
TEST_F(FNTagRoadsTest, AnItemTakesOneMarkingCodeCheckedAndAcceptedForIt)
{
    // The three codes differ only in their GTIN, so each is a distinct code of the same form.
    const auto code = [](const char* gtin) {
        return QStringLiteral("01%1215ABCDE\x1d" "91EE06\x1d" "92").arg(QLatin1String(gtin))
            + QString(44, QLatin1Char('A'));
    };
    const QString first = code("04601234567893");
    const QString second = code("04601234567894");
    const QString declined = code("04601234567800");
    // A code counts as checked only after FNCheckItemBarcode and then an accept or a decline of
    // that check.
    const auto check = [this](const QString& barcode, bool accept) {
        kkt->BarcodeHex = QString();
        kkt->BarCode = barcode;
        kkt->ItemStatus = 1;
        ASSERT_EQ(kkt->FNCheckItemBarcode(), 0);
        ASSERT_EQ(accept ? kkt->FNAcceptMakringCode() : kkt->FNDeclineMarkingCode(), 0);
    };
    const auto send = [this](const QString& barcode) {
        kkt->BarcodeHex = QString();
        kkt->BarCode = barcode;
        return kkt->FNSendItemBarcode();
    };

    ASSERT_EQ(Item(), 0);
    EXPECT_EQ(send(first), Err::FNMissingData) << "a code never checked";
    check(first, true);
    EXPECT_EQ(send(first), 0);
    // The expected value is left open: any non-zero code counts as a refusal.
    EXPECT_NE(send(first), 0) << "the same code twice";
    check(second, true);
    EXPECT_EQ(send(second), Err::FNDuplicateData) << "a second code of the item";
    kkt->MarkingType = 17677;
    kkt->BarcodeHex = QString();
    kkt->BarCode = QStringLiteral("4601234567893");
    EXPECT_EQ(kkt->FNSendItemCodeData(), Err::FNDuplicateData) << "a product code beside the marking code";

    // A second and a third item follow. The second takes the spare check of `second`; the third
    // cannot reuse `first`, whose check was spent on item one, and cannot take a declined code.
    ASSERT_EQ(Item(), 0);
    EXPECT_EQ(send(second), 0) << "its accepted check was not used by the refused send";
    ASSERT_EQ(Item(), 0);
    EXPECT_EQ(send(first), Err::FNMissingData) << "its check went with the first item";
    check(declined, false);
    EXPECT_EQ(send(declined), Err::FNMissingData) << "a declined code";

    // Three items of 100 roubles each, so 300 roubles close the receipt. The expected codes per
    // item are then 1, 1 and 0.
    kkt->Summ1 = 300 * Rub;
    kkt->TaxType = 1;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    const int number = LastDocument();
    QVector<int> codes;
    for (const TTLVMember& item : Items(number))
        if (item.Tag == 1059) {
            QVector<TTLVMember> members;
            emulator::SplitTLV(item.Value, members);
            codes.append(Count(members, 2000));
        }
    EXPECT_EQ(codes, QVector<int>({1, 1, 0}));
    EXPECT_EQ(Audit(number), QStringList());
}

// Tags the device forms, tags of other documents and numbers the format does not have are refused
// whatever road they come by; a tag that stands once goes once. A correction takes its own tags.
TEST_F(FNTagRoadsTest, AReceiptTakesOnlyTheHostsTagsOfAReceiptEachOnce)
{
    ASSERT_EQ(Item(), 0);
    // Each tag goes by the same road with the same one-byte value, so only the number differs
    // between the refusals.
    const int refused[] = {1209, 1013, 1048, 1009, 1187, 1062, 1111, 1118, 1097, 1098, 1017, 1046, 1060, 1056, 1002,
        1001, 1188, 1189, 1190, 1101, 1205, 1173, 1177, 1178, 1179, 1500, 9999};
    for (const int tag : refused)
        EXPECT_EQ(SendTag(tag, emulator::FNTagType::Byte, [](TKKT& k) { k.TagValueInt = 1; }, false),
            Err::FNTagNotAllowed)
            << tag;
    EXPECT_EQ(SendSTLV(*kkt, 1174, 1177, 0, "", false), Err::FNTagNotAllowed) << "a correction's basis";
    EXPECT_EQ(SendSTLV(*kkt, 1084, 1085, 1500, "1", false), Err::FNTagNotAllowed) << "a member the format lacks";
    const auto contact = [](TKKT& k) { k.TagValueStr = QStringLiteral("buyer@example.ru"); };
    EXPECT_EQ(SendTag(1008, emulator::FNTagType::String, contact, false), 0);
    EXPECT_EQ(SendTag(1008, emulator::FNTagType::String, contact, false), Err::FNDuplicateData);
    const auto text = [](TKKT& k) { k.TagValueStr = QStringLiteral("Доп."); };
    EXPECT_EQ(SendTag(1191, emulator::FNTagType::String, text, true), 0);
    EXPECT_EQ(SendTag(1191, emulator::FNTagType::String, text, true), Err::FNDuplicateData);
    ASSERT_EQ(CloseInCash(), 0);
    const int receipt = LastDocument();
    const QVector<TTLVMember> items = Items(receipt);
    for (const int tag : refused)
        EXPECT_EQ(Count(items, tag), 0) << tag;
    EXPECT_EQ(Count(items, 1008), 1);
    EXPECT_EQ(Count(FirstItem(receipt), 1191), 1);
    EXPECT_EQ(Audit(receipt), QStringList());

    ASSERT_EQ(kkt->FNBeginCorrectionReceipt(), 0);
    EXPECT_EQ(SendTag(1177, emulator::FNTagType::String, text, false), 0);
    ASSERT_EQ(BuildCorrection(), 0);
    const int correction = LastDocument();
    EXPECT_EQ(Count(Items(correction), 1177), 1);
    EXPECT_EQ(Audit(correction), QStringList());
}

// A storno line is no item of the document: a tag or a marking code sent after it is refused as
// out of place, and the accepted check stays for the next item.
TEST_F(FNTagRoadsTest, NothingSentAfterAStornoIsTakenAndLost)
{
    const QString code = QStringLiteral("0104601234567893215ABCDE\x1d" "91EE06\x1d" "92") + QString(44, QLatin1Char('A'));
    ASSERT_EQ(Item(), 0);
    // Item left CheckType, Quantity, Tax1 and the name set, so only the price changes for this
    // second line. The storno that follows is also of 50 roubles.
    kkt->Price = 50 * Rub;
    ASSERT_EQ(kkt->FNOperation(), 0);
    kkt->Price = 50 * Rub;
    kkt->Quantity = 1;
    kkt->Department = 1;
    ASSERT_EQ(kkt->Storno(), 0);
    EXPECT_EQ(SendTag(1191, emulator::FNTagType::String, [](TKKT& k) { k.TagValueStr = QStringLiteral("Доп."); }, true),
        Err::FNTagNotAllowed);
    kkt->BarcodeHex = QString();
    kkt->BarCode = code;
    kkt->ItemStatus = 1;
    ASSERT_EQ(kkt->FNCheckItemBarcode(), 0);
    ASSERT_EQ(kkt->FNAcceptMakringCode(), 0);
    // After the storno, the marking code is refused like the tag, and the accepted check is not
    // spent.
    EXPECT_EQ(kkt->FNSendItemBarcode(), Err::FNTagNotAllowed);
    ASSERT_EQ(Item(), 0);
    EXPECT_EQ(kkt->FNSendItemBarcode(), 0) << "the check was left for this item";
    kkt->Summ1 = 200 * Rub;
    kkt->TaxType = 1;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    const int number = LastDocument();
    QVector<int> codes;
    QVector<int> texts;
    for (const TTLVMember& item : Items(number))
        if (item.Tag == 1059) {
            QVector<TTLVMember> members;
            emulator::SplitTLV(item.Value, members);
            codes.append(Count(members, 2000));
            texts.append(Count(members, 1191));
        }
    EXPECT_EQ(codes, QVector<int>({0, 1}));
    EXPECT_EQ(texts, QVector<int>({0, 0}));
    EXPECT_EQ(Audit(number), QStringList());
}

// The document's text reads each tag by its type: money in roubles, the storage's own tags by
// their names, a container inside an item by its members.
TEST_F(FNTagRoadsTest, TheDocumentTextReadsEachTagByItsType)
{
    ASSERT_EQ(Item(), 0);
    // The supplier container goes to the item and the contact to the document, so the text must
    // show both a container nested in an item and a plain string tag.
    ASSERT_EQ(SendSTLV(*kkt, 1224, 1225, 0, "", true), 0);
    ASSERT_EQ(SendTLV(*kkt, emulator::TagTLV(emulator::StringTag(1008, QStringLiteral("buyer@example.ru"))), false), 0);
    ASSERT_EQ(CloseInCash(), 0);
    const QStringList lines = Text(LastDocument());
    for (const char* line : {"[1008] ТЕЛЕФОН ИЛИ ЭЛЕКТРОННЫЙ АДРЕС ПОКУПАТЕЛЯ: buyer@example.ru",
             "[1031] СУММА ПО ЧЕКУ (БСО) НАЛИЧНЫМИ: 100.00", "[1055] ПРИМЕНЯЕМАЯ СИСТЕМА НАЛОГООБЛОЖЕНИЯ: 1"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << lines.join('\n').toStdString();
    const QStringList item = lines.filter(QStringLiteral("[1059] "));
    ASSERT_EQ(item.size(), 1);
    // Inside the item line, money reads in roubles with two decimals, and a container reads as its
    // members in parentheses.
    EXPECT_TRUE(item.first().contains(QStringLiteral("1043=100.00"))) << item.first().toStdString();
    EXPECT_TRUE(item.first().contains(QStringLiteral("1224=(1225=ООО Поставщик)"))) << item.first().toStdString();

    const struct {
        int rate; // the tax table's row
        qint64 price;
        const char* line;
    } vats[] = {
        {1, 120 * Rub, "[1102] СУММА НДС ЧЕКА ПО СТАВКЕ 20%: 20.00"},
        {7, 105 * Rub, "[1120] СУММА НДС ЧЕКА ПО СТАВКЕ 5%: 5.00"},
        {10, 107 * Rub, "[1123] СУММА НДС ЧЕКА ПО РАСЧ. СТАВКЕ 7/107: 7.00"},
    };
    // Each receipt has one item at the row's price, closed at that price. For example, 120 roubles
    // at row 1 gives a 20.00 VAT line at 20%.
    for (const auto& vat : vats) {
        SCOPED_TRACE(vat.line);
        kkt->CheckType = 1;
        kkt->Price = vat.price;
        kkt->Quantity = 1;
        kkt->Tax1 = vat.rate;
        kkt->StringForPrinting = QStringLiteral("Товар");
        ASSERT_EQ(kkt->FNOperation(), 0);
        kkt->Summ1 = vat.price;
        kkt->TaxType = 1;
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const QStringList text = Text(LastDocument());
        EXPECT_TRUE(text.contains(QString::fromUtf8(vat.line))) << text.join('\n').toStdString();
    }

    // The shift is closed before the fiscal mode is closed, because closing the fiscal mode in a
    // shift answers WrongMode.
    ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    ASSERT_EQ(kkt->FNBeginCloseFiscalMode(), 0);
    ASSERT_EQ(kkt->FNCloseFiscalMode(), 0);
    const QStringList closing = Text(LastDocument());
    EXPECT_EQ(closing.filter(QStringLiteral("[1018] ИНН ПОЛЬЗ.: ")).size(), 1) << closing.join('\n').toStdString();
    EXPECT_EQ(closing.filter(QStringLiteral("[1037] РН ККТ: ")).size(), 1) << closing.join('\n').toStdString();
}

} // namespace

// The decimal values of the device's own tags are read digit by digit where no overflow can
// come; every other text reads as text would, and each value's text is the one a document keeps.
TEST(FNTagValues, DecimalsReadAndWriteAsTheirText)
{
    const struct {
        const char* text;
        QByteArray bytes;
    } reads[] = {
        {"1.5", QByteArray::fromHex("010f")},
        {"12.3400", QByteArray::fromHex("02d204")},
        {"000.5", QByteArray::fromHex("0105")},
        {"7", QByteArray::fromHex("0007")},
        {"", QByteArray::fromHex("0000")},
        {"+1.5", QByteArray::fromHex("010f")},
        {"-1.5", QByteArray::fromHex("01f1ffffffffffffff")},
        {"123456789.0123456789", QByteArray::fromHex("0a1581e97df4102211")},
        {"999999999.9999999999", QByteArray::fromHex("0a00")},
    };
    // The results are compared as hex, so a mismatch prints as readable text. "1.5" and "+1.5"
    // expect the same bytes, so a plus sign changes nothing.
    for (const auto& r : reads)
        EXPECT_EQ(emulator::FVLNBytes(QString::fromLatin1(r.text)).toHex(), r.bytes.toHex()) << r.text;
    // Values print with four decimal places, for example 15000 → "1.5000" and -12345 → "-1.2345".
    // The qint64 limits print in full with no overflow.
    const std::pair<qint64, const char*> texts[] = {{0, "0.0000"}, {15000, "1.5000"}, {-1, "0.0001"},
        {-12345, "-1.2345"}, {std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(emulator::CurrencyDecimal(value), QString::fromLatin1(text)) << value;
}

// A container's text is its members' items a byte a unit, Cyrillic and lengths above 7Fh as
// well; a value past the bound is cut, and the length said is that of the bytes that follow.
TEST(FNTagValues, AContainerHoldsItsMembersItemsByteForByte)
{
    // "Товар " plus 200 'x' makes 206 characters, so the member's length is above 7Fh.
    const QString text = QStringLiteral("Товар ") + QString(200, QLatin1Char('x'));
    const emulator::TFNTag container = emulator::STLVTag(1059, {emulator::StringTag(1030, text), emulator::VLNTag(1043, 300)});
    const QByteArray items = emulator::TLVItem(1030, EncodeCP866(text)) + emulator::TLVItem(1043, QByteArray::fromHex("2c01"));
    EXPECT_EQ(container.Value.toString(), QString::fromLatin1(items));
    // The container adds one 4-byte header to its members' bytes.
    EXPECT_EQ(emulator::TLVSize({container}), 4 + items.size());
    // A value 5 bytes past MaxTLVValue is cut to MaxTLVValue, and the header's length field gives
    // that cut length.
    const QByteArray cut = emulator::TLVItem(1192, QByteArray(emulator::MaxTLVValue + 5, '\xa0'));
    ASSERT_EQ(cut.size(), 4 + emulator::MaxTLVValue);
    EXPECT_EQ(cut.left(4), QByteArray::fromHex("a804ffff"));
}
