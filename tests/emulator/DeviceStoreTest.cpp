// The device store read strictly: a damaged member is named and the store kept; a newer layout is
// refused; what a later build added survives a rewrite; leftovers of a killed creator go; a write
// the disk cannot take is answered with its cause.
#include "VirtualKKTFixture.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;

namespace {

// The store opened beside the programs, as sqlite3 would edit it.
class TStoreEditor {
public:
    TStoreEditor() { sqlite3_open(QFile::encodeName(TDeviceSet::StoreFilePath()).constData(), &FDb); }
    ~TStoreEditor() { sqlite3_close(FDb); }

    bool Exec(const char* sql) { return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QByteArray Read(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
        QByteArray body;
        if (sqlite3_step(statement) == SQLITE_ROW)
            body = QByteArray(
                static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return body;
    }
    bool Write(const char* sql, const QByteArray& body)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
        sqlite3_bind_blob(statement, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

private:
    sqlite3* FDb = nullptr;
};

const char StateOf1[] = "SELECT state FROM devices WHERE id = 1";
const char WriteStateOf1[] = "UPDATE devices SET state = ? WHERE id = 1";
const char RegistersOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'registers'";
const char WriteRegistersOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'registers'";
const char ReceiptOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'";
const char WriteReceiptOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'";

QJsonObject Object(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }
QByteArray Text(const QJsonObject& json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

} // namespace

class DeviceStoreTest : public VirtualKKTTest {
protected:
    // A fresh store of a few documents, its connection closed so that it can be edited.
    void MakeStore()
    {
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<driver::TZelvik>();
        kkt->Password = 30;
        ASSERT_EQ(kkt->OpenSession(), 0);
        for (int i = 0; i < 2; ++i)
            SellOne();
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
    }
    void SellOne()
    {
        kkt->Price = 10 * Rub;
        kkt->Quantity = 1;
        ASSERT_EQ(kkt->Sale(), 0);
        kkt->Summ1 = 10 * Rub;
        ASSERT_EQ(kkt->CloseCheck(), 0);
    }
    QByteArray StoreBytes()
    {
        QFile file(TDeviceSet::StoreFilePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

TEST_F(DeviceStoreTest, AMemberOfTheWrongTypeOrMissingIsADamagedStoreNamedAndKept)
{
    const auto editState = [](const std::function<void(QJsonObject&)>& edit) {
        return [edit](TStoreEditor& store) {
            QJsonObject state = Object(store.Read(StateOf1));
            edit(state);
            return store.Write(WriteStateOf1, Text(state));
        };
    };
    const auto editRegisters = [](const std::function<void(QJsonObject&)>& edit) {
        return [edit](TStoreEditor& store) {
            QJsonObject registers = Object(store.Read(RegistersOf1));
            edit(registers);
            return store.Write(WriteRegistersOf1, Text(registers));
        };
    };
    const struct {
        const char* What;
        std::function<bool(TStoreEditor&)> Edit;
        const char* Member;
    } cases[] = {
        {"cash values as strings", editRegisters([](QJsonObject& r) {
             QJsonArray cash = r["cash"].toArray();
             cash[241] = QStringLiteral("100");
             r["cash"] = cash;
         }),
            "cash[241]"},
        {"the cash member missing", editRegisters([](QJsonObject& r) { r.remove("cash"); }), "cash"},
        {"an empty registers body", editRegisters([](QJsonObject& r) { r = {}; }), "registers"},
        {"the storage's life phase as text", editState([](QJsonObject& s) {
             QJsonObject fn = s["fn"].toObject();
             fn["lifeState"] = QStringLiteral("3");
             s["fn"] = fn;
         }),
            "fn.lifeState"},
        {"the document number as text", editState([](QJsonObject& s) { s["documentNumber"] = QStringLiteral("x"); }),
            "documentNumber"},
        {"the mode missing", editState([](QJsonObject& s) { s.remove("mode"); }), "mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore();
        {
            TStoreEditor store;
            ASSERT_TRUE(c.Edit(store));
        }
        const QByteArray edited = StoreBytes();
        kkt = std::make_unique<driver::TZelvik>();
        kkt->Password = 30;
        kkt->Summ1 = Rub;
        EXPECT_NE(kkt->CashIncome(), 0) << "nothing counts on from a default";
        const QString error = TDeviceSet::Instance().StoreError();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(TDeviceSet::StoreFilePath()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.Member))) << error.toStdString();
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        EXPECT_EQ(StoreBytes(), edited) << "the damaged store is kept as it is";
    }
}

TEST_F(DeviceStoreTest, AStoreOfANewerLayoutIsRefusedWithItsNumber)
{
    MakeStore();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Exec("PRAGMA user_version = 7"));
        ASSERT_TRUE(store.Exec("ALTER TABLE devices ADD COLUMN future INTEGER"));
    }
    kkt = std::make_unique<driver::TZelvik>();
    EXPECT_EQ(kkt->FNGetStatus(), emulator::Err::NoConnection);
    const QString error = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(error.contains(QLatin1String("layout 7"))) << error.toStdString();
}

TEST_F(DeviceStoreTest, UnknownMembersOfTheStateSurviveAReceipt)
{
    MakeStore();
    {
        TStoreEditor store;
        QJsonObject state = Object(store.Read(StateOf1));
        state["futureField"] = 42;
        QJsonObject fn = state["fn"].toObject();
        fn["futureFn"] = QStringLiteral("kept");
        state["fn"] = fn;
        ASSERT_TRUE(store.Write(WriteStateOf1, Text(state)));
    }
    kkt = std::make_unique<driver::TZelvik>();
    kkt->Password = 30;
    SellOne();
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    TStoreEditor store;
    const QJsonObject state = Object(store.Read(StateOf1));
    EXPECT_EQ(state["futureField"].toInt(), 42);
    EXPECT_EQ(state["fn"].toObject()["futureFn"].toString(), QStringLiteral("kept"));
}

TEST_F(DeviceStoreTest, AReceiptTagValueNestedWithoutEndIsDamageNotACrash)
{
    MakeStore();
    kkt = std::make_unique<driver::TZelvik>();
    kkt->Password = 30;
    kkt->CheckType = 1;
    kkt->Price = 10 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->FNOperation(), 0);
    kkt->TagNumber = 1191;
    kkt->TagType = 7;
    kkt->TagValueStr = QStringLiteral("MARK");
    ASSERT_EQ(kkt->FNSendTagOperation(), 0);
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();

    QByteArray stringValue;
    {
        QDataStream out(&stringValue, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << QVariant(QStringLiteral("MARK"));
    }
    // 50,000 lists, each holding the next, as a QVariant is written.
    QByteArray nested;
    {
        QDataStream out(&nested, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        for (int i = 0; i < 50000; ++i)
            out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        out << quint32(QMetaType::UnknownType) << qint8(0);
    }
    {
        TStoreEditor store;
        QByteArray receipt = store.Read(ReceiptOf1);
        ASSERT_TRUE(receipt.contains(stringValue));
        receipt.replace(stringValue, nested);
        ASSERT_TRUE(store.Write(WriteReceiptOf1, receipt));
    }
    kkt = std::make_unique<driver::TZelvik>();
    kkt->Password = 30;
    EXPECT_NE(kkt->GetShortECRStatus(), 0);
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().contains(QLatin1String("receipt")));
}

TEST_F(DeviceStoreTest, LeftoversOfAKilledCreatorAreClearedWhenTheStoreIsOpened)
{
    MakeStore();
    QDir folder(TDeviceSet::StateFolder());
    const QStringList names = {"devices.sqlite.new-0b8f9a5e-0000-4000-8000-000000000001",
        "devices.sqlite.new-0b8f9a5e-0000-4000-8000-000000000001-journal"};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a store");
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    kkt = std::make_unique<driver::TZelvik>();
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    for (const QString& name : names)
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
}

TEST_F(DeviceStoreTest, AFullDiskIsNamedInTheAnswerAndTheDialogAndDocumentsAndCashStayEqual)
{
    // A small file system of this thread's own, where the store lives for the test.
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    if (::unshare(CLONE_FS | CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", 0, "size=3m") != 0)
        GTEST_SKIP() << "no file system of this test's own can be mounted here";
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    TEmulatorTestInterface::ResetDevices();
    kkt = std::make_unique<driver::TZelvik>();
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    {
        // Leave the store a little room.
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk.path()).constData(), &fs), 0);
        QFile filler(disk.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize) - 96 * 1024;
        const QByteArray block(64 * 1024, 'x');
        for (qint64 written = 0; written + block.size() <= room; written += block.size())
            ASSERT_EQ(filler.write(block), block.size());
    }
    int code = 0;
    QString description;
    for (int i = 0; i < 5000 && code == 0; ++i) {
        kkt->Price = Rub;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QString(100, QLatin1Char('z'));
        code = kkt->Sale();
        if (code == 0) {
            kkt->Summ1 = Rub;
            code = kkt->CloseCheck();
        }
        description = kkt->ResultCodeDescription;
    }
    EXPECT_EQ(code, emulator::Err::StoreFailed);
    EXPECT_TRUE(description.contains(QLatin1String("database or disk is full"))) << description.toStdString();
    QString shown;
    TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown = form.lblStoreError->isVisibleTo(&form) ? form.lblStoreError->text() : QString();
        return false;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    EXPECT_TRUE(shown.contains(QLatin1String("database or disk is full"))) << shown.toStdString();

    QFile::remove(disk.filePath("filler"));
    Restart();
    kkt->Password = 30;
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    if (kkt->ECRMode == 8) {
        ASSERT_EQ(kkt->CancelCheck(), 0);
    }
    int receipts = 0;
    qint64 sum = 0;
    {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        for (const auto& d : device->FN().Documents())
            if (d.Type == emulator::FNDoc::Receipt) {
                ++receipts;
                sum += d.Sum;
            }
    }
    EXPECT_GT(receipts, 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), sum);
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), sum);

    kkt.reset();
    TEmulatorTestInterface::Instance().Reset();
    TEmulatorTestInterface::ReloadDevices();
    ::umount2(QFile::encodeName(disk.path()).constData(), MNT_DETACH);
    qputenv("XDG_DATA_HOME", dataHome);
    TEmulatorTestInterface::ResetDevices();
}
