// Stores that earlier builds wrote, one of each layout, opened by this build: every document
// found, the open receipt closed, another receipt run, and the store written at this layout.
#include "VirtualKKTFixture.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using VirtualKKTTest = VirtualKKTTestWith<driver::TPrintingMembers, driver::TReceiptsMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;

namespace {

// The store's user_version, read beside the devices' own connection.
int StoredLayout() { return kktfixture::TStoreEditor().Read("PRAGMA user_version").toInt(); }

QVector<int> DocumentNumbers()
{
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    QVector<int> numbers;
    for (const auto& document : device->FN().Documents())
        numbers.append(document.Number);
    return numbers;
}

} // namespace

class StoreLayoutsTest : public VirtualKKTTest {
protected:
    // The fixture put in place of the store, and the driver object connected to it.
    void OpenFixture(const QString& name)
    {
        const QString fixture = QStringLiteral(KKT_STORE_FIXTURES "/") + name;
        ASSERT_TRUE(QFileInfo::exists(fixture)) << fixture.toStdString();
        kkt.reset();
        TEmulatorTestInterface::ResetDevices();
        kktfixture::PutStore(fixture);
    }
};

TEST_F(StoreLayoutsTest, AStoreOfEachEarlierLayoutOpensWithEveryDocumentAndTakesReceipts)
{
    // Each written by the build of its layout: a registered storage, a shift with two receipts,
    // and a third receipt open with one line of 2 × 12.34.
    for (int layout = 0; layout < emulator::TDeviceStore::Layout; ++layout) {
        SCOPED_TRACE(layout);
        ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("layout-%1.sqlite").arg(layout)));
        ASSERT_EQ(StoredLayout(), layout);

        kkt = std::make_unique<TKKT>();
        EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
        const QVector<int> stored = DocumentNumbers();
        ASSERT_GE(stored.size(), 3) << "the registration and two receipts";
        for (qsizetype i = 0; i < stored.size(); ++i)
            EXPECT_EQ(stored[i], i + 1);
        EXPECT_EQ(StoredLayout(), emulator::TDeviceStore::Layout) << "written whole at this layout";

        ASSERT_EQ(kkt->CheckSubTotal(), 0);
        EXPECT_EQ(qint64(kkt->Summ1), 246800) << "the open receipt as it was stored";
        kkt->Summ1 = 30 * Rub;
        ASSERT_EQ(kkt->CloseCheck(), 0);
        kkt->Price = 5 * Rub;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QStringLiteral("Ещё");
        ASSERT_EQ(kkt->Sale(), 0);
        kkt->Summ1 = 5 * Rub;
        ASSERT_EQ(kkt->CloseCheck(), 0);

        Restart();
        EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
        QVector<int> expected = stored;
        expected << int(stored.size()) + 1 << int(stored.size()) + 2;
        EXPECT_EQ(DocumentNumbers(), expected);
        ASSERT_EQ(kkt->GetECRStatus(), 0);
    }
}

// Pieces are read at their layout's size: a store of layout 3 whose open receipt spans two of its
// pieces opens with every line of the receipt and of its print.
TEST_F(StoreLayoutsTest, AStoreWhosePartsSpanPiecesOfItsLayoutOpensWhole)
{
    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("layout-3-long.sqlite")));
    ASSERT_EQ(StoredLayout(), 3);
    kkt = std::make_unique<TKKT>();
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    EXPECT_EQ(StoredLayout(), emulator::TDeviceStore::Layout);
    const auto printed = [] {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        return device->Journal().Texts().join('\n');
    };
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_EQ(kkt->CheckSubTotal(), 0);
        EXPECT_EQ(qint64(kkt->Summ1), 246800 + 40 * 100) << "every line of the open receipt";
        const QString lines = printed();
        for (const char* line : {"Товар 1", "Товар 40"})
            EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << lines.toStdString();
        Restart();
    }
    kkt->Summ1 = 30 * Rub;
    EXPECT_EQ(kkt->CloseCheck(), 0);
}

// A store of a layout that kept the latest lines in a part of their own has them read from its tape
// once upgraded, and its tape shows what it showed, not those lines again.
TEST_F(StoreLayoutsTest, AStoreUpgradedKeepsItsLatestLinesAndItsTape)
{
    const QString fixture = QStringLiteral(KKT_STORE_FIXTURES "/layout-4.sqlite");
    // Read from a copy: opening the fixture itself would leave the journal's files beside it.
    QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("layout-4.sqlite"));
    ASSERT_TRUE(QFile::copy(fixture, copy));
    QByteArray journal;
    QByteArray tape;
    {
        kktfixture::TStoreEditor editor(copy);
        journal = editor.Read("SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'journal'");
        tape = editor.Read("SELECT group_concat(text, '') FROM (SELECT text FROM tape WHERE device_id = 1 ORDER BY id)");
    }
    emulator::TPrintJournal stored;
    stored.FromJson(QJsonDocument::fromJson(journal).object()["journal"]);
    ASSERT_FALSE(stored.Texts().isEmpty()) << "the open receipt's print";

    ASSERT_NO_FATAL_FAILURE(OpenFixture(QStringLiteral("layout-4.sqlite")));
    kkt = std::make_unique<TKKT>();
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    EXPECT_EQ(StoredLayout(), emulator::TDeviceStore::Layout);
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        {
            auto device = TEmulatorTestInterface::Device(1);
            std::lock_guard guard(device->Lock());
            EXPECT_EQ(device->Journal().ToJsonText().toStdString(), stored.ToJsonText().toStdString());
        }
        EXPECT_EQ(TDeviceSet::Instance().Tape(1).toStdString(), tape.toStdString());
        Restart();
    }
}

// Writes the store of this build's layout that the test above opens once the layout is raised:
// run alone, with KKT_WRITE_STORE naming the file, before the layout changes (the README of
// tests/fixtures/stores says what it holds).
TEST_F(StoreLayoutsTest, WritesAStoreOfThisLayoutWhenAsked)
{
    const QString target = qEnvironmentVariable("KKT_WRITE_STORE");
    if (target.isEmpty())
        GTEST_SKIP() << "KKT_WRITE_STORE names no file";
    ASSERT_EQ(kkt->OpenSession(), 0);
    for (const auto& [price, department] : {std::pair{100 * Rub, 1}, std::pair{101 * Rub, 2}}) {
        for (const auto& [linePrice, lineDepartment] : {std::pair{price, department}, std::pair{50 * Rub, 3}}) {
            kkt->Price = linePrice;
            kkt->Quantity = 2;
            kkt->Department = lineDepartment;
            ASSERT_EQ(kkt->Sale(), 0);
        }
        kkt->Summ1 = 10000 * Rub;
        ASSERT_EQ(kkt->CloseCheck(), 0);
    }
    kkt->Price = 1234 * Rub / 100;
    kkt->Quantity = 2;
    kkt->Department = 2;
    ASSERT_EQ(kkt->Sale(), 0);
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(TDeviceSet::StoreFilePath(), target));
    EXPECT_EQ(StoredLayout(), emulator::TDeviceStore::Layout);
}
