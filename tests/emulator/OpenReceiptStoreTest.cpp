// The open receipt in the store: every field of it back after a restart, a store of the earlier
// layout (the receipt inside the state) still read, and a damaged receipt never misread.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceErrors.h"

#include <QJsonDocument>
#include <QtEndian>
#include <QJsonObject>
#include <functional>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TMarkingMembers, driver::TPrintingMembers,
    driver::TReceiptsMembers, driver::TResultMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

using emulator::TEmulatorTestInterface;
using kktfixture::TStoreEditor;

namespace {

// The store writes the parts' names as blobs.
constexpr const char* ReceiptPart = "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('receipt' AS BLOB)";
// Writes the bound body over the same row that ReceiptPart reads.
constexpr const char* SetReceiptPart
    = "UPDATE parts SET body = ? WHERE device_id = 1 AND name = CAST('receipt' AS BLOB)";

} // namespace

// Adds store helpers to the driver test: selling a line, reading the last document's items, and
// putting a damaged or earlier-layout receipt into the store before a new driver object reads it.
class OpenReceiptStoreTest : public VirtualKKTTest {
protected:
    // The item containers of the last fiscal document: what the receipt's lines became.
    QVector<emulator::TFNTag> LastItems()
    {
        auto device = TEmulatorTestInterface::Device(1);
        // The device's lock is held while its fiscal storage is read.
        std::lock_guard guard(device->Lock());
        QVector<emulator::TFNTag> items;
        for (const auto& tag : device->FN().Documents().last().Tags)
            if (tag.Number == 1059)
                items.append(tag);
        return items;
    }

    void Sell(qint64 price, double quantity, const QString& text)
    {
        kkt->Price = price;
        kkt->Quantity = quantity;
        kkt->StringForPrinting = text;
        // A failed sale is a fatal failure, but ASSERT here returns only from this helper.
        ASSERT_EQ(kkt->Sale(), 0);
    }

    // From a fresh store, a receipt of 2 × 7.00 with its part as the edit makes it; a new driver
    // object reads it. The part as written.
    QByteArray SellWithReceiptPart(const std::function<QByteArray(const QByteArray&)>& edit)
    {
        // A fresh store. The driver object is then dropped and the devices reloaded, so the store
        // holds the receipt before it is read.
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        Sell(7 * Rub, 2, QStringLiteral("Товар"));
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        QByteArray whole;
        {
            TStoreEditor store;
            whole = store.Read(ReceiptPart);
            // The editor's lifetime ends with this block, before the new driver object is made.
            EXPECT_TRUE(store.Write(SetReceiptPart, edit(whole)));
        }
        kkt = std::make_unique<TKKT>();
        return whole;
    }

    // A store as an earlier build wrote it, with the receipt as JSON inside the state and no
    // receipt part: one line of 2 × 12.00 in the department; a new driver object reads it.
    void StoreReceiptInState(int department)
    {
        // The earlier layout's receipt as JSON, with amounts as strings; only the department is
        // spliced in.
        const QByteArray earlier = QByteArray(R"({"open":true,"kind":0,"correction":false,"lines":[{"kind":0,
            "price":"120000","quantity":"2000","department":)")
            + QByteArray::number(department) + R"(,"taxes":[0,0,0,0],"rate":0,"text":"Товар","sum":"240000",
            "tax":"0","storno":false,"fn":{"paymentTypeSign":4,"paymentItemSign":1,"tags":[]}}],"discounts":"0",
            "charges":"0","operations":1,"nonFiscal":false,"datePending":false,"pendingDate":""})";
        // A sale first puts an open receipt into the store. Its own part is later deleted and its
        // copy in the state replaced, so only the earlier JSON remains.
        Sell(1 * Rub, 1, QStringLiteral("Не то"));
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        kktfixture::StoreAsEarlierLayout();
        {
            TStoreEditor store;
            QJsonObject state
                = QJsonDocument::fromJson(store.Read("SELECT state FROM devices WHERE id = 1")).object();
            state.insert("receipt", QJsonDocument::fromJson(earlier).object());
            EXPECT_TRUE(store.Write(
                "UPDATE devices SET state = ? WHERE id = 1", QJsonDocument(state).toJson(QJsonDocument::Compact)));
            EXPECT_TRUE(store.Exec("DELETE FROM parts WHERE name = CAST('receipt' AS BLOB)"));
            // The layout whose stores hold the open receipt in the state.
            EXPECT_TRUE(store.Exec("PRAGMA user_version = 0"));
        }
        kkt = std::make_unique<TKKT>();
    }
};

TEST_F(OpenReceiptStoreTest, EveryCommandOfAReceiptCanBeFollowedByARestart)
{
    struct TLine {
        qint64 price;
        double quantity;
        int tax, department;
        const char* text;
        int paymentTypeSign, paymentItemSign, measureUnit;
    };
    // Fills each item field from the line and calls FNOperation with CheckType 1.
    const auto item = [&](const TLine& line) {
        kkt->CheckType = 1;
        kkt->Price = line.price;
        kkt->Quantity = line.quantity;
        kkt->Tax1 = line.tax;
        kkt->Department = line.department;
        kkt->StringForPrinting = QString::fromUtf8(line.text);
        kkt->PaymentTypeSign = line.paymentTypeSign;
        kkt->PaymentItemSign = line.paymentItemSign;
        kkt->MeasureUnit = line.measureUnit;
        return kkt->FNOperation();
    };
    // Five receipt commands: an item, a tag sent after it, a second item, a discount and a charge.
    const std::function<int()> steps[] = {
        [&] {
            return item({50 * Rub, 1.5, 1, 2, "Сыр весовой", 1, 2, 11});
        },
        [&] {
            kkt->TagNumber = 1191;
            kkt->TagType = 7;
            kkt->TagValueStr = QStringLiteral("реквизит строки");
            return kkt->FNSendTagOperation();
        },
        [&] {
            return item({10 * Rub, 3, 4, 1, "Хлеб", 4, 1, 0});
        },
        [&] {
            kkt->Summ1 = 5 * Rub;
            kkt->StringForPrinting = QString();
            return kkt->Discount();
        },
        [&] {
            kkt->Summ1 = 2 * Rub;
            return kkt->Charge();
        },
    };
    // Runs the steps with or without a restart after each, then closes with the subtotal as the
    // payment. It returns that total so the two runs can be compared.
    const auto receipt = [&](bool restarts) {
        for (const auto& step : steps) {
            EXPECT_EQ(step(), 0);
            if (restarts)
                Restart();
        }
        EXPECT_EQ(kkt->CheckSubTotal(), 0);
        // CheckSubTotal answers in Summ1, which is written back as the cash paid.
        const qint64 total = kkt->Summ1;
        kkt->Summ1 = total;
        kkt->TaxType = 1;
        EXPECT_EQ(kkt->FNCloseCheckEx(), 0);
        return total;
    };
    const qint64 straight = receipt(false);
    const QVector<emulator::TFNTag> items = LastItems();
    ASSERT_EQ(items.size(), 2);

    // A fresh store, so the restarted run starts where the straight one did.
    TEmulatorTestInterface::ResetDevices();
    kkt = std::make_unique<TKKT>();
    EXPECT_EQ(receipt(true), straight);
    const QVector<emulator::TFNTag> restarted = LastItems();
    ASSERT_EQ(restarted.size(), items.size());
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(restarted[i].Value, items[i].Value) << "item " << i << " as read back from the store";
}

TEST_F(OpenReceiptStoreTest, AStoreOfTheEarlierLayoutKeepsItsOpenReceipt)
{
    StoreReceiptInState(1);
    ASSERT_EQ(kkt->CheckSubTotal(), 0);
    // 2 × 12.00 from the earlier JSON; the first 1.00 sale went with the replaced state and the
    // deleted part.
    EXPECT_EQ(qint64(kkt->Summ1), 24 * Rub) << "the receipt as the earlier build stored it";

    // This sale writes the receipt to its own part, which is what is read after the restart: 24 +
    // 1 = 25.
    Sell(1 * Rub, 1, QStringLiteral("Ещё"));
    Restart();
    ASSERT_EQ(kkt->CheckSubTotal(), 0);
    EXPECT_EQ(qint64(kkt->Summ1), 25 * Rub) << "the receipt's own part wins over the copy in the state";
    kkt->Summ1 = 25 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    // The whole 25.00 reaches department 1, the earlier JSON's line included.
    EXPECT_EQ(CashRegister(emulator::CashReg::Department(emulator::TReceiptKind::Sale, 1)), 25 * Rub);
}

TEST_F(OpenReceiptStoreTest, ADamagedReceiptIsNamedInTheAnswerUntilItIsWhole)
{
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage;
    };
    // Damage of each kind: one byte short, one extra, the first byte changed, half cut off, or
    // empty.
    const Case cases[] = {
        {"cut short", [](const QByteArray& bytes) { return bytes.chopped(1); }},
        {"a byte too many", [](const QByteArray& bytes) { return bytes + '\0'; }},
        {"another layout", [](const QByteArray& bytes) { return char(bytes[0] + 1) + bytes.mid(1); }},
        {"cut in half", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray whole = SellWithReceiptPart(c.damage);
        // Even a status request answers StoreFailed, with the reason in ResultCodeDescription.
        EXPECT_EQ(kkt->GetShortECRStatus(), emulator::Err::StoreFailed);
        EXPECT_TRUE(QString(kkt->ResultCodeDescription).contains(QLatin1String("unreadable receipt")))
            << QString(kkt->ResultCodeDescription).toStdString();
        {
            TStoreEditor store;
            EXPECT_EQ(store.Read(ReceiptPart), c.damage(whole)) << "nothing is written over it";
            // The whole part goes back. The same driver object, with no restart, then finds the 2
            // × 7.00 receipt.
            EXPECT_TRUE(store.Write(SetReceiptPart, whole));
        }
        ASSERT_EQ(kkt->CheckSubTotal(), 0);
        EXPECT_EQ(qint64(kkt->Summ1), 14 * Rub);
    }
}

TEST_F(OpenReceiptStoreTest, AReceiptLineOutsideTheLimitsOfItsCommandIsDamageNamedByItsMember)
{
    // Where the first line's fields lie in the part: the receipt's head takes 41 bytes, then the
    // line's kind, price, quantity, whether its sum was given and its sum.
    constexpr int Department = 70, FirstTaxGroup = 74, LastTaxGroup = 86, TaxRate = 90;
    struct Case {
        int offset;
        qint32 value;
        const char* member;
    };
    // Departments of 0x00100000, 17 and 0, a tax group of 7 or -1 in the first or last of four
    // groups, and tax rates of 11 and 1000.
    const Case cases[] = {
        {Department, 0x00100000, "lines[0].department"},
        {Department, 17, "lines[0].department"},
        {Department, 0, "lines[0].department"},
        {FirstTaxGroup, 7, "lines[0].taxGroups"},
        {LastTaxGroup, -1, "lines[0].taxGroups"},
        {TaxRate, 1000, "lines[0].taxRate"},
        {TaxRate, 11, "lines[0].taxRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" = ") + std::to_string(c.value));
        const QByteArray whole = SellWithReceiptPart([&c](const QByteArray& bytes) {
            QByteArray damaged = bytes;
            // Overwrites four bytes at the offset with the value in big-endian order.
            qToBigEndian(c.value, damaged.data() + c.offset);
            return damaged;
        });
        // The part as written has department 1 at offset 70, so the offsets still match its
        // layout.
        ASSERT_EQ(qFromBigEndian<qint32>(whole.constData() + Department), 1) << "the line's department is where told";
        kkt->Summ1 = 14 * Rub;
        // The line's limits are checked on closing, and the member is named in the description.
        EXPECT_EQ(kkt->CloseCheck(), emulator::Err::StoreFailed);
        const QString expected = QStringLiteral("damaged receipt, member \"%1\"").arg(QLatin1String(c.member));
        EXPECT_TRUE(QString(kkt->ResultCodeDescription).contains(expected))
            << QString(kkt->ResultCodeDescription).toStdString();
        {
            TStoreEditor store;
            EXPECT_TRUE(store.Write(SetReceiptPart, whole));
        }
        // With the part whole again, the same receipt closes and 14.00 reaches department 1.
        ASSERT_EQ(kkt->CloseCheck(), 0);
        EXPECT_EQ(CashRegister(emulator::CashReg::Department(emulator::TReceiptKind::Sale, 1)), 14 * Rub);
    }
}

TEST_F(OpenReceiptStoreTest, AReceiptInTheStateOfAnEarlierLayoutIsHeldToTheSameLimits)
{
    // Department 17 in the earlier JSON is refused on close, like 17 in the part, and named the
    // same way.
    StoreReceiptInState(17);
    kkt->Summ1 = 24 * Rub;
    EXPECT_EQ(kkt->CloseCheck(), emulator::Err::StoreFailed);
    EXPECT_TRUE(QString(kkt->ResultCodeDescription).contains(QLatin1String("member \"lines[0].department\"")))
        << QString(kkt->ResultCodeDescription).toStdString();
}

TEST_F(OpenReceiptStoreTest, AReceiptLongerThanAPieceOfItsPartReadsBackWholeAsItGrowsAndShrinks)
{
    // Each line sells 1.00 with a long text, so the part grows with the number of lines.
    const auto sellLines = [this](int lines) {
        for (int i = 0; i < lines; ++i)
            Sell(1 * Rub, 1, QStringLiteral("Строка %1 длинного чека").arg(i));
    };
    const auto subtotal = [this] {
        EXPECT_EQ(kkt->CheckSubTotal(), 0);
        return qint64(kkt->Summ1);
    };
    // Past several pieces, then after a cancel a receipt of one piece, then one of two pieces
    // over the pieces the long one left.
    sellLines(150);
    Restart();
    EXPECT_EQ(subtotal(), 150 * Rub);
    // Cancel, then one line: the shorter part must not pick up pieces left from the 150-line
    // receipt.
    ASSERT_EQ(kkt->CancelCheck(), 0);
    sellLines(1);
    Restart();
    EXPECT_EQ(subtotal(), 1 * Rub);
    // 40 more lines, 41 in all, written over what the long receipt left.
    sellLines(40);
    Restart();
    EXPECT_EQ(subtotal(), 41 * Rub);
    kkt->Summ1 = 41 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    Restart();
    // The closed receipt's sum is still in the department register after the restart.
    EXPECT_EQ(CashRegister(emulator::CashReg::Department(emulator::TReceiptKind::Sale, 1)), 41 * Rub);
}
