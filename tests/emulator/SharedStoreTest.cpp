// Several processes on one device store: no lost update between them, and a writer killed at any
// moment leaves every device as before or after its last command.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceErrors.h"
#include "tests/fixtures/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <map>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TSettingsMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;
using emulator::TReceiptKind;
namespace CashReg = emulator::CashReg;
namespace OpReg = emulator::OpReg;
using kktfixture::TStoreEditor;

namespace {

// The unit price of every sale in these tests. Receipt totals are whole multiples of it, so sums
// can be compared exactly.
constexpr qint64 Rub = 10000;

// Sells the given number of items one at a time, each at Rub with quantity 1, and returns the
// first nonzero code. Otherwise it closes with exactly the total paid, for example Summ1 = 3 × Rub
// for three items.
int Receipt(TKKT& kkt, int items)
{
    kkt.Price = Rub;
    kkt.Quantity = 1;
    for (int i = 0; i < items; ++i)
        if (int code = kkt.Sale())
            return code;
    kkt.Summ1 = items * Rub;
    return kkt.CloseCheck();
}

// The call, repeated while the device answers that it is busy, as the driver's busy handling does.
int WhileBusy(const std::function<int()>& call)
{
    // Only PrintingPrevious is retried, at most 100000 more times with 200 µs between tries, so
    // the sleeps add up to about 20 s at most. Any other code returns at once.
    int code = call();
    for (int tries = 0; code == emulator::Err::PrintingPrevious && tries < 100000; ++tries) {
        QThread::usleep(200);
        code = call();
    }
    return code;
}

// A receipt of three items at this price, each call repeated while the device is busy.
int ReceiptWhileBusy(TKKT& kkt, qint64 price)
{
    // Price and Quantity are set inside the retried lambda so that each retry sends the same sale.
    // A failure on any of the three sales ends the receipt with that code.
    for (int i = 0; i < 3; ++i)
        if (int code = WhileBusy([&] {
                kkt.Price = price;
                kkt.Quantity = 1;
                return kkt.Sale();
            }))
            return code;
    return WhileBusy([&] {
        kkt.Summ1 = 3 * price;
        return kkt.CloseCheck();
    });
}

// The child's side: the parent's store, a driver object of its own.
std::unique_ptr<TKKT> ChildDriver()
{
    // The child reloads the devices so that it reads the store the parent has written, then uses a
    // driver object of its own with password 30.
    TEmulatorTestInterface::ReloadDevices();
    auto kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    return kkt;
}

} // namespace

class SharedStoreTest : public VirtualKKTTest {
protected:
    // The receipts the storage holds after the given document, and their sum.
    void ReceiptDocumentsAfter(int first, int& count, qint64& sum)
    {
        // The device lock is held for the whole walk, so the document list cannot change during
        // it. Numbers must run 1, 2, 3… with no gap, and only receipts numbered after first are
        // counted and summed.
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        count = 0;
        sum = 0;
        int expected = 0;
        for (const auto& d : device->FN().Documents()) {
            EXPECT_EQ(d.Number, ++expected) << "numbers follow on";
            if (d.Number > first && d.Type == emulator::FNDoc::Receipt) {
                ++count;
                sum += d.Sum;
            }
        }
    }

    // Reads one operation register. A failed read is recorded as a test failure, and the stale
    // value is still returned.
    int OperationRegister(int number)
    {
        kkt->RegisterNumber = number;
        EXPECT_EQ(kkt->GetOperationReg(), 0);
        return kkt->ContentsOfOperationRegister;
    }

    // The number of the last document in the fiscal storage, as FNGetStatus reports it.
    int LastDocument()
    {
        EXPECT_EQ(kkt->FNGetStatus(), 0);
        return kkt->DocumentNumber;
    }
};

// When run as the child ("alternate"), the test reads commands until an empty line. "sale" answers
// one receipt's code, "cash N" answers how many of N cash incomes failed, and "last" answers the
// last document number.
TEST_F(SharedStoreTest, TwoProcessesAlternatingSalesAddUp)
{
    if (fixtures::ChildRole() == "alternate") {
        auto own = ChildDriver();
        for (QByteArray command = fixtures::ReadCommand(); !command.isEmpty(); command = fixtures::ReadCommand()) {
            if (command == "sale")
                fixtures::Say(QByteArray::number(Receipt(*own, 1)));
            else if (command.startsWith("cash ")) {
                int failures = 0;
                own->Summ1 = Rub;
                for (int i = command.mid(5).toInt(); i > 0; --i)
                    failures += own->CashIncome() != 0;
                fixtures::Say(QByteArray::number(failures));
            } else if (command == "last") {
                own->FNGetStatus();
                fixtures::Say(QByteArray::number(int(own->DocumentNumber)));
            }
        }
        return;
    }
    ASSERT_EQ(kkt->OpenSession(), 0);
    const int first = LastDocument();
    fixtures::TChildProcess child;
    // The child runs this same test with the role "alternate", which takes the branch above.
    ASSERT_TRUE(child.Start("SharedStoreTest.TwoProcessesAlternatingSalesAddUp", "alternate"));
    constexpr int Rounds = 500;
    for (int i = 0; i < Rounds; ++i) {
        // Strict alternation: the parent closes a receipt, then waits until the child has closed
        // one, 500 times each.
        ASSERT_EQ(Receipt(*kkt, 1), 0);
        child.Send("sale");
        ASSERT_EQ(child.WaitLine(), "0") << child.Output().toStdString();
    }
    // Both at once: each command waits for the other's transaction.
    constexpr int Incomes = 200;
    // The child's 200 incomes and the parent's 200 run at the same time. None may fail, and none
    // may be lost.
    child.Send("cash " + QByteArray::number(Incomes));
    kkt->Summ1 = Rub;
    for (int i = 0; i < Incomes; ++i)
        ASSERT_EQ(kkt->CashIncome(), 0);
    ASSERT_EQ(child.WaitLine(), "0");
    child.Send("last");
    const QByteArray childLast = child.WaitLine();
    EXPECT_EQ(child.Finish(), 0) << child.Output().toStdString();

    // After a restart every value is reread from the store. The drawer must hold (2×500 + 2×200) ×
    // Rub = 1400 × Rub. The last document is first + 1000 because only the receipts are counted
    // against it.
    Restart();
    EXPECT_EQ(OperationRegister(OpReg::ShiftReceipts(TReceiptKind::Sale)), 2 * Rounds);
    EXPECT_EQ(CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale)), 2 * Rounds * Rub);
    EXPECT_EQ(CashRegister(CashReg::GrandTotal(TReceiptKind::Sale)), 2 * Rounds * Rub);
    EXPECT_EQ(CashRegister(CashReg::CashInDrawer), (2 * Rounds + 2 * Incomes) * Rub);
    EXPECT_EQ(LastDocument(), first + 2 * Rounds);
    EXPECT_EQ(childLast.toInt(), first + 2 * Rounds) << "the other process sees the same storage";
    int count = 0;
    qint64 sum = 0;
    ReceiptDocumentsAfter(first, count, sum);
    EXPECT_EQ(count, 2 * Rounds);
    EXPECT_EQ(sum, 2 * Rounds * Rub);
}

TEST_F(SharedStoreTest, AWriterKilledAtAnyMomentLeavesEveryClosedReceiptInDocumentsAndRegisters)
{
    // The writer sells three-item receipts until it is killed, and never reports anything after
    // "ready".
    constexpr int Items = 3;
    if (fixtures::ChildRole() == "writer") {
        auto own = ChildDriver();
        fixtures::Say("ready");
        for (;;)
            Receipt(*own, Items);
    }
    ASSERT_EQ(kkt->OpenSession(), 0);
    const int first = LastDocument();
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE(kill);
        {
            fixtures::TChildProcess writer;
            ASSERT_TRUE(writer.Start(
                "SharedStoreTest.AWriterKilledAtAnyMomentLeavesEveryClosedReceiptInDocumentsAndRegisters", "writer"));
            ASSERT_EQ(writer.WaitLine(), "ready") << writer.Output().toStdString();
            // The kill falls at a random moment 2 to 39 ms after "ready", so over 50 rounds it
            // lands at different points of a receipt.
            QThread::msleep(QRandomGenerator::global()->bounded(2, 40));
            writer.Kill();
        }
        // The restart must find the store readable, with no store error.
        Restart();
        ASSERT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
        ASSERT_EQ(kkt->GetShortECRStatus(), 0);
        // An open receipt left by the writer is checked here: its subtotal lies between one item
        // and all three. It is then cancelled so the next round starts clean.
        if (kkt->ECRMode == 8) {
            // Only the writer's committed sales are in the open receipt.
            ASSERT_EQ(kkt->CheckSubTotal(), 0);
            EXPECT_GE(qint64(kkt->Summ1), 1 * Rub);
            EXPECT_LE(qint64(kkt->Summ1), Items * Rub);
            ASSERT_EQ(kkt->CancelCheck(), 0);
        }
        int count = 0;
        qint64 sum = 0;
        ReceiptDocumentsAfter(first, count, sum);
        // The registers must agree with the documents, and every receipt must be whole, three
        // items at Rub: sum = count × 3 × Rub.
        EXPECT_EQ(OperationRegister(OpReg::ShiftReceipts(TReceiptKind::Sale)), count);
        EXPECT_EQ(CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale)), sum);
        EXPECT_EQ(sum, count * Items * Rub);
    }
    // After 50 kills the state folder may hold only files whose names begin with "devices.sqlite".
    for (const QString& name : QDir(TDeviceSet::StateFolder()).entryList(QDir::Files))
        EXPECT_TRUE(name.startsWith("devices.sqlite")) << "no leftovers: " << name.toStdString();
}

TEST_F(SharedStoreTest, FourProcessesSellingOnOneDeviceNeverMixTheirReceipts)
{
    // The powers of ten keep the sums apart: a receipt of three items is exactly 3 × price only
    // when all three items were sold at the same price.
    constexpr int Receipts = 25;
    // Prices no mix of three items of the others can make up.
    const qint64 prices[] = {1 * Rub, 10 * Rub, 100 * Rub, 1000 * Rub};
    // Child roles are "seller 1" to "seller 3". Each picks its price by that index and waits for
    // "go" so that all sellers start together. The parent sells at prices[0].
    if (fixtures::ChildRole().startsWith("seller ")) {
        auto own = ChildDriver();
        const qint64 price = prices[fixtures::ChildRole().mid(7).toInt()];
        fixtures::Say("ready");
        fixtures::ReadCommand();
        int failures = 0;
        for (int i = 0; i < Receipts; ++i)
            failures += ReceiptWhileBusy(*own, price) != 0;
        fixtures::Say(QByteArray::number(failures));
        return;
    }
    ASSERT_EQ(kkt->OpenSession(), 0);
    const int first = LastDocument();
    const qint64 salesBefore = CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale));
    fixtures::TChildProcess sellers[3];
    for (int p = 0; p < 3; ++p) {
        ASSERT_TRUE(sellers[p].Start("SharedStoreTest.FourProcessesSellingOnOneDeviceNeverMixTheirReceipts",
            QStringLiteral("seller %1").arg(p + 1)));
        ASSERT_EQ(sellers[p].WaitLine(), "ready") << sellers[p].Output().toStdString();
    }
    for (auto& seller : sellers)
        seller.Send("go");
    int failures = 0;
    for (int i = 0; i < Receipts; ++i)
        failures += ReceiptWhileBusy(*kkt, prices[0]) != 0;
    EXPECT_EQ(failures, 0);
    for (auto& seller : sellers) {
        // Each seller gets up to 120000 ms to report its failure count, which must be "0".
        EXPECT_EQ(seller.WaitLine(120000), "0") << seller.Output().toStdString();
        EXPECT_EQ(seller.Finish(), 0);
    }

    Restart();
    // The receipt sums are counted under the device lock after a restart. Each of the four sums 3
    // × price must occur 25 times, and no other sum may appear.
    std::map<qint64, int> receiptsOfSum;
    qint64 sum = 0;
    {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        for (const auto& d : device->FN().Documents())
            if (d.Number > first && d.Type == emulator::FNDoc::Receipt) {
                ++receiptsOfSum[d.Sum];
                sum += d.Sum;
            }
    }
    for (const qint64 price : prices)
        EXPECT_EQ(receiptsOfSum[3 * price], Receipts) << "whole receipts of " << price;
    EXPECT_EQ(receiptsOfSum.size(), std::size(prices)) << "no receipt holds another process's item";
    // Shift sales are compared as the change since the test began, because earlier sales may
    // already sit in the register. The receipt count of 4 × 25 = 100 is compared as it stands.
    EXPECT_EQ(CashRegister(CashReg::ShiftTotal(TReceiptKind::Sale)) - salesBefore, sum);
    EXPECT_EQ(OperationRegister(OpReg::ShiftReceipts(TReceiptKind::Sale)), 4 * Receipts);
}

TEST_F(SharedStoreTest, AStoreSetAsideByAnotherProgramIsNoticedBeforeTheNextCommand)
{
    if (fixtures::ChildRole() == "seller") {
        auto own = ChildDriver();
        // Each command is answered with "failures document-number". "open" opens a session, and
        // "sell N" closes N one-item receipts.
        for (QByteArray command = fixtures::ReadCommand(); !command.isEmpty(); command = fixtures::ReadCommand()) {
            int failures = 0;
            if (command == "open")
                failures = own->OpenSession() != 0;
            for (int i = command.startsWith("sell ") ? command.mid(5).toInt() : 0; i > 0; --i)
                failures += Receipt(*own, 1) != 0;
            own->FNGetStatus();
            fixtures::Say(QByteArray::number(failures) + ' ' + QByteArray::number(int(own->DocumentNumber)));
        }
        return;
    }
    // This process gives up its driver object while the child works, and gets a new one only at
    // the end.
    kkt.reset();
    fixtures::TChildProcess seller;
    ASSERT_TRUE(seller.Start("SharedStoreTest.AStoreSetAsideByAnotherProgramIsNoticedBeforeTheNextCommand", "seller"));
    seller.Send("open");
    const QByteArray opened = seller.WaitLine();
    ASSERT_TRUE(opened.startsWith("0 ")) << seller.Output().toStdString();
    seller.Send("sell 5");
    const QByteArray sold = seller.WaitLine();
    ASSERT_EQ(sold, "0 " + QByteArray::number(opened.mid(2).toInt() + 5));

    // Another device of the store damaged, and the store reset here while the seller goes on.
    TEmulatorTestInterface::ReloadDevices();
    const QString path = TDeviceSet::StoreFilePath();
    // The state of device 2 is damaged by setting documentNumber to a string. ResetDamagedStore
    // then sets the file aside, returns that file's path and starts a new store, while the seller
    // keeps running.
    QJsonObject state = QJsonDocument::fromJson(TStoreEditor(path).Read("SELECT state FROM devices WHERE id = 2")).object();
    state["documentNumber"] = QStringLiteral("x");
    EXPECT_TRUE(TStoreEditor(path).Write("UPDATE devices SET state = ? WHERE id = 2", QJsonDocument(state).toJson()));
    const QString aside = TDeviceSet::Instance().ResetDamagedStore();
    ASSERT_FALSE(aside.isEmpty());
    // The count of device 1's documents in the file set aside is taken now, to show later that the
    // seller wrote nothing more into it.
    const QByteArray asideDocuments = TStoreEditor(aside).Read("SELECT count(*) FROM documents WHERE device_id = 1");

    seller.Send("open");
    // The seller's next "open" must give the same reply as its first, because it works on the new
    // store from the factory state. Five sales then bring the same document number.
    EXPECT_EQ(seller.WaitLine(), opened) << "the seller works on the new store, at factory state";
    seller.Send("sell 5");
    EXPECT_EQ(seller.WaitLine(), sold);
    seller.Send("");
    EXPECT_EQ(seller.Finish(), 0) << seller.Output().toStdString();

    EXPECT_EQ(TStoreEditor(aside).Read("SELECT count(*) FROM documents WHERE device_id = 1"), asideDocuments)
        << "nothing is written into the file set aside";
    // A new driver here must see the seller's document number and 5 × Rub in the drawer, both read
    // from the new store.
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    EXPECT_EQ(LastDocument(), sold.mid(2).toInt()) << "this program sees what the seller sold";
    EXPECT_EQ(CashRegister(CashReg::CashInDrawer), 5 * Rub);
}

// A sound store copied over the path (the same file, its bytes replaced, as cp puts it there)
// while another program sells: no program applies the old file's journal to it, the seller goes
// on in the store now at the path or fails naming it, and every receipt it was told closed is
// in the file at the path.
TEST_F(SharedStoreTest, AStoreCopiedOverThePathWhileAnotherProgramSellsIsNeverTornAndKeepsItsReceipts)
{
    // This seller answers with the number of operations that succeeded, not the number that
    // failed.
    if (fixtures::ChildRole() == "seller") {
        auto own = ChildDriver();
        for (QByteArray command = fixtures::ReadCommand(); !command.isEmpty(); command = fixtures::ReadCommand()) {
            int closed = 0;
            if (command == "open")
                closed = own->OpenSession() == 0;
            for (int i = command.startsWith("sell ") ? command.mid(5).toInt() : 0; i > 0; --i)
                closed += Receipt(*own, 1) == 0;
            fixtures::Say(QByteArray::number(closed));
        }
        return;
    }
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    const QString path = TDeviceSet::StoreFilePath();
    const QString copy = path + QStringLiteral(".copy");
    fixtures::TChildProcess seller;
    ASSERT_TRUE(seller.Start(
        "SharedStoreTest.AStoreCopiedOverThePathWhileAnotherProgramSellsIsNeverTornAndKeepsItsReceipts", "seller"));
    seller.Send("open");
    ASSERT_EQ(seller.WaitLine(), "1") << seller.Output().toStdString();
    seller.Send("sell 5");
    ASSERT_EQ(seller.WaitLine(), "5");
    // VACUUM INTO writes a sound copy of the store. Its highest document number for device 1 is
    // the point the path is later rolled back to.
    ASSERT_TRUE(TStoreEditor(path).Exec(QByteArray("VACUUM INTO '" + QFile::encodeName(copy) + "'").constData()));
    const int copied = TStoreEditor(copy).Read("SELECT max(number) FROM documents WHERE device_id = 1").toInt();
    ASSERT_GT(copied, 0);
    // Five more sales after the copy leave receipts the copy lacks, and the -wal journal must
    // exist.
    seller.Send("sell 5");
    ASSERT_EQ(seller.WaitLine(), "5");
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    {
        // The copy's bytes are written over the path's file in place, truncating it first, so the
        // file at the path keeps its identity while its content becomes the copy's.
        QFile from(copy);
        QFile to(path);
        ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(to.write(from.readAll()), from.size());
    }
    seller.Send("sell 5");
    // The number of sales the seller reports closed after the overwrite. Only these, on top of
    // copied, are expected; the five sales made between the copy and the overwrite are gone with
    // the old bytes.
    const int closedAfter = seller.WaitLine().toInt();
    seller.Send("");
    EXPECT_EQ(seller.Finish(), 0) << seller.Output().toStdString();

    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    ASSERT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    // quick_check must answer "ok", so the file at the path is not torn.
    EXPECT_EQ(TStoreEditor(path).Read("PRAGMA quick_check"), "ok");
    EXPECT_EQ(LastDocument(), copied + closedAfter) << "every receipt told closed is in the file at the path";
}

// A program killed while it folds the journal into the file has written part of it there: the
// record says a checkpoint was under way, and the next program keeps the journal, which holds what
// the file lacks.
TEST_F(SharedStoreTest, AJournalWhoseCheckpointWasCutShortIsKeptWithEveryReceiptInIt)
{
    if (fixtures::ChildRole() == "seller") {
        auto own = ChildDriver();
        // The seller closes one receipt, reports its code and then waits for a command, so it is
        // killed while idle with its journal still holding the receipt.
        fixtures::Say(QByteArray::number(Receipt(*own, 1)));
        fixtures::ReadCommand();
        return;
    }
    ASSERT_EQ(kkt->OpenSession(), 0);
    const int first = LastDocument();
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    {
        fixtures::TChildProcess seller;
        ASSERT_TRUE(
            seller.Start("SharedStoreTest.AJournalWhoseCheckpointWasCutShortIsKeptWithEveryReceiptInIt", "seller"));
        ASSERT_EQ(seller.WaitLine(), "0") << seller.Output().toStdString();
        seller.Kill();
    }
    const QString path = TDeviceSet::StoreFilePath();
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    // As the checkpoint left them: the record says it was under way, and the file was written.
    ASSERT_TRUE(kktfixture::EditStoreRecord([](QList<QByteArray>& words) { words.last() = "folding"; }));
    {
        // The file's first 1024 bytes are written back in place, so the file has been written to,
        // as a checkpoint cut short would leave it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray page = file.read(1024);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(page), page.size());
    }

    // A new driver must open the store with no error and find the journal's receipt as document
    // first + 1, with the file passing quick_check.
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    ASSERT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    EXPECT_EQ(LastDocument(), first + 1) << "the receipt the journal holds";
    EXPECT_EQ(TStoreEditor(path).Read("PRAGMA quick_check"), "ok");
}
