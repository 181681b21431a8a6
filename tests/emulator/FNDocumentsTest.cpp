/*
 * Tests the emulated fiscal storage (FN) documents through the driver. Receipts and corrections
 * are built and then read back as TLV items, as text, as a fiscal barcode, as marking
 * notifications and as an archive file. The fixture's helpers chain: FNItem adds one sale line,
 * ReceiptWithTag adds a tag and closes the receipt, giving its number, ReadItems pulls every TLV
 * item of a document until the storage answers FNNoData, and ValueOf picks one tag's value out of
 * those items. Sums are set in multiples of Rub, while the tags hold kopecks, so 100 * Rub reads
 * back as 10000. The last test checks VLNBytes on its own.
 */
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "common/RegistrationNumbers.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QSpinBox>
#include <limits>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

using VirtualKKTTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TFNMembers, driver::TGraphicsMembers,
    driver::TMarkingMembers, driver::TPrintingMembers, driver::TReceiptsMembers, driver::TReportsMembers,
    driver::TResultMembers, driver::TServiceMembers, driver::TSettingsMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

namespace {

class FNDocumentsTest : public VirtualKKTTest {
protected:
    // An FN receipt with the buyer's e-mail tag, or with a product code of its item; its document
    // number.
    int ReceiptWithTag(int tagNumber = 1008)
    {
        // Two items at 50 roubles make the 100-rouble total that the close pays in cash.
        EXPECT_EQ(FNItem(2), 0);
        kkt->TagNumber = tagNumber;
        kkt->TagType = 7;
        kkt->TagValueStr = QStringLiteral("покупатель@почта.рф");
        // Tag 1162 belongs to the current item and goes through FNSendTagOperation. Any other tag
        // goes to the receipt as a whole through FNSendTag.
        EXPECT_EQ(tagNumber == 1162 ? kkt->FNSendTagOperation() : kkt->FNSendTag(), 0);
        kkt->Summ1 = 100 * Rub;
        kkt->TaxType = 1;
        EXPECT_EQ(kkt->FNCloseCheckEx(), 0);
        // After the close, DocumentNumber holds the number the storage gave the receipt.
        return kkt->DocumentNumber;
    }
    // A sale of an item of the FN receipt at 50 roubles.
    int FNItem(double quantity)
    {
        kkt->CheckType = 1;
        kkt->Price = 50 * Rub;
        kkt->Quantity = quantity;
        kkt->Tax1 = 1;
        kkt->Department = 0;
        kkt->StringForPrinting = QStringLiteral("Товар");
        // Returns the driver's result code, not a document number; callers compare it with 0.
        return kkt->FNOperation();
    }
    // Every item of the document, read until the storage answers 8.
    QVector<QByteArray> ReadItems(int number)
    {
        QVector<QByteArray> items;
        // Each call of FNReadFiscalDocumentTLV gives the next item of this document. The guard of
        // 100 reads makes a reading that never ends fail the test instead of hanging it.
        kkt->DocumentNumber = number;
        for (int guard = 0; guard < 100; ++guard) {
            const int code = kkt->FNReadFiscalDocumentTLV();
            if (code == emulator::Err::FNNoData)
                return items;
            EXPECT_EQ(code, 0);
            // TLVData carries the item's bytes as a string, and toLatin1 turns it back into a byte
            // array.
            items.append(QString(kkt->TLVData).toLatin1());
        }
        ADD_FAILURE() << "the reading does not end";
        return items;
    }
    static QByteArray ValueOf(const QVector<QByteArray>& items, int tag)
    {
        // An item has its tag in the first two bytes and its length in the next two, least
        // significant first, as BinToInt reads them from 1-based positions. The value starts at
        // index 4. The first item with the tag is returned, or an empty array if there is none.
        for (const QByteArray& item : items)
            if (BinToInt(item, 1, 2) == tag)
                return item.mid(4, int(BinToInt(item, 3, 2)));
        return {};
    }
};

TEST_F(FNDocumentsTest, ReceiptReadAsTLVHoldsItsRequisitesAndTheSentTag)
{
    const int number = ReceiptWithTag();
    const QVector<QByteArray> items = ReadItems(number);
    // Tag 1040 holds the receipt's own document number, and 1008 holds the e-mail encoded in
    // CP866.
    EXPECT_EQ(BinToInt(ValueOf(items, 1040), 1, 4), number);
    EXPECT_EQ(ValueOf(items, 1008), EncodeCP866(QStringLiteral("покупатель@почта.рф")));
    EXPECT_EQ(BinToInt(ValueOf(items, 1054), 1, 1), 1);
    const QByteArray total = ValueOf(items, 1020);
    // The total tag is read over its whole length: 100 roubles give 10000.
    EXPECT_EQ(BinToInt(total, 1, int(total.size())), 10000) << "the total in kopecks";

    kkt->DocumentNumber = number;
    // This request reports the document's type and the summed length of all its items, headers
    // included. The next ReadItems starts again from the first item.
    ASSERT_EQ(kkt->FNRequestFiscalDocumentTLV(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Receipt);
    qsizetype length = 0;
    for (const QByteArray& item : items)
        length += item.size();
    EXPECT_EQ(int(kkt->DataLength), length);
    EXPECT_EQ(ReadItems(number), items) << "a second reading starts again at the first item";

    ASSERT_EQ(kkt->FNReadFiscalBarcode(), 0);
    // The barcode text carries the receipt's sum as 100.00.
    EXPECT_TRUE(QString(kkt->BarCode).contains(QStringLiteral("&s=100.00&"))) << QString(kkt->BarCode).toStdString();
    kkt->DocumentNumber = number + 1;
    // The number after the last document gives FNNoData.
    EXPECT_EQ(kkt->FNReadFiscalDocumentTLV(), emulator::Err::FNNoData);
}

TEST_F(FNDocumentsTest, ThePaymentTagsAddUpToTheTotalWithTheChangeGivenBack)
{
    // The change comes out of cash. 150 paid in cash for 100 records cash as 10000. 70 in cash
    // plus 40 cashless is 10 over the total, so cash is recorded as 6000 and cashless as 4000.
    const struct {
        qint64 cash;
        qint64 cashless;
        qint64 cashTag; // kopecks
        qint64 cashlessTag;
    } cases[] = {
        {150 * Rub, 0, 10000, 0},
        {100 * Rub, 0, 10000, 0},
        {70 * Rub, 40 * Rub, 6000, 4000},
    };
    for (const auto& c : cases) {
        kkt->CheckType = 1;
        kkt->Price = 100 * Rub;
        kkt->Quantity = 1;
        kkt->Tax1 = 1;
        ASSERT_EQ(kkt->FNOperation(), 0);
        kkt->Summ1 = c.cash;
        kkt->Summ2 = c.cashless;
        kkt->TaxType = 1;
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const QVector<QByteArray> items = ReadItems(kkt->DocumentNumber);
        const QByteArray cash = ValueOf(items, 1031);
        const QByteArray cashless = ValueOf(items, 1081);
        EXPECT_EQ(BinToInt(cash, 1, int(cash.size())), c.cashTag) << c.cash;
        EXPECT_EQ(BinToInt(cashless, 1, int(cashless.size())), c.cashlessTag) << c.cash;
    }
}

// Every payment type reaches one payment tag on every road that closes a receipt: the payment
// tags add up to the total, and the items are there.
TEST_F(FNDocumentsTest, EveryPaymentTypeOnEveryClosingRoadAddsUpToTheTotal)
{
    // Receipts are closed three ways: FN item calls with FNCloseCheckEx, legacy Sale with
    // CloseCheckEx, and items after FNOpenCheckCorrection, which gives a correction document.
    enum TRoad { FNClose, LegacyClose, OpenedCorrection };
    const struct {
        const char* name;
        TRoad road;
        int type; // FN document type
    } roads[] = {
        {"FN close", FNClose, emulator::FNDoc::Receipt},
        {"legacy close", LegacyClose, emulator::FNDoc::Receipt},
        {"opened correction", OpenedCorrection, emulator::FNDoc::Correction},
    };
    // Tags that the sixteen payment types are expected to map onto; a pass fails if any of the
    // five is missing.
    const int paymentTags[] = {1031, 1081, 1215, 1216, 1217};
    for (const auto& road : roads) {
        for (int payment = 1; payment <= 16; ++payment) {
            SCOPED_TRACE(std::string(road.name) + ", payment type " + std::to_string(payment));
            // CheckType is 0 when the correction is opened and 1 for each item sold.
            kkt->CheckType = 0;
            if (road.road == OpenedCorrection) {
                ASSERT_EQ(kkt->FNOpenCheckCorrection(), 0);
            }
            for (const qint64 price : {70 * Rub, 30 * Rub}) {
                kkt->Price = price;
                kkt->Quantity = 1;
                kkt->Department = 1;
                kkt->Tax1 = 0;
                kkt->CheckType = 1;
                kkt->StringForPrinting = QStringLiteral("Товар");
                ASSERT_EQ(road.road == LegacyClose ? kkt->Sale() : kkt->FNOperation(), 0);
            }
            // All sixteen Summ properties are zeroed first, so each pass pays with one type only.
            // Cash pays 150 to force change, and every other type pays exactly 100.
            for (int p = 1; p <= 16; ++p)
                kkt->SetProperty(QStringLiteral("Summ%1").arg(p), 0);
            // Cash is paid over, the change given back.
            kkt->SetProperty(QStringLiteral("Summ%1").arg(payment), payment == 1 ? 150 * Rub : 100 * Rub);
            kkt->TaxType = 0;
            ASSERT_EQ(road.road == LegacyClose ? kkt->CloseCheckEx() : kkt->FNCloseCheckEx(), 0);
            // FNGetStatus refreshes DocumentNumber to the document just written.
            ASSERT_EQ(kkt->FNGetStatus(), 0);
            const int number = kkt->DocumentNumber;
            const QVector<QByteArray> items = ReadItems(number);
            kkt->DocumentNumber = number;
            ASSERT_EQ(kkt->FNFindDocument(), 0);
            EXPECT_EQ(int(kkt->DocumentType), road.type);
            const QByteArray total = ValueOf(items, 1020);
            EXPECT_EQ(BinToInt(total, 1, int(total.size())), 10000);
            qint64 paid = 0;
            int nonZero = 0;
            // Every payment tag is present even at zero. Exactly one is nonzero, and together they
            // add up to the 10000 total.
            for (int tag : paymentTags) {
                const QByteArray value = ValueOf(items, tag);
                ASSERT_FALSE(value.isEmpty()) << tag;
                const qint64 kopecks = BinToInt(value, 1, int(value.size()));
                paid += kopecks;
                nonZero += kopecks != 0;
            }
            EXPECT_EQ(paid, 10000);
            EXPECT_EQ(nonZero, 1);
            int itemCount = 0;
            for (const QByteArray& item : items)
                itemCount += BinToInt(item, 1, 2) == 1059;
            EXPECT_EQ(itemCount, 2);
        }
    }
}

// The legacy close's document holds its items, a stornoed sale left out, and its payments.
TEST_F(FNDocumentsTest, TheLegacyCloseWithStornoAndAdjustmentsHoldsItsItemsAndPayments)
{
    // 100 and 50 are sold, the 50 is taken back, a discount of 5 and a charge of 2 bring the total
    // to 97, and 200 paid in cash gives 103 change. The cash tag holds 9700, only one 1059 item
    // remains, and its 1043 and 1079 tags hold the bytes e4 25, which is 9700 least significant
    // first.
    kkt->Quantity = 1;
    kkt->Department = 1;
    kkt->Tax1 = 0;
    kkt->StringForPrinting = QString();
    for (const qint64 price : {100 * Rub, 50 * Rub}) {
        kkt->Price = price;
        ASSERT_EQ(kkt->Sale(), 0);
    }
    // Storno uses the properties left from the last Sale, so it takes back the 50-rouble sale.
    ASSERT_EQ(kkt->Storno(), 0) << "the second sale taken back";
    kkt->Summ1 = 5 * Rub;
    ASSERT_EQ(kkt->Discount(), 0);
    kkt->Summ1 = 2 * Rub;
    ASSERT_EQ(kkt->Charge(), 0);
    kkt->Summ1 = 200 * Rub;
    kkt->Summ2 = kkt->Summ3 = kkt->Summ4 = 0;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    EXPECT_EQ(qint64(kkt->Change), 103 * Rub);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    const QVector<QByteArray> items = ReadItems(kkt->DocumentNumber);
    const QByteArray cash = ValueOf(items, 1031);
    EXPECT_EQ(BinToInt(cash, 1, int(cash.size())), 9700);
    QVector<QByteArray> sold;
    for (const QByteArray& item : items)
        if (BinToInt(item, 1, 2) == 1059)
            sold.append(item);
    ASSERT_EQ(sold.size(), 1);
    EXPECT_TRUE(sold.first().contains(emulator::TLVItem(1043, QByteArray::fromHex("e425"))))
        << "its sum with the discount and the charge, the total 97.00";
    EXPECT_TRUE(sold.first().contains(emulator::TLVItem(1079, QByteArray::fromHex("e425"))))
        << "its price by its quantity of one is its sum";
}

// The tax system and the VAT sums of the close reach the document.
TEST_F(FNDocumentsTest, AReceiptHoldsItsTaxSystemAndItsVATSums)
{
    // Two items at 50 with Tax1 1 and one at 10 with Tax1 4. The close's TaxValue1 of 16.67 and
    // TaxValue4 of 10.00 reach tags 1102 and 1105 in kopecks, least significant first (0x0683 is
    // 1667, 0x03E8 is 1000). Tag 1055 holds tax system 1, and tag 1103 is left out.
    ASSERT_EQ(FNItem(2), 0);
    kkt->Price = 10 * Rub;
    kkt->Quantity = 1;
    kkt->Tax1 = 4;
    ASSERT_EQ(kkt->FNOperation(), 0) << "an item without VAT";
    kkt->Summ1 = 110 * Rub;
    kkt->TaxType = 1;
    kkt->TaxValue1 = 1667 * Rub / 100;
    kkt->TaxValue4 = 10 * Rub;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    const QVector<QByteArray> items = ReadItems(kkt->DocumentNumber);
    EXPECT_EQ(ValueOf(items, 1055), QByteArray::fromHex("01"));
    EXPECT_EQ(ValueOf(items, 1102), QByteArray::fromHex("8306")) << "16.67";
    EXPECT_EQ(ValueOf(items, 1105), QByteArray::fromHex("e803")) << "10.00";
    EXPECT_TRUE(ValueOf(items, 1103).isEmpty());
}

// A correction's payments cover its sum and its tax sums are a part of it; a correction is
// counted apart from the receipts on both roads.
TEST_F(FNDocumentsTest, ACorrectionIsCheckedAndCountedApartFromTheReceipts)
{
    // The correction's sum is Summ1, 100 roubles, with Summ2 as cash, Summ3 as cashless and Summ7
    // as a tax. 50 plus 40 falls short of 100, a tax of 999 exceeds the sum, and 60 plus 40 with a
    // tax of 16.67 is accepted.
    const struct {
        const char* name;
        qint64 cash;
        qint64 cashless;
        qint64 tax20;
        int code;
    } cases[] = {
        {"no payment", 0, 0, 0, emulator::Err::PaymentsBelowTotal},
        {"payments below the sum", 50 * Rub, 40 * Rub, 0, emulator::Err::PaymentsBelowTotal},
        {"a tax above the sum", 500 * Rub, 0, 999 * Rub, emulator::Err::FNBadRequisite},
        {"payments and tax in order", 60 * Rub, 40 * Rub, 1667 * Rub / 100, 0},
    };
    ASSERT_EQ(kkt->OpenSession(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        const int before = kkt->DocumentNumber;
        ASSERT_EQ(kkt->FNBeginCorrectionReceipt(), 0);
        kkt->CorrectionType = 0;
        kkt->CalculationSign = 1;
        kkt->TaxType = 1;
        kkt->Summ1 = 100 * Rub;
        kkt->Summ2 = c.cash;
        kkt->Summ3 = c.cashless;
        kkt->Summ7 = c.tax20;
        EXPECT_EQ(kkt->FNBuildCorrectionReceipt2(), c.code);
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        // A refused build leaves the document number unchanged, and the open correction is
        // cancelled before the next case. An accepted build advances the number by one.
        EXPECT_EQ(int(kkt->DocumentNumber), c.code ? before : before + 1);
        if (c.code) {
            ASSERT_EQ(kkt->FNCancelDocument(), 0);
        }
    }
    // A second correction, opened with FNOpenCheckCorrection and closed like a receipt. Neither
    // kind adds to the shift's sale total or to its count of sale receipts.
    kkt->CheckType = 0;
    ASSERT_EQ(kkt->FNOpenCheckCorrection(), 0);
    ASSERT_EQ(FNItem(1), 0);
    kkt->Summ1 = 50 * Rub;
    kkt->Summ2 = kkt->Summ3 = kkt->Summ7 = 0;
    kkt->TaxType = 0;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), 0)
        << "neither road counts in the shift's sales";
    kkt->RegisterNumber = emulator::OpReg::ShiftReceipts(emulator::TReceiptKind::Sale);
    ASSERT_EQ(kkt->GetOperationReg(), 0);
    EXPECT_EQ(int(kkt->ContentsOfOperationRegister), 0);
}

TEST_F(FNDocumentsTest, ATagValueLongerThanItsTLVOrItsDictionaryLengthIsRefused)
{
    // Tag 1008 takes 64 bytes and refuses 65. Item tag 1191 refuses 65. 70,000 bytes cannot fit in
    // the two length bytes, and tag 1900 is not in the format at all.
    const struct {
        const char* What;
        int Tag;
        int Length;
        bool ToItem;
        int Code;
    } cases[] = {
        {"e-mail at the dictionary's length", 1008, 64, false, 0},
        {"e-mail past the dictionary's length", 1008, 65, false, emulator::Err::FNTLVTooLong},
        {"e-mail of 70,000 bytes", 1008, 70000, false, emulator::Err::FNTLVTooLong},
        {"a tag the format does not have", 1900, 10, false, emulator::Err::FNTagNotAllowed},
        {"an item tag the format does not have", 1900, 10, true, emulator::Err::FNTagNotAllowed},
        {"item requisite past the dictionary's length", 1191, 65, true, emulator::Err::FNTLVTooLong},
        {"item requisite of 70,000 bytes", 1191, 70000, true, emulator::Err::FNTLVTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(FNItem(1), 0);
        kkt->TagNumber = c.Tag;
        kkt->TagType = 7;
        kkt->TagValueStr = QString(c.Length, QLatin1Char('a'));
        EXPECT_EQ(c.ToItem ? kkt->FNSendTagOperation() : kkt->FNSendTag(), c.Code);
        kkt->Summ1 = 50 * Rub;
        kkt->TaxType = 1;
        // The receipt closes whether or not the tag was taken.
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const int number = kkt->DocumentNumber;
        const QVector<QByteArray> items = ReadItems(number);
        qsizetype length = 0;
        for (const QByteArray& item : items) {
            // Each item's length field equals its value's size, and the whole document's length
            // stays within what two bytes can count.
            EXPECT_EQ(BinToInt(item, 3, 2), item.size() - 4) << "each item's length is its value's";
            length += item.size();
        }
        kkt->DocumentNumber = number;
        ASSERT_EQ(kkt->FNRequestFiscalDocumentTLV(), 0);
        EXPECT_EQ(int(kkt->DataLength), length);
        EXPECT_LE(int(kkt->DataLength), 0xFFFF);
        // A refused tag is absent from the document, and an accepted one keeps its full length.
        EXPECT_EQ(ValueOf(items, c.Tag).size(), c.Code ? 0 : c.Length);
    }
}

// A value its tag's type cannot hold is refused with the storage's data error, never stored
// wrapped; what is taken reads back in the document's text as its TLV holds it.
TEST_F(FNDocumentsTest, AValueItsTypeCannotHoldIsRefusedAndTheTextIsTheTLVs)
{
    // Type 0 takes 0 to 255, type 1 caps below 70000, type 2 takes -1 as its bits, type 3 (VLN)
    // refuses text, negative numbers and anything over eight bytes, type 11 (FVLN) refuses NaN and
    // 1e300, and type 7 refuses text outside the code page.
    const struct {
        const char* name;
        int type;
        std::function<void(TKKT&)> set;
        int code;
        const char* text; // in the document, when taken
    } cases[] = {
        {"byte 300", 0, [](TKKT& k) { k.TagValueInt = 300; }, emulator::Err::FNBadRequisite, ""},
        {"byte 255", 0, [](TKKT& k) { k.TagValueInt = 255; }, 0, "255"},
        {"byte -1", 0, [](TKKT& k) { k.TagValueInt = -1; }, emulator::Err::FNBadRequisite, ""},
        {"uint16 70000", 1, [](TKKT& k) { k.TagValueInt = 70000; }, emulator::Err::FNBadRequisite, ""},
        {"uint32 as its bits", 2, [](TKKT& k) { k.TagValueInt = -1; }, 0, "4294967295"},
        {"VLN past eight bytes", 3, [](TKKT& k) { k.TagValueVLN = "99999999999999999999"; },
            emulator::Err::FNBadRequisite, ""},
        {"VLN no number", 3, [](TKKT& k) { k.TagValueVLN = "abc"; }, emulator::Err::FNBadRequisite, ""},
        {"VLN negative", 3, [](TKKT& k) { k.TagValueVLN = "-5"; }, emulator::Err::FNBadRequisite, ""},
        {"FVLN NaN", 11, [](TKKT& k) { k.TagValueFVLND = std::nan(""); }, emulator::Err::FNBadRequisite, ""},
        {"FVLN 1e300", 11, [](TKKT& k) { k.TagValueFVLND = 1e300; }, emulator::Err::FNBadRequisite, ""},
        {"FVLN 1.5", 11, [](TKKT& k) { k.TagValueFVLND = 1.5; }, 0, "1.5"},
        {"text out of the code page", 7, [](TKKT& k) { k.TagValueStr = QStringLiteral("漢字テスト😀 €"); },
            emulator::Err::FNBadRequisite, ""},
        {"text in the code page", 7, [](TKKT& k) { k.TagValueStr = QStringLiteral("Чек №1"); }, 0, "Чек №1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FNItem(1), 0);
        // Every value goes to the receipt as tag 1192, and the document's text is then searched
        // for that tag.
        kkt->TagNumber = 1192;
        kkt->TagType = c.type;
        c.set(*kkt);
        EXPECT_EQ(kkt->FNSendTag(), c.code);
        kkt->Summ1 = 50 * Rub;
        kkt->TaxType = 1;
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const int number = kkt->DocumentNumber;
        kkt->RequestDocumentType = 0;
        kkt->DocumentNumber = number;
        kkt->ShowTagNumber = true;
        ASSERT_EQ(kkt->FNGetDocumentAsString(), 0);
        // The text is split on CRLF, and only the line naming [1192] is kept. Its text after ": "
        // must equal the value taken.
        const QStringList lines = QString(kkt->StringForPrinting).split("\r\n").filter("[1192]");
        if (c.code) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('|').toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines.first().endsWith(QStringLiteral(": ") + QString::fromUtf8(c.text)))
                << lines.first().toStdString();
        }
    }
}

// The device holds every tag it writes to its dictionary, whichever command brought it: an item
// name past 128 characters or out of the code page, a second product code of an item.
TEST_F(FNDocumentsTest, TheDictionaryLimitsHoldOnEveryRoadAndAnItemHasOneProductCode)
{
    // Item names of up to 128 characters are accepted on both the FN and the legacy road, and
    // longer ones get FNTLVTooLong. A name outside the code page gets FNBadRequisite.
    for (const int length : {128, 129, 300, 4096}) {
        const QString name(length, QLatin1Char('x'));
        for (const bool legacy : {false, true}) {
            kkt->CheckType = 1;
            kkt->Price = 50 * Rub;
            kkt->Quantity = 1;
            kkt->Department = 1;
            kkt->Tax1 = 0;
            kkt->StringForPrinting = name;
            EXPECT_EQ(legacy ? kkt->Sale() : kkt->FNOperation(), length <= 128 ? 0 : emulator::Err::FNTLVTooLong)
                << length << (legacy ? " sale" : " FN item");
        }
        kkt->StringForPrinting = QStringLiteral("漢字");
        EXPECT_EQ(kkt->FNOperation(), emulator::Err::FNBadRequisite);
        // Only the accepted names opened a receipt, so only then is there one to cancel.
        if (length <= 128) {
            ASSERT_EQ(kkt->CancelCheck(), 0);
        }
    }

    ASSERT_EQ(FNItem(1), 0);
    kkt->TagNumber = 1162;
    kkt->TagType = 9;
    // Type 9 sends the product code as binary given in hex text.
    kkt->TagValueBin = QStringLiteral("0104600000000001");
    EXPECT_EQ(kkt->FNSendTagOperation(), 0);
    // A second product code on the same item is refused as duplicate data, while a new item takes
    // its own code.
    EXPECT_EQ(kkt->FNSendTagOperation(), emulator::Err::FNDuplicateData) << "a second code of the item";
    ASSERT_EQ(FNItem(1), 0);
    EXPECT_EQ(kkt->FNSendTagOperation(), 0) << "the next item has its own";
}

TEST_F(FNDocumentsTest, RegistrationAsTextAndAsOneTag)
{
    // FNGetFiscalizationResult fills INN. Document type 1 with registration number 1 prints the
    // first registration, whose 1018 line holds that INN.
    ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
    const QString inn = kkt->INN;
    kkt->RequestDocumentType = 1;
    kkt->RegistrationNumber = 1;
    kkt->ShowTagNumber = true;
    ASSERT_EQ(kkt->FNGetDocumentAsString(), 0);
    EXPECT_TRUE(QString(kkt->StringForPrinting).split("\r\n").contains("[1018] ИНН ПОЛЬЗ.: " + inn))
        << QString(kkt->StringForPrinting).toStdString();

    kkt->TagNumber = 1018;
    ASSERT_EQ(kkt->FNRequestRegistrationTLV(), 0);
    // The registration tag comes back as one TLV item: FA03 is 1018 least significant first, then
    // two length bytes, then the INN.
    EXPECT_EQ(QString(kkt->TLVData).toLatin1(), QByteArray::fromHex("FA03") + IntToBin(inn.size(), 2) + inn.toLatin1());
    kkt->RegistrationNumber = 2;
    // There is no second registration, so FNNoData.
    EXPECT_EQ(kkt->FNRequestRegistrationTLV(), emulator::Err::FNNoData);
}

TEST_F(FNDocumentsTest, AReceiptAsTextNamesItsTagsAndReadsItsItem)
{
    const int number = ReceiptWithTag();
    kkt->RequestDocumentType = 0;
    kkt->DocumentNumber = number;
    kkt->ShowTagNumber = true;
    ASSERT_EQ(kkt->FNGetDocumentAsString(), 0);
    const QStringList lines = QString(kkt->StringForPrinting).split("\r\n");
    EXPECT_TRUE(lines.contains("[1008] ТЕЛЕФОН ИЛИ ЭЛЕКТРОННЫЙ АДРЕС ПОКУПАТЕЛЯ: покупатель@почта.рф"))
        << lines.join('|').toStdString();
    // In the text, the 1059 line lists the item's subtags as number=value, here the name as 1030
    // and the quantity of 2 as 1023.
    const QStringList item = lines.filter("[1059] ПРЕДМЕТ РАСЧЕТА: ");
    ASSERT_EQ(item.size(), 1) << lines.join('|').toStdString();
    EXPECT_TRUE(item.first().contains("1030=Товар")) << item.first().toStdString();
    EXPECT_TRUE(item.first().contains("1023=2")) << item.first().toStdString();
}

TEST_F(FNDocumentsTest, TicketsArriveTheSetDelayAfterTheirDocumentsAndAreKept)
{
    // With OFDNever, no ticket arrives even after a day. MessageCount then equals the receipt's
    // number, since every document from 1 on is unsent, and the first unsent one is 1.
    emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs().value(0);
    ASSERT_EQ(config.Id, 1);
    EXPECT_EQ(config.OFDTicketDelay, 2) << "the factory delay";
    config.OFDTicketDelay = emulator::OFDNever;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    const int number = ReceiptWithTag();
    emulator::TEmulatorTestInterface::AdvanceClock(1, 24 * 60 * 60);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), number) << "an operator that never answers";
    EXPECT_EQ(int(kkt->DocumentNumber), 1);
    kkt->DocumentNumber = number;
    EXPECT_EQ(kkt->FNGetOFDTicketByDocNumber(), emulator::Err::FNNoData);

    // The handler stands in for the user: it picks the first device in the form's list, sets the
    // delay spin box to 60 and returns true. The config read next shows the change was saved.
    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        form.lstDevices->setCurrentRow(0);
        form.seOFDTicketDelay->setValue(60);
        return true;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    config = emulator::TDeviceSet::Instance().Configs().value(0);
    ASSERT_EQ(config.OFDTicketDelay, 60);
    // Back to the time of the documents: none is a minute old yet.
    emulator::TEmulatorTestInterface::AdvanceClock(1, -24 * 60 * 60);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), number);
    // 61 seconds later every document is over a minute old, so every ticket has arrived.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 61);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), 0);

    // With OFDNever again and a Restart, the tickets already received are kept: nothing is
    // unconfirmed, and the receipt's ticket reads with an 18-character fiscal sign.
    config.OFDTicketDelay = emulator::OFDNever;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    Restart();
    ASSERT_EQ(kkt->FNGetUnconfirmedDocCount(), 0);
    EXPECT_EQ(int(kkt->DocumentCount), 0);
    kkt->DocumentNumber = number;
    ASSERT_EQ(kkt->FNGetOFDTicketByDocNumber(), 0);
    EXPECT_EQ(QString(kkt->FiscalSignOFD).size(), 18);
    EXPECT_EQ(int(kkt->DocumentNumber), number);
}

TEST_F(FNDocumentsTest, OKPKeyUpdateAnswersAndShowsInTheShortStatus)
{
    // Before any key update, the short status reports 254 as the update's result code.
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->UpdateKeysResultCode), 254);
    struct {
        const char* command;
        int code;
        const char* answer;
    } cases[] = {
        {"FE E1 01 02 03 04", emulator::Err::BadParameters, ""},
        {"FE E1 00 00 00 00", 0, "02"},
        {"FE E1 00 00 00 00", 0, "FE"},
        {"FE E2", emulator::Err::NotSupportedByModel, ""},
    };
    kkt->BinaryConversion = 1; // the byte properties carry hex text
    for (const auto& c : cases) {
        kkt->TransferBytes = QString::fromLatin1(c.command);
        EXPECT_EQ(kkt->ExchangeBytes(), c.code) << c.command;
        // "Передано" and "Принято" of the main window.
        EXPECT_EQ(QString(kkt->ECRInput), QString::fromLatin1(c.command));
        if (c.code == 0) {
            EXPECT_EQ(QString(kkt->TransferBytes), QString::fromLatin1(c.answer)) << c.command;
            EXPECT_EQ(QString(kkt->ECROutput), QString::fromLatin1(c.answer)) << c.command;
        }
    }
    // After the exchanges, the short status shows result code 0 and key status 8.
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->UpdateKeysResultCode), 0);
    EXPECT_EQ(int(kkt->UpdateKeysStatus), 8);
}

TEST_F(FNDocumentsTest, MarkedReceiptGivesANotificationReadInBlocksAndConfirmedByItsChecksum)
{
    // A receipt without tag 1162 queues no notification. The two marked receipts queue two,
    // starting at number 1.
    ReceiptWithTag();
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 0) << "a receipt without a marking code has none";
    ReceiptWithTag(1162);
    ReceiptWithTag(1162);
    ASSERT_EQ(kkt->FNGetKMServerExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), 2);
    EXPECT_EQ(int(kkt->MessageNumber), 1);

    kkt->NotificationSize = 0;
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 2);
    const int firstSize = kkt->NotificationSize;
    QMap<int, QByteArray> read;
    int blocks = 0;
    int code = 0;
    // Blocks are read until FNNoData, with the loop capped at 100 blocks. Each block's DataOffset
    // must equal the bytes already collected for its notification number.
    while ((code = kkt->FNReadNotificationBlock()) == 0 && blocks++ < 100) {
        QByteArray& data = read[kkt->NotificationNumber];
        EXPECT_EQ(int(kkt->DataOffset), data.size());
        data += QString(kkt->DataBlock).toLatin1();
    }
    EXPECT_EQ(code, emulator::Err::FNNoData);
    EXPECT_GT(blocks, 2) << "each notification takes more than one block";
    ASSERT_EQ(read.keys(), QList<int>({1, 2}));
    EXPECT_EQ(firstSize, read[1].size()) << "the size of the first notification comes with the start";
    for (const QByteArray& data : read) {
        // Bytes 3 and 4 of a notification (1-based) hold a CRC-CCITT, polynomial 0x1021 and start
        // 0xFFFF, taken over the notification with those two bytes left out.
        const quint16 crc = CRCCITT16(data.left(2) + data.mid(4), 0x1021, 0xFFFF);
        EXPECT_EQ(BinToInt(data, 3, 2), crc);
    }

    kkt->NotificationNumber = 1;
    // A checksum with its lowest bit flipped is refused. The right one confirms notification 1, so
    // after a Restart only notification 2 is left.
    kkt->CheckSum = int(BinToInt(read[1], 3, 2) ^ 1);
    EXPECT_EQ(kkt->FNConfirmNotificationRead(), emulator::Err::FNBadParameters);
    kkt->CheckSum = int(BinToInt(read[1], 3, 2));
    ASSERT_EQ(kkt->FNConfirmNotificationRead(), 0);
    Restart();
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 1);
    EXPECT_EQ(int(kkt->NotificationNumber), 2);
}

TEST_F(FNDocumentsTest, ArchiveFileHoldsTheDocumentsRead)
{
    const int plain = ReceiptWithTag();
    const int marked = ReceiptWithTag(1162);
    QTemporaryDir dir;
    struct {
        bool markingOnly;
        int type;
        QList<int> documents;
    } cases[] = {
        {false, 1, {plain, marked}},
        {true, 1, {marked}},
        {false, 0, {plain, marked}},
    };
    for (const auto& c : cases) {
        // This holds again on each later pass, so saving an archive ends the reading that
        // FNBeginReadArchive began.
        EXPECT_EQ(kkt->FNReadArchiveItem(), emulator::Err::FNWrongState) << "nothing is read before the archive begins";
        ASSERT_EQ(kkt->FNBeginReadArchive(), 0);
        for (int number : {plain, marked}) {
            kkt->DocumentNumber = number;
            ASSERT_EQ(kkt->FNReadArchiveItem(), 0);
        }
        kkt->FileName = dir.filePath(QStringLiteral("archive"));
        kkt->FNArchiveType = c.type;
        kkt->MarkingOnly = c.markingOnly;
        // Every pass writes to the same path, and the file is read back right after the save.
        ASSERT_EQ(kkt->FNSaveArchive(), 0);
        QFile file(dir.filePath(QStringLiteral("archive")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        for (int number : {plain, marked}) {
            const QByteArray mark = c.type == 1
                ? QStringLiteral("[1040] НОМЕР ФД: %1\r\n").arg(number).toUtf8()
                : QByteArray::fromHex("1004") + QByteArray::fromHex("0400") + IntToBin(number, 4);
            EXPECT_EQ(contents.contains(mark), c.documents.contains(number)) << c.type << " " << number;
        }
    }
}

} // namespace

// A VLN is the value's bytes, least significant first, up to its highest byte that is not zero.
TEST(VLNBytes, KeepTheBytesUpToTheHighestThatIsNotZero)
{
    // VLNBytes writes the value least significant byte first and drops the high zero bytes. Zero
    // still gives one byte, and -1 keeps all eight.
    const struct {
        qint64 Value;
        const char* Hex;
    } cases[] = {{0, "00"}, {1, "01"}, {0xFF, "ff"}, {0x100, "0001"}, {0x12345, "452301"},
        {0x00FF000000000000, "000000000000ff"}, {std::numeric_limits<qint64>::max(), "ffffffffffffff7f"},
        {-1, "ffffffffffffffff"}};
    for (const auto& c : cases)
        EXPECT_EQ(emulator::VLNBytes(c.Value).toHex(), QByteArray(c.Hex)) << c.Value;
}
