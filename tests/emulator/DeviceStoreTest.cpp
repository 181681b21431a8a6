// The device store read strictly: a damaged member is named and the store kept; a newer layout is
// refused and an earlier one read; what a later build added survives a rewrite; leftovers of a
// killed creator go; a write the disk cannot take is answered with its cause, and one another
// program holds with busy; a command writes only the parts it changed, and the store reads back
// as the device was.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include "common/StringUtils.h"
#include "driver/BusyRetry.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/JsonText.h"
#include "emulator/model/StoredJson.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers,
    driver::TTablesMembers>;
using TKKT = VirtualKKTTest::TKKT;

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;

namespace {

using kktfixture::TStoreEditor;

const char StateOf1[] = "SELECT state FROM devices WHERE id = 1";
const char WriteStateOf1[] = "UPDATE devices SET state = ? WHERE id = 1";
const char ConfigOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'config'";
const char WriteConfigOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'config'";
const char RegistersOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'registers'";
const char WriteRegistersOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'registers'";
const char TablesOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'tables'";
const char WriteTablesOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'tables'";
// The lines of the device's latest row of the tape.
const char WriteLatestLinesOf1[]
    = "UPDATE tape SET lines = ? WHERE id = (SELECT max(id) FROM tape WHERE device_id = 1 AND lines IS NOT NULL)";
const char DocumentOf1[] = "SELECT body FROM documents WHERE device_id = 1 AND number = 1";
const char WriteDocumentOf1[] = "UPDATE documents SET body = ? WHERE device_id = 1 AND number = 1";
const char ReceiptOf1[] = "SELECT body FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'";
const char WriteReceiptOf1[] = "UPDATE parts SET body = ? WHERE device_id = 1 AND CAST(name AS TEXT) = 'receipt'";

// A small file system of this thread's own where the store lives while the object does: the
// programs' data folder points at it.
class TOwnDisk {
public:
    TOwnDisk()
    {
        if (!FDir.isValid() || ::unshare(CLONE_FS | CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", Native(), "tmpfs", 0, Size) != 0)
            return;
        FMounted = true;
        FDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", Native());
        TEmulatorTestInterface::ResetDevices();
    }
    ~TOwnDisk()
    {
        if (!FMounted)
            return;
        TEmulatorTestInterface::Instance().Reset();
        TEmulatorTestInterface::ReloadDevices();
        ::umount2(Native(), MNT_DETACH);
        qputenv("XDG_DATA_HOME", FDataHome);
        TEmulatorTestInterface::ResetDevices();
    }
    bool Mounted() const { return FMounted; }
    QString FilePath(const QString& name) const { return FDir.filePath(name); }
    // Fills the disk but for about room bytes.
    bool Fill(qint64 room)
    {
        struct statvfs fs {};
        if (::statvfs(Native(), &fs) != 0)
            return false;
        QFile filler(FilePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize) - room;
        const QByteArray block(4 * 1024, 'x');
        for (qint64 written = 0; written + block.size() <= free; written += block.size())
            if (filler.write(block) != block.size() || !filler.flush())
                return room == 0;
        return true;
    }
    void Free() { QFile::remove(FilePath(QStringLiteral("filler"))); }
    bool SetReadOnly(bool readOnly)
    {
        return ::mount("tmpfs", Native(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), Size) == 0;
    }

private:
    static constexpr const char* Size = "size=3m";
    const char* Native() const
    {
        FNative = QFile::encodeName(FDir.path());
        return FNative.constData();
    }

    QTemporaryDir FDir;
    mutable QByteArray FNative;
    bool FMounted = false;
    QByteArray FDataHome;
};

// What the properties dialog showed, and whether it offered the reset; the handler then clicks
// the reset and accepts.
struct TShownProperties {
    QString Text;
    bool ResetOffered = false;
};
void TakePropertiesDialog(TShownProperties& shown)
{
    TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown.Text = form.lblStoreError->isVisibleTo(&form) ? form.lblStoreError->text() : QString();
        shown.ResetOffered = form.btnReset->isEnabled();
        form.btnReset->click();
        return true;
    });
}

QStringList SetAside()
{
    return QDir(TDeviceSet::StateFolder()).entryList({"devices.sqlite.damaged-*"}, QDir::Files);
}

// A store held by another program answers busy at once, for the test's life.
struct TNoBusyWait {
    TNoBusyWait() { emulator::TDeviceStore::SetBusyWaitMs(0); }
    ~TNoBusyWait() { emulator::TDeviceStore::SetBusyWaitMs(emulator::TDeviceStore::DefaultBusyWaitMs); }
};

QJsonObject Object(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }
QByteArray Text(const QJsonObject& json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

} // namespace

class DeviceStoreTest : public VirtualKKTTest {
protected:
    int LastDocument()
    {
        EXPECT_EQ(kkt->FNGetStatus(), 0) << QString(kkt->ResultCodeDescription).toStdString();
        return kkt->DocumentNumber;
    }
    // A fresh store of a few documents, its connection closed so that it can be edited; the
    // documents end with two receipts, or with the report that closes their shift.
    void MakeStore(bool closeShift = false)
    {
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        kkt->Password = 30;
        ASSERT_EQ(kkt->OpenSession(), 0);
        for (int i = 0; i < 2; ++i)
            SellOne();
        if (closeShift) {
            ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
        }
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
    // A field of a table that no other part of the device holds.
    int WriteOneField()
    {
        kkt->TableNumber = 17;
        kkt->RowNumber = 1;
        kkt->FieldNumber = 66;
        kkt->ValueOfFieldInteger = 3;
        return kkt->WriteTable();
    }
    // The receipt just made is the one after the copied store's documents, in the file at the path,
    // which reads back sound.
    void ExpectTheNextReceiptAfter(int copied)
    {
        EXPECT_EQ(LastDocument(), copied + 1) << "the receipt is made in the store at the path";
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        TStoreEditor store;
        EXPECT_EQ(store.Read("PRAGMA quick_check"), "ok");
        EXPECT_EQ(store.Read("SELECT max(number) FROM documents WHERE device_id = 1").toInt(), copied + 1);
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
    // One cell of the tables, or the whole of them.
    const auto editCell = [](const char* table, int row, int field, const QJsonValue& value) {
        return [=](TStoreEditor& store) {
            QJsonObject tables = Object(store.Read(TablesOf1));
            QJsonArray rows = tables[table].toArray();
            QJsonArray cells = rows[row].toArray();
            cells[field] = value;
            rows[row] = cells;
            tables[table] = rows;
            return store.Write(WriteTablesOf1, Text(tables));
        };
    };
    const auto editConfig = [](const char* member, const QJsonValue& value) {
        return [=](TStoreEditor& store) {
            QJsonObject part = Object(store.Read(ConfigOf1));
            QJsonObject config = part["config"].toObject();
            config[member] = value;
            part["config"] = config;
            return store.Write(WriteConfigOf1, Text(part));
        };
    };
    // Members of the storage's summary of its unconfirmed documents.
    const auto editUnsent = [&editState](const std::function<void(QJsonObject&)>& edit) {
        return editState([=](QJsonObject& s) {
            QJsonObject fn = s["fn"].toObject();
            edit(fn);
            s["fn"] = fn;
        });
    };
    const auto editDocument = [](const char* member, const QJsonValue& value) {
        return [=](TStoreEditor& store) {
            QJsonObject document = Object(store.Read(DocumentOf1));
            document[member] = value;
            return store.Write(WriteDocumentOf1, Text(document));
        };
    };
    const auto putPart = [](const char* name, const QByteArray& body) {
        return [=](TStoreEditor& store) {
            return store.Write(QByteArray("INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('")
                                   .append(name)
                                   .append("' AS BLOB), ?)")
                                   .constData(),
                body);
        };
    };
    const auto deletePart = [](const char* name) {
        return [=](TStoreEditor& store) {
            return store.Exec(
                       QByteArray("DELETE FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = '").append(name).append("'"))
                && store.Read("SELECT changes()") == "1";
        };
    };
    const auto deleteLastDocument = [](TStoreEditor& store) {
        return store.Exec("DELETE FROM documents WHERE device_id = 1 AND number = "
                          "(SELECT max(number) FROM documents WHERE device_id = 1)");
    };
    const struct {
        const char* What;
        std::function<bool(TStoreEditor&)> Edit;
        const char* Member;
        bool CloseShift = false;
        // A document before the shift's receipts is read, and its damage found, by the first
        // command that asks for it: the device answers its status till then.
        bool ReadWhenAskedFor = false;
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
        {"a mode the device has not", editState([](QJsonObject& s) { s["mode"] = 99; }), "mode"},
        {"a negative document number", editState([](QJsonObject& s) { s["documentNumber"] = -5; }), "documentNumber"},
        {"a life phase the storage has not", editState([](QJsonObject& s) {
             QJsonObject fn = s["fn"].toObject();
             fn["lifeState"] = 99;
             s["fn"] = fn;
         }),
            "fn.lifeState"},
        {"the state of another device", editConfig("id", 2), "config.id"},
        {"the configuration's part deleted", deletePart("config"), "config"},
        {"a printed barcode of no symbology the device prints", [](TStoreEditor& store) {
             // After a cut: the document it begins is the journal's latest lines.
             return store.Write(WriteLatestLinesOf1, R"(["c",1],["b",99,"",2,100,0,0,0,0,0,0,0])");
         },
            "journal[0][1]"},
        {"a register past the limit", editRegisters([](QJsonObject& r) {
             QJsonArray cash = r["cash"].toArray();
             cash[241] = qint64(1) << 62;
             r["cash"] = cash;
         }),
            "cash[241]"},
        {"a negative tax rate", editCell("6", 0, 0, -10000), "6[0][0]"},
        {"a tax rate beyond any number", editCell("6", 0, 0, 1e300), "6[0][0]"},
        {"a password as text", editCell("2", 0, 0, QStringLiteral("30")), "2[0][0]"},
        {"a tax name as a number", editCell("6", 0, 1, 5), "6[0][1]"},
        {"a row missing", [](TStoreEditor& store) {
             QJsonObject tables = Object(store.Read(TablesOf1));
             QJsonArray rows = tables["6"].toArray();
             rows.removeLast();
             tables["6"] = rows;
             return store.Write(WriteTablesOf1, Text(tables));
         },
            "6"},
        {"empty tables", [](TStoreEditor& store) { return store.Write(WriteTablesOf1, "{}"); }, "1"},
        {"the last receipt's document deleted", deleteLastDocument, "fn.receiptNumber"},
        {"the shift's closing report deleted", deleteLastDocument, "fn.documentCount", true},
        {"a baud-rate code the port has not", editConfig("baudCode", 99), "config.baudCode"},
        {"a serial port past the last", editConfig("comNumber", 9999), "config.comNumber"},
        {"a TCP port past the last", editConfig("tcpPort", 99999), "config.tcpPort"},
        {"a clock set past any date", editState([](QJsonObject& s) { s["clockOffsetMs"] = "1000000000000000"; }),
            "clockOffsetMs"},
        {"a document of a type the storage has not", editDocument("type", 999), "type", false, true},
        {"a document of a negative sum", editDocument("sum", QStringLiteral("-1")), "sum", false, true},
        {"a document that is no object", [](TStoreEditor& store) { return store.Write(WriteDocumentOf1, "[1]"); },
            "document", false, true},
        {"a document missing among the first", [](TStoreEditor& store) {
             return store.Exec("DELETE FROM documents WHERE device_id = 1 AND number = 2");
         },
            "number", false, true},
        {"the receipt's part deleted", deletePart("receipt"), "receipt"},
        {"the tape's lines deleted", [](TStoreEditor& store) { return store.Exec("DELETE FROM tape WHERE device_id = 1"); },
            "journal"},
        {"the last document's part deleted", deletePart("lastDocument"), "lastDocument"},
        {"lines on the tape that are no list of lines", [](TStoreEditor& store) {
             return store.Write(WriteLatestLinesOf1, R"("x")");
         },
            "journal"},
        {"a holder of letters", putPart("holder", "abc"), "holder"},
        {"a holder of no process", putPart("holder", "-1:-1:-1"), "holder"},
        {"the document count as text", editState([](QJsonObject& s) {
             QJsonObject fn = s["fn"].toObject();
             fn["documentCount"] = QStringLiteral("5");
             s["fn"] = fn;
         }),
            "fn.documentCount"},
        {"the first unconfirmed document past the last", editUnsent([](QJsonObject& fn) { fn["firstUnsent"] = 99; }),
            "fn.firstUnsent"},
        {"every document said to be confirmed", editUnsent([](QJsonObject& fn) {
             fn["firstUnsent"] = fn["unsentInOrderFrom"] = fn["documentCount"].toInt() + 1;
         }),
            "fn.firstUnsent"},
        {"the first document said to be confirmed", editUnsent([](QJsonObject& fn) {
             fn["firstUnsent"] = fn["unsentInOrderFrom"] = 2;
         }),
            "fn.firstUnsent", false, true},
        {"documents out of order said to be in order", editDocument("when", QStringLiteral("2099-01-01T00:00:00.000")),
            "fn.unsentInOrderFrom", false, true},
        {"documents out of order with no time they end at", editUnsent([](QJsonObject& fn) {
             fn["unsentInOrderFrom"] = 2;
         }),
            "fn.unsentInOrderFrom"},
        {"a time of documents out of order with none", editUnsent([](QJsonObject& fn) {
             fn["unsentLatestBefore"] = QStringLiteral("2026-01-01T00:00:00.000");
         }),
            "fn.unsentLatestBefore"},
        {"documents out of order later than their time", editUnsent([](QJsonObject& fn) {
             fn["unsentInOrderFrom"] = 3;
             fn["unsentLatestBefore"] = QStringLiteral("2000-01-01T00:00:00.000");
         }),
            "fn.unsentLatestBefore", false, true},
        {"a registration past the last document", editUnsent([](QJsonObject& fn) {
             fn["registrations"] = QJsonArray{1, 99};
         }),
            "fn.registrations"},
        {"the latest receipt said to be a registration", editUnsent([](QJsonObject& fn) {
             fn["registrations"] = QJsonArray{1, fn["documentCount"].toInt()};
         }),
            "fn.registrations"},
        {"the registration left out", editUnsent([](QJsonObject& fn) { fn["registrations"] = QJsonArray{}; }),
            "fn.registrations", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeStore(c.CloseShift);
        {
            TStoreEditor store;
            ASSERT_TRUE(c.Edit(store));
        }
        const QByteArray edited = StoreBytes();
        kkt = std::make_unique<TKKT>();
        kkt->Password = 30;
        kkt->Summ1 = Rub;
        if (c.ReadWhenAskedFor) {
            EXPECT_EQ(kkt->GetShortECRStatus(), 0) << "the first read reads the latest documents only";
            kkt->DocumentNumber = 1;
            EXPECT_NE(kkt->FNFindDocument(), 0) << "no document is found among damaged ones";
        } else
            EXPECT_NE(kkt->CashIncome(), 0) << "nothing counts on from a default";
        const QString error = TDeviceSet::Instance().StoreError();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(TDeviceSet::StoreFilePath()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.Member))) << error.toStdString();
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        EXPECT_EQ(StoreBytes(), edited) << "the damaged store is kept as it is";
    }
}

// A part kept in pieces that lacks one of them is damage named by the piece, not a shorter part.
TEST_F(DeviceStoreTest, APieceMissingFromALongPartIsDamageNamedByThePiece)
{
    const char* piece = "receipt.1";
    MakeStore();
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    for (int i = 0; i < 60; ++i) {
        kkt->Price = Rub;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QStringLiteral("Товар номер %1").arg(i);
        ASSERT_EQ(kkt->Sale(), 0);
    }
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Exec(
            QByteArray("DELETE FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = '").append(piece).append("'")));
        ASSERT_EQ(store.Read("SELECT changes()"), "1") << "the part is long enough to be kept in pieces";
    }
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    kkt->Summ1 = 60 * Rub;
    EXPECT_NE(kkt->CloseCheck(), 0) << "no receipt closes short of its lines";
    const QString error = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(error.contains(QLatin1String(piece))) << error.toStdString();
    kkt.reset();
}

// The holder of the open document is a part of the device as the others are: its damage is shown
// by the dialog, which offers the reset, and gone with it.
TEST_F(DeviceStoreTest, ADamagedHolderIsShownByTheDialogAndGoneWithItsReset)
{
    MakeStore();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Write(
            "INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('holder' AS BLOB), ?)", "abc"));
    }
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    kkt->Price = Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), emulator::Err::StoreFailed);
    TShownProperties shown;
    TakePropertiesDialog(shown);
    EXPECT_EQ(kkt->ShowProperties(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    EXPECT_TRUE(shown.Text.contains(QLatin1String("holder"))) << shown.Text.toStdString();
    EXPECT_TRUE(shown.ResetOffered);
    EXPECT_EQ(SetAside().size(), 1);
    kkt->Price = Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
}

// Written by another program between two commands, which leaves the revision as it is: the
// copy this program wrote last is current no more, and the next command reads the damage.
TEST_F(DeviceStoreTest, AHolderDamagedBetweenTwoCommandsOfARunningProgramIsReadByTheNext)
{
    MakeStore();
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    SellOne();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Write(
            "INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('holder' AS BLOB), ?)", "abc"));
    }
    kkt->Price = Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), emulator::Err::StoreFailed);
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().contains(QLatin1String("holder")))
        << TDeviceSet::Instance().StoreError().toStdString();
}

// A store moved over the path while this program's connection holds the journal of the file it
// replaced: no program applies that journal to it, and this one goes on in the store at the path.
TEST_F(DeviceStoreTest, AStorePutAtThePathUnderARunningProgramIsReadAsItIsAndTakesItsNextReceipt)
{
    MakeStore();
    const QString path = TDeviceSet::StoreFilePath();
    const QString restored = path + QStringLiteral(".restored");
    ASSERT_TRUE(QFile::copy(path, restored));
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    const int copied = LastDocument();
    for (int i = 0; i < 3; ++i)
        SellOne();
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    // As mv puts it there: the journal files of the file it replaced stay beside it.
    ASSERT_EQ(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
    {
        emulator::TDeviceStore other;
        ASSERT_TRUE(other.Open(path, {})) << other.Error().toStdString();
    }
    {
        TStoreEditor store;
        EXPECT_EQ(store.Read("PRAGMA quick_check"), "ok");
        EXPECT_EQ(store.Read("SELECT max(number) FROM documents WHERE device_id = 1").toInt(), copied)
            << "the store as it was copied";
    }
    kkt->Price = Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Sale(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    kkt->Summ1 = Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    ExpectTheNextReceiptAfter(copied);
}

// Another program's write transaction holds the store past the wait: the command is not stored
// and answers the device's busy code, which the caller's busy retry repeats until the store is free.
TEST_F(DeviceStoreTest, AStoreHeldByAnotherProgramAnswersBusyAndTheRetryGoesThroughOnceItIsFree)
{
    TNoBusyWait noWait;
    Restart();
    kkt->Password = 30;
    const qint64 drawer = CashRegister(emulator::CashReg::CashInDrawer);
    auto other = std::make_unique<TStoreEditor>();
    ASSERT_TRUE(other->Exec("BEGIN IMMEDIATE"));
    EXPECT_EQ(kkt->GetECRStatus(), 0) << "a read waits behind no writer";
    EXPECT_EQ(kkt->FNGetStatus(), 0);
    kkt->Summ1 = Rub;
    QList<int> answers;
    const int result = driver::RetryWhileBusy(
        [&] {
            answers << kkt->CashIncome();
            return answers.last();
        },
        {driver::ResultBusyPrinting}, 3, std::chrono::milliseconds(0), [&](std::chrono::milliseconds) {
            EXPECT_TRUE(TDeviceSet::Instance().LastFailure().isEmpty()) << "busy is no failure";
            other.reset();
        });
    EXPECT_EQ(result, 0) << QString(kkt->ResultCodeDescription).toStdString();
    EXPECT_EQ(answers, (QList<int>{emulator::Err::PrintingPrevious, 0}));
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), drawer + Rub);
}

// The subtotal of the open receipt is a read: another program's write transaction does not hold it up.
TEST_F(DeviceStoreTest, TheSubtotalIsReadWhileAnotherProgramWrites)
{
    TNoBusyWait noWait;
    Restart();
    kkt->Password = 30;
    kkt->Price = 3 * Rub;
    kkt->Quantity = 2;
    ASSERT_EQ(kkt->Sale(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    TStoreEditor other;
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    EXPECT_EQ(kkt->CheckSubTotal(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    EXPECT_EQ(qint64(kkt->Summ1), 6 * Rub);
}

TEST_F(DeviceStoreTest, AStoreOfANewerLayoutIsRefusedWithItsNumber)
{
    MakeStore();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Exec("PRAGMA user_version = 7"));
        ASSERT_TRUE(store.Exec("ALTER TABLE devices ADD COLUMN future INTEGER"));
    }
    kkt = std::make_unique<TKKT>();
    EXPECT_EQ(kkt->FNGetStatus(), emulator::Err::NoConnection);
    const QString error = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(error.contains(QLatin1String("layout 7"))) << error.toStdString();
}

// A store of an earlier build holds no count of its documents: it reads, and counts on from the
// next document.
TEST_F(DeviceStoreTest, AMemberNewerThanTheStoresLayoutReadsAsItsDefaultAndIsDamageInAStoreOfItsLayout)
{
    MakeStore(true);
    // The state with its configuration, kept in a part of its own from this layout on.
    const auto state = [] {
        TStoreEditor store;
        QJsonObject state = Object(store.Read(StateOf1));
        if (!state.contains("config"))
            state["config"] = Object(store.Read(ConfigOf1))["config"];
        return state;
    };
    const int closed = state()["fn"].toObject().value("documentCount").toInt();
    ASSERT_GT(closed, 0);
    ASSERT_TRUE(state()["config"].toObject().contains("firmwareVersion"));
    const auto removeNewerMembers = [](int layout) {
        TEmulatorTestInterface::ReloadDevices();
        if (layout < emulator::TDeviceStore::Layout)
            kktfixture::StoreAsEarlierLayout();
        TStoreEditor store;
        QJsonObject state = Object(store.Read(StateOf1));
        QJsonObject fn = state["fn"].toObject();
        for (const char* member : {"documentCount", "firstUnsent", "unsentInOrderFrom", "unsentLatestBefore", "registrations"})
            fn.remove(member);
        state["fn"] = fn;
        QJsonObject part = state.contains("config") ? state : Object(store.Read(ConfigOf1));
        QJsonObject config = part["config"].toObject();
        config.remove("firmwareVersion");
        part["config"] = config;
        if (state.contains("config"))
            state = part;
        else if (!store.Write(WriteConfigOf1, Text(part)))
            return false;
        return store.Write(WriteStateOf1, Text(state))
            && store.Exec(QByteArray("PRAGMA user_version = " + QByteArray::number(layout)).constData());
    };
    ASSERT_TRUE(removeNewerMembers(emulator::TDeviceStore::Layout));
    const QString damage = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(damage.contains(QLatin1String("damaged state, member \"config.firmwareVersion\""))) << damage.toStdString();

    ASSERT_TRUE(removeNewerMembers(2));
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty()) << TDeviceSet::Instance().StoreError().toStdString();
    {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        EXPECT_EQ(device->Config().FirmwareVersion, QString());
        EXPECT_EQ(device->FN().DocumentCount, closed) << "the documents stored are counted";
    }
    ASSERT_EQ(kkt->OpenSession(), 0);
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    EXPECT_EQ(state()["fn"].toObject().value("documentCount"), QJsonValue(closed + 1));
    EXPECT_EQ(state()["config"].toObject().value("firmwareVersion"), QJsonValue(QString()));
    TStoreEditor store;
    EXPECT_EQ(store.Read("PRAGMA user_version"), QByteArray::number(emulator::TDeviceStore::Layout));

    // Present, of the wrong type: damage whatever the layout.
    ASSERT_TRUE(removeNewerMembers(2));
    {
        TStoreEditor editor;
        QJsonObject edited = Object(editor.Read(StateOf1));
        QJsonObject config = edited["config"].toObject();
        config["firmwareVersion"] = 3;
        edited["config"] = config;
        ASSERT_TRUE(editor.Write(WriteStateOf1, Text(edited)));
    }
    const QString wrongType = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(wrongType.contains(QLatin1String("member \"config.firmwareVersion\""))) << wrongType.toStdString();
}

// What only the stored value has is kept at every depth; what this build wrote wins, and a value
// with nothing to keep comes back as written.
TEST(KeepUnknown, KeepsTheStoredOnlyMembersAtEveryDepth)
{
    const QJsonObject written{{"a", QJsonObject{{"b", 1}, {"c", QJsonObject{{"d", 2}}}}}, {"e", 3}};
    const QJsonObject stored{{"a", QJsonObject{{"b", 9}, {"c", QJsonObject{{"d", 9}, {"later", true}}}, {"f", 4}}},
        {"e", QJsonObject{{"g", 5}}}, {"h", "kept"}};
    const QJsonObject kept{{"a", QJsonObject{{"b", 1}, {"c", QJsonObject{{"d", 2}, {"later", true}}}, {"f", 4}}},
        {"e", 3}, {"h", "kept"}};
    EXPECT_EQ(emulator::KeepUnknown(written, stored), kept);
    EXPECT_EQ(emulator::KeepUnknown(written, written), written);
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
        for (const auto& [read, write] : {std::pair{RegistersOf1, WriteRegistersOf1}, {TablesOf1, WriteTablesOf1},
                 {DocumentOf1, WriteDocumentOf1}}) {
            QJsonObject part = Object(store.Read(read));
            part["future"] = QJsonObject{{"kept", true}};
            ASSERT_TRUE(store.Write(write, Text(part)));
        }
    }
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    SellOne();
    kkt.reset();
    {
        // Every document written again, as the operator's tickets do.
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        ASSERT_EQ(TDeviceSet::Instance().Run(*device,
                      [](emulator::TVirtualDevice& d) {
                          emulator::TDeviceConfig config = d.Config();
                          config.OFDTicketDelay = 0;
                          d.SetConfig(config);
                          d.ExchangeWithOFD();
                          return emulator::Err::Ok;
                      }),
            0);
    }
    TEmulatorTestInterface::ReloadDevices();
    TStoreEditor store;
    const QJsonObject state = Object(store.Read(StateOf1));
    EXPECT_EQ(state["futureField"].toInt(), 42);
    EXPECT_EQ(state["fn"].toObject()["futureFn"].toString(), QStringLiteral("kept"));
    for (const char* read : {RegistersOf1, TablesOf1, DocumentOf1})
        EXPECT_TRUE(Object(store.Read(read))["future"].toObject()["kept"].toBool()) << read;
}

TEST_F(DeviceStoreTest, AReceiptTagValueNestedWithoutEndIsDamageNotACrash)
{
    MakeStore();
    kkt = std::make_unique<TKKT>();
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
    kkt = std::make_unique<TKKT>();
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
    kkt = std::make_unique<TKKT>();
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    for (const QString& name : names)
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
}

TEST_F(DeviceStoreTest, AFullDiskIsNamedInTheAnswerAndTheDialogAndDocumentsAndCashStayEqual)
{
    TOwnDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of this test's own can be mounted here";
    // Every document's ticket is due at once: a status read after the failure finds tickets to show.
    emulator::TDeviceConfig config = TDeviceSet::Instance().Configs().value(0);
    config.OFDTicketDelay = 0;
    TEmulatorTestInterface::SetDeviceConfig(config);
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    ASSERT_TRUE(disk.Fill(96 * 1024)) << "leave the store a little room";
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
    // Reading goes on as usual, and writes nothing.
    EXPECT_EQ(kkt->FNGetStatus(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    EXPECT_EQ(kkt->FNGetUnconfirmedDocCount(), 0);
    EXPECT_EQ(int(kkt->DocumentCount), 0) << "the tickets due are shown";
    EXPECT_EQ(kkt->GetECRStatus(), 0);
    QString shown;
    TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown = form.lblStoreError->isVisibleTo(&form) ? form.lblStoreError->text() : QString();
        return false;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    EXPECT_TRUE(shown.contains(QLatin1String("database or disk is full"))) << shown.toStdString();

    disk.Free();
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
}

// A sound store that cannot be opened for a cause outside it is no damage: every program is told
// the cause, the dialog offers no reset, nothing is set aside, and the documents are there again
// once the cause is gone.
TEST_F(DeviceStoreTest, AFullDiskOrAReadOnlyFolderAtOpeningIsNamedAndNeverSetAside)
{
    struct {
        const char* What;
        std::function<bool(TOwnDisk&)> Cause;
        std::function<bool(TOwnDisk&)> Mend;
        const char* Named;
        bool StoreKept = true;
    } cases[] = {
        {"a full disk", [](TOwnDisk& disk) { return disk.Fill(0); },
            [](TOwnDisk& disk) {
                disk.Free();
                return true;
            },
            "no space left on the disk"},
        {"a read-only folder", [](TOwnDisk& disk) { return disk.SetReadOnly(true); },
            [](TOwnDisk& disk) { return disk.SetReadOnly(false); }, "no permission to write in"},
        {"a file where the folder should be",
            [](TOwnDisk&) {
                QFile file(TDeviceSet::StateFolder());
                return QDir(TDeviceSet::StateFolder()).removeRecursively() && file.open(QIODevice::WriteOnly);
            },
            [](TOwnDisk&) { return QFile::remove(TDeviceSet::StateFolder()); }, "cannot create the folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TOwnDisk disk;
        if (!disk.Mounted())
            GTEST_SKIP() << "no file system of this test's own can be mounted here";
        MakeStore();
        kkt = std::make_unique<TKKT>();
        const int documents = LastDocument();
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices();
        ASSERT_TRUE(c.Cause(disk));

        kkt = std::make_unique<TKKT>();
        kkt->Password = 30;
        EXPECT_EQ(kkt->FNGetStatus(), emulator::Err::NoConnection);
        const QString description = kkt->ResultCodeDescription;
        EXPECT_TRUE(description.contains(QLatin1String(c.Named))) << description.toStdString();
        EXPECT_FALSE(TDeviceSet::Instance().StoreDamaged()) << TDeviceSet::Instance().StoreError().toStdString();
        TShownProperties shown;
        TakePropertiesDialog(shown);
        EXPECT_EQ(kkt->ShowProperties(), emulator::Err::StoreFailed) << "nothing could be saved";
        EXPECT_TRUE(shown.Text.contains(QLatin1String(c.Named))) << shown.Text.toStdString();
        EXPECT_FALSE(shown.Text.contains(QStringLiteral("Сброс"))) << shown.Text.toStdString();
        EXPECT_FALSE(shown.ResetOffered);
        EXPECT_TRUE(SetAside().isEmpty());

        kkt.reset();
        ASSERT_TRUE(c.Mend(disk));
        TEmulatorTestInterface::ReloadDevices();
        kkt = std::make_unique<TKKT>();
        if (c.StoreKept) {
            EXPECT_EQ(LastDocument(), documents) << "the store is the one it was";
        }
        kkt.reset();
    }
}

TEST_F(DeviceStoreTest, AResetThatCannotMakeANewStoreSaysSoAndKeepsTheDamagedOne)
{
    TOwnDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of this test's own can be mounted here";
    MakeStore();
    QFile file(TDeviceSet::StoreFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray damaged(file.size(), 'x');
    file.write(damaged);
    file.close();
    ASSERT_TRUE(disk.Fill(0));

    kkt = std::make_unique<TKKT>();
    EXPECT_TRUE(TDeviceSet::Instance().StoreDamaged());
    TShownProperties shown;
    TakePropertiesDialog(shown);
    EXPECT_EQ(kkt->ShowProperties(), emulator::Err::StoreFailed);
    EXPECT_TRUE(shown.ResetOffered);
    const QString description = kkt->ResultCodeDescription;
    EXPECT_TRUE(description.contains(QLatin1String("no space left on the disk"))) << description.toStdString();
    EXPECT_TRUE(SetAside().isEmpty()) << "the damaged store is back at its place";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    file.close();
    kkt.reset();
}

TEST_F(DeviceStoreTest, ThePropertiesOfADamagedStoreShowTheDamageAtOnceAndSaveNothingWithoutAReset)
{
    MakeStore();
    {
        TStoreEditor store;
        QJsonObject state = Object(store.Read("SELECT state FROM devices WHERE id = 2"));
        state["documentNumber"] = QStringLiteral("x");
        ASSERT_TRUE(store.Write("UPDATE devices SET state = ? WHERE id = 2", Text(state)));
    }
    kkt = std::make_unique<TKKT>();
    QString shown;
    TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown = form.lblStoreError->isVisibleTo(&form) ? form.lblStoreError->text() : QString();
        form.lstDevices->setCurrentRow(0);
        form.seComNumber->setValue(7);
        return true;
    });
    EXPECT_EQ(kkt->ShowProperties(), emulator::Err::StoreFailed) << "the change was not saved";
    EXPECT_TRUE(shown.contains(QLatin1String("documentNumber"))) << shown.toStdString();
    const QString description = kkt->ResultCodeDescription;
    EXPECT_TRUE(description.contains(QLatin1String("documentNumber"))) << description.toStdString();
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    TStoreEditor store;
    EXPECT_EQ(Object(store.Read(ConfigOf1))["config"].toObject()["comNumber"].toInt(), 1);
}

// Every row the programs write, logged by triggers of the store's own: a state whose text did
// not change is not counted.
class TWriteLog {
public:
    TWriteLog()
    {
        EXPECT_TRUE(FStore.Exec(R"(
            CREATE TABLE written (what TEXT);
            CREATE TRIGGER state_written AFTER UPDATE OF state ON devices WHEN old.state IS NOT new.state
                BEGIN INSERT INTO written VALUES ('state'); END;
            CREATE TRIGGER part_updated AFTER UPDATE ON parts
                BEGIN INSERT INTO written VALUES (CAST(new.name AS TEXT)); END;
            CREATE TRIGGER part_added AFTER INSERT ON parts
                BEGIN INSERT INTO written VALUES (CAST(new.name AS TEXT)); END;
            CREATE TRIGGER document_added AFTER INSERT ON documents
                BEGIN INSERT INTO written VALUES ('document'); END;
            CREATE TRIGGER document_removed AFTER DELETE ON documents
                BEGIN INSERT INTO written VALUES ('document removed'); END;
            CREATE TRIGGER tape_added AFTER INSERT ON tape BEGIN INSERT INTO written VALUES ('tape'); END;
        )"));
    }
    // What was written since the last take, each name once, in order of name; byPart: a piece
    // named by its part's name.
    QByteArray Take(bool byPart = false)
    {
        const QByteArray names = FStore.Read(byPart
                ? "SELECT coalesce(group_concat(what, ' '), '') FROM "
                  "(SELECT DISTINCT rtrim(what, '.0123456789') AS what FROM written ORDER BY what)"
                : "SELECT coalesce(group_concat(what, ' '), '') FROM (SELECT DISTINCT what FROM written ORDER BY what)");
        EXPECT_TRUE(FStore.Exec("DELETE FROM written"));
        return names;
    }

private:
    TStoreEditor FStore;
};

TEST_F(DeviceStoreTest, ACommandWritesOnlyThePartsItChanged)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    TWriteLog log;
    const struct {
        const char* What;
        std::function<int()> Command;
        const char* Written;
    } cases[] = {
        {"a status read", [&] { return kkt->GetECRStatus(); }, ""},
        {"a receipt opened",
            [&] {
                kkt->CheckType = 0;
                return kkt->OpenCheck();
            },
            "holder receipt state tape"},
        {"a line of it",
            [&] {
                kkt->CheckType = 1;
                kkt->Price = 10 * Rub;
                kkt->Quantity = 1;
                kkt->StringForPrinting = QStringLiteral("Товар");
                return kkt->FNOperation();
            },
            "receipt tape"},
        {"a tag of the line",
            [&] {
                kkt->TagNumber = 1191;
                kkt->TagType = 7;
                kkt->TagValueStr = QStringLiteral("реквизит");
                return kkt->FNSendTagOperation();
            },
            "receipt"},
        {"its close",
            [&] {
                kkt->Summ1 = 10 * Rub;
                kkt->TaxType = 1;
                return kkt->FNCloseCheckEx();
            },
            "document lastDocument receipt registers state tape"},
        {"one field of a table", [&] { return WriteOneField(); }, "tables"},
        {"the same value again", [&] { return kkt->WriteTable(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(c.Command(), 0) << QString(kkt->ResultCodeDescription).toStdString();
        EXPECT_EQ(log.Take(true), QByteArray(c.Written));
    }
}

// The printed lines as the store keeps them: the latest document's.
QByteArray JournalView()
{
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    return device->Journal().ToJsonText();
}

// A line reaches the store with the command that printed it, whatever else the command changed:
// another program on the store, or a restart after a crash, reads it in the journal.
TEST_F(DeviceStoreTest, EveryPrintedLineIsStoredWithTheCommandThatPrintedIt)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    const auto item = [&](const char* text, int (driver::TReceiptsMembers::*command)()) {
        kkt->Price = 10 * Rub;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QString::fromUtf8(text);
        driver::TReceiptsMembers& receipts = *kkt;
        return (receipts.*command)();
    };
    const auto print = [&](const char* text) {
        kkt->StringForPrinting = QString::fromUtf8(text);
        return kkt->PrintString();
    };
    const struct {
        const char* What;
        std::function<int()> Command;
        const char* Printed;
    } cases[] = {
        {"a line outside a document", [&] { return print("Строка вне документа"); }, "Строка вне документа"},
        {"a receipt's first item", [&] { return item("Первый товар", &driver::TReceiptsMembers::Sale); }, "Первый товар"},
        {"an item of the open receipt", [&] { return item("Второй товар", &driver::TReceiptsMembers::Sale); }, "Второй товар"},
        {"its storno", [&] { return item("Второй товар", &driver::TReceiptsMembers::Storno); }, "СТОРНО"},
        {"a discount with a text",
            [&] {
                kkt->Summ1 = Rub;
                kkt->StringForPrinting = QStringLiteral("Скидка постоянному");
                return kkt->Discount();
            },
            "Скидка постоянному"},
        {"the receipt cancelled", [&] { return kkt->CancelCheck(); }, "ЧЕК АННУЛИРОВАН"},
        {"a non-fiscal document opened", [&] { return kkt->OpenNonfiscalDocument(); }, "НЕФИСКАЛЬНЫЙ ДОКУМЕНТ"},
        {"a line of it", [&] { return print("Строка документа"); }, "Строка документа"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(c.Command(), 0) << QString(kkt->ResultCodeDescription).toStdString();
        const QByteArray printed = JournalView();
        ASSERT_TRUE(printed.contains(c.Printed));
        TEmulatorTestInterface::ReloadDevices();
        EXPECT_EQ(JournalView().toStdString(), printed.toStdString());
    }
    EXPECT_EQ(kkt->CloseNonFiscalDocument(), 0) << "the document read back open";
}

// The latest lines are read back from the tape, which keeps the print of the latest commands only:
// a document of more commands than it shows, past its trims, reads back whole.
TEST_F(DeviceStoreTest, TheLatestLinesOfADocumentLongerThanTheTapeReadBackWhole)
{
    kkt->StringForPrinting = QStringLiteral("предыдущий документ");
    ASSERT_EQ(kkt->PrintString(), 0);
    kkt->CutType = false;
    ASSERT_EQ(kkt->CutCheck(), 0);
    // More than the tape's 200 commands, and its trims at every 50th.
    constexpr int Lines = 320;
    for (int i = 0; i < Lines; ++i) {
        kkt->StringForPrinting = QStringLiteral("строка %1").arg(i);
        ASSERT_EQ(kkt->PrintString(), 0);
    }
    const QByteArray printed = JournalView();
    Restart();
    EXPECT_EQ(JournalView().toStdString(), printed.toStdString());
    {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        const QStringList texts = device->Journal().Texts();
        ASSERT_EQ(texts.size(), Lines) << "the document from its first line, after the earlier one's cut";
        EXPECT_EQ(texts.first(), QStringLiteral("строка 0"));
    }
    const QString tape = QString::fromUtf8(TDeviceSet::Instance().Tape(1));
    EXPECT_TRUE(tape.startsWith(QStringLiteral("строка %1\n").arg(Lines - 200))) << "the latest 200 commands";
    EXPECT_TRUE(tape.endsWith(QStringLiteral("строка %1\n").arg(Lines - 1)));
}

// A reset clears the latest lines, as read back, and leaves the tape's print of before.
TEST_F(DeviceStoreTest, AResetDevicesLatestLinesReadBackAsNone)
{
    kkt->StringForPrinting = QStringLiteral("до сброса");
    ASSERT_EQ(kkt->PrintString(), 0);
    ASSERT_EQ(TDeviceSet::Instance().ResetDevice(1), 0);
    EXPECT_EQ(JournalView(), "[]");
    Restart();
    EXPECT_EQ(JournalView(), "[]");
    EXPECT_TRUE(QString::fromUtf8(TDeviceSet::Instance().Tape(1)).contains(QStringLiteral("до сброса\n")));
    kkt->StringForPrinting = QStringLiteral("после сброса");
    ASSERT_EQ(kkt->PrintString(), 0);
    Restart();
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    EXPECT_EQ(device->Journal().Texts(), QStringList{QStringLiteral("после сброса")});
}

// A line of a long receipt writes its print once, as the tape's row, and the receipt's last piece:
// the latest lines are read back from the tape, not written a second time.
TEST_F(DeviceStoreTest, ALineOfALongReceiptWritesItsPrintOnlyToTheTape)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    kkt->Price = Rub;
    kkt->Quantity = 1;
    kkt->StringForPrinting = QStringLiteral("Товар с названием средней длины");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(kkt->Sale(), 0);
    TWriteLog log;
    ASSERT_EQ(kkt->Sale(), 0);
    EXPECT_EQ(log.Take(true), "receipt tape");
    TStoreEditor store;
    EXPECT_EQ(store.Read("SELECT count(*) FROM parts WHERE CAST(name AS TEXT) GLOB 'journal*'"), "0");
    EXPECT_EQ(store.Read("SELECT count(*) FROM tape WHERE device_id = 1 AND CAST(lines AS TEXT) GLOB '*Товар с названием*'"), "101");
}

// Everything the store keeps of the first device, as one text to compare.
QByteArray StoredView()
{
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    QJsonArray documents;
    for (const auto& d : device->FN().Documents())
        documents.append(d.ToJson());
    return Text(QJsonObject{{"state", device->ToJson()}, {"tables", std::as_const(*device).Tables().ToJson()},
               {"documents", documents}})
        + device->Registers().ToJsonText() + device->ReceiptBytes().toHex();
}

TEST_F(DeviceStoreTest, AStoreReadBackAfterAMixedRunIsTheDeviceAsItWas)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    SellOne();
    kkt->Summ1 = 7 * Rub;
    ASSERT_EQ(kkt->CashIncome(), 0);
    ASSERT_EQ(WriteOneField(), 0);
    ASSERT_EQ(kkt->PrintReportWithoutCleaning(), 0);
    ASSERT_EQ(kkt->PrintZReportInBuffer(), 0);
    SellOne();
    ASSERT_EQ(kkt->RepeatDocument(), 0);
    kkt->Price = 3 * Rub;
    kkt->Quantity = 2;
    ASSERT_EQ(kkt->Sale(), 0) << "a receipt left open";
    const QByteArray before = StoredView();
    TEmulatorTestInterface::ReloadDevices();
    EXPECT_EQ(StoredView(), before);
}

// Members of the state whose text the device writes itself are stored as the text of their tree:
// the state written over a receipt's commands reads back to the text it was.
TEST_F(DeviceStoreTest, TheStoredStateIsTheTextOfItsTreeOverAReceipt)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    const auto stored = [] {
        TStoreEditor store;
        const QByteArray text = store.Read(StateOf1);
        EXPECT_EQ(text, emulator::TJsonText().Value(Object(text)).Text());
    };
    stored();
    kkt->Price = 3 * Rub;
    kkt->Quantity = 2;
    ASSERT_EQ(kkt->Sale(), 0);
    stored();
    kkt->Summ1 = 6 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    stored();
}

// The receipt's part is written after each of its commands from lines encoded once. Read back
// after every step, the receipt is the one in memory: a stale line (the last one's tags, a line
// of a cancelled receipt) would reach the document it closes into.
QByteArray ReceiptView()
{
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    return device->ReceiptBytes();
}

TEST_F(DeviceStoreTest, AnOpenReceiptReadBackAfterEachOfItsCommandsClosesWithAllItsLinesAndTags)
{
    kkt->Password = 30;
    ASSERT_EQ(kkt->OpenSession(), 0);
    const auto sell = [&](const char* text, int rubles) {
        kkt->Price = rubles * Rub;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QString::fromUtf8(text);
        return kkt->Sale();
    };
    const auto tag = [&](const char* value, int number = 1191) {
        kkt->TagNumber = number;
        kkt->TagType = 7;
        kkt->TagValueStr = QString::fromUtf8(value);
        return kkt->FNSendTagOperation();
    };
    const struct {
        const char* What;
        std::function<int()> Command;
    } steps[] = {
        {"a line of a receipt", [&] { return sell("Отменённый", 50); }},
        {"its tag", [&] { return tag("отменённого"); }},
        {"the receipt cancelled", [&] { return kkt->CancelCheck(); }},
        {"a first line", [&] { return sell("Первый", 5); }},
        {"a tag of it", [&] { return tag("к первому"); }},
        {"a second line", [&] { return sell("Второй", 7); }},
        {"a tag of the second", [&] { return tag("ко второму"); }},
        {"another tag of the second", [&] { return tag("ещё ко второму", 1197); }},
        {"a third line", [&] { return sell("Третий", 3); }},
        // Refused with a total read back as less than the third line's sum.
        {"the third line taken back",
            [&] {
                kkt->Price = 3 * Rub;
                kkt->StringForPrinting = QStringLiteral("Третий");
                return kkt->Storno();
            }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        ASSERT_EQ(step.Command(), 0) << QString(kkt->ResultCodeDescription).toStdString();
        const QByteArray before = ReceiptView();
        TEmulatorTestInterface::ReloadDevices();
        ASSERT_EQ(ReceiptView(), before);
    }
    // Paid by card to the kopeck: a total other than the two lines' is refused.
    kkt->Summ1 = 0;
    kkt->Summ2 = 12 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0) << QString(kkt->ResultCodeDescription).toStdString();
    // Each item of the document with the tags sent to it, in the storage's code page.
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    QVector<QByteArray> items;
    for (const auto& tag : device->FN().Documents().last().Tags)
        if (tag.Number == 1059)
            items.append(TagValueBytes(tag));
    ASSERT_EQ(items.size(), 2);
    const struct {
        const char* Value;
        int Item;
    } tags[] = {{"к первому", 0}, {"ко второму", 1}, {"ещё ко второму", 1}};
    for (const auto& t : tags)
        EXPECT_TRUE(items[t.Item].contains(EncodeCP866(QString::fromUtf8(t.Value)))) << t.Value;
    for (const QByteArray& item : items)
        EXPECT_FALSE(item.contains(EncodeCP866(QStringLiteral("отменённого"))));
}

// A store of the first layout held the last document in the state, and no part of it.
TEST_F(DeviceStoreTest, AStoreOfTheFirstLayoutKeepsItsLastDocumentAndMovesItToItsPart)
{
    MakeStore();
    const auto lastDocument = [] {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        return device->ToJson().value("lastDocument").toArray();
    };
    const QJsonArray lines = lastDocument();
    ASSERT_FALSE(lines.isEmpty());
    TEmulatorTestInterface::ReloadDevices();
    kktfixture::StoreAsEarlierLayout();
    {
        TStoreEditor store;
        QJsonObject state = Object(store.Read(StateOf1));
        state["lastDocument"] = lines;
        ASSERT_TRUE(store.Write(WriteStateOf1, Text(state)));
        ASSERT_TRUE(store.Exec("DELETE FROM parts WHERE device_id = 1 AND CAST(name AS TEXT) = 'lastDocument'"));
        ASSERT_TRUE(store.Exec("PRAGMA user_version = 1"));
    }
    EXPECT_EQ(lastDocument(), lines);
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    SellOne();
    const QJsonArray next = lastDocument();
    EXPECT_NE(next, lines);
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    EXPECT_EQ(lastDocument(), next);
    TStoreEditor store;
    EXPECT_EQ(store.Read("PRAGMA user_version"), QByteArray::number(emulator::TDeviceStore::Layout));
    EXPECT_FALSE(Object(store.Read(StateOf1)).contains("lastDocument"));
}

TEST_F(DeviceStoreTest, AStoreFailingSQLitesCheckIsNamedInOneLine)
{
    kkt.reset();
    TEmulatorTestInterface::ReloadDevices();
    const QString path = TDeviceSet::StoreFilePath();
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    QFile fixture(QStringLiteral(KKT_STORE_FIXTURES "/layout-2.sqlite"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // The cells of three pages of its tables overwritten, their headers kept: the check finds
    // several faults, one a line.
    for (int page = 9; page < 12; ++page)
        bytes.replace(page * 1024 + 200, 600, QByteArray(600, '\x55'));
    QFile store(path);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(bytes);
    store.close();

    const QString error = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(error.contains(QLatin1String("the database is damaged ("))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << error.toStdString();
    EXPECT_TRUE(TDeviceSet::Instance().StoreDamaged());
}

// A file as this system last left it is opened without SQLite's check of the whole file, whose
// cost grows with the store: damage the check would find, on a page the opening does not read, is
// met when a command reads it, and named then.
TEST_F(DeviceStoreTest, AFileAsThisSystemLeftItIsOpenedWithoutTheWholeFileCheckAndDamageIsNamedWhenRead)
{
    MakeStore();
    const QString path = TDeviceSet::StoreFilePath();
    int tapePage = 0;
    {
        TStoreEditor store;
        tapePage = store.Read("SELECT rootpage FROM sqlite_master WHERE name = 'tape'").toInt();
    }
    ASSERT_GT(tapePage, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    // The tape's page given a type no page has: the check would name it at the opening; the
    // reading of the devices' latest lines meets it instead.
    ASSERT_TRUE(file.seek(qint64(tapePage - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(1, '\x07')), 1);
    file.close();
    // The record then named the file as it is, as this system's own checkpoint would have.
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0);
    ASSERT_TRUE(kktfixture::EditStoreRecord([&](QList<QByteArray>& words) {
        ASSERT_GE(words.size(), 6) << words.join(' ').toStdString();
        words[3] = QByteArray::number(qint64(written.st_ctim.tv_sec));
        words[4] = QByteArray::number(qint64(written.st_ctim.tv_nsec));
        words[5] = QByteArray::number(qint64(written.st_size));
    }));

    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    EXPECT_EQ(kkt->GetECRStatus(), emulator::Err::StoreFailed);
    const QString description = kkt->ResultCodeDescription;
    EXPECT_TRUE(description.contains(QDir::toNativeSeparators(path))) << description.toStdString();
    EXPECT_TRUE(description.contains(QLatin1String("malformed (read)"))) << "named by the reading, not the check: "
                                                                         << description.toStdString();

    // The properties dialog sees the damage the command met, and its reset undoes it.
    EXPECT_TRUE(TDeviceSet::Instance().StoreDamaged()) << TDeviceSet::Instance().StoreError().toStdString();
    EXPECT_FALSE(TDeviceSet::Instance().ResetDamagedStore().isEmpty()) << TDeviceSet::Instance().LastFailure().toStdString();
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    kkt->Price = Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), 0) << QString(kkt->ResultCodeDescription).toStdString();
}

// Another program's checkpoint writes the file while holding the record, and names the file in
// it once done: an opening that looked at the file during that checkpoint waits for the record and
// judges the file as it is then, not as its first look found it, which would take the file for
// one copied over the store.
TEST_F(DeviceStoreTest, AnOpeningThatMeetsAnotherProgramsCheckpointWritingTheFileKeepsTheJournal)
{
    MakeStore();
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    SellOne();
    const QString path = TDeviceSet::StoreFilePath();
    const QByteArray file = QFile::encodeName(path);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    const int record = ::open((file + "-owner").constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(record, 0);
    struct stat recordFile {};
    ASSERT_EQ(::fstat(record, &recordFile), 0);
    const int store = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(store, 0);
    // A byte of the file written again as it is: its contents stay, its change time moves.
    const auto rewrite = [&] {
        char byte = 0;
        ASSERT_EQ(::pread(store, &byte, 1, 0), 1);
        ASSERT_EQ(::pwrite(store, &byte, 1, 0), 1);
    };
    ASSERT_EQ(::flock(record, LOCK_EX), 0);
    rewrite();
    bool opened = false;
    QString error;
    std::thread opening([&] {
        emulator::TDeviceStore other;
        opened = other.Open(path, {});
        error = other.Error();
    });
    // Once the opening waits for the record, the checkpoint writes on and names the file.
    const QByteArray waiting = ":" + QByteArray::number(quint64(recordFile.st_ino)) + " ";
    for (bool blocked = false; !blocked; std::this_thread::yield()) {
        QFile locks(QStringLiteral("/proc/locks"));
        ASSERT_TRUE(locks.open(QIODevice::ReadOnly));
        for (const QByteArray& line : locks.readAll().split('\n'))
            blocked = blocked || (line.contains("->") && line.contains(waiting));
    }
    rewrite();
    struct stat written {};
    ASSERT_EQ(::fstat(store, &written), 0);
    ::close(store);
    ASSERT_TRUE(kktfixture::EditStoreRecord([&](QList<QByteArray>& words) {
        ASSERT_GE(words.size(), 6) << words.join(' ').toStdString();
        words[3] = QByteArray::number(qint64(written.st_ctim.tv_sec));
        words[4] = QByteArray::number(qint64(written.st_ctim.tv_nsec));
        words[5] = QByteArray::number(qint64(written.st_size));
    }));
    ::flock(record, LOCK_UN);
    ::close(record);
    opening.join();
    EXPECT_TRUE(opened) << error.toStdString();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    SellOne();
}

// A store copied in place (the same file, its bytes replaced) while this program's connection
// holds the journal of what the file held: another connection of the program is refused by name,
// since SQLite would hand it the journal index the first one holds, and the program's next
// receipt goes into the store now at the path.
TEST_F(DeviceStoreTest, AStoreCopiedInPlaceUnderARunningProgramIsNeverReadThroughTheOldJournal)
{
    MakeStore();
    const QString path = TDeviceSet::StoreFilePath();
    const QString copy = path + QStringLiteral(".copy");
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    SellOne();
    {
        TStoreEditor store;
        ASSERT_TRUE(store.Exec(QByteArray("VACUUM INTO '" + QFile::encodeName(copy) + "'").constData()));
    }
    const int copied = LastDocument();
    for (int i = 0; i < 3; ++i)
        SellOne();
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    {
        QFile from(copy);
        QFile to(path);
        ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(to.write(from.readAll()), from.size());
    }
    {
        emulator::TDeviceStore other;
        EXPECT_FALSE(other.Open(path, {}));
        EXPECT_TRUE(other.Error().contains(QLatin1String("replaced by another program")))
            << other.Error().toStdString();
    }
    SellOne();
    ExpectTheNextReceiptAfter(copied);
}
