/*
 * Tests the emulated register's service commands through a driver object built from the listed
 * member groups: table reads and writes, table export and import as CSV, the authorization key,
 * stored wares, the dump stream, SD card blocks, firmware updates and the host files these methods
 * open. Each test sets driver properties, calls one method, then checks the returned code and the
 * properties the call filled in. Restart() reloads the device from its store, so a check made
 * after it shows what was persisted. The two TableFiles tests call the emulator's CSV functions
 * directly with no driver. The host-file test runs its cases twice, the second time through a
 * TServedRoad connection.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/commands/DumpContent.h"
#include "emulator/model/TableFiles.h"
#include "common/LangUtils.h"
#include "tests/fixtures/DeviceFiles.h"
#include "tests/fixtures/PictureFiles.h"
#include "tests/emulator/ServedRoad.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <optional>

using ServiceCommandsTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TFNMembers, driver::TGraphicsMembers,
    driver::TPrintingMembers, driver::TReceiptsMembers, driver::TResultMembers, driver::TServiceMembers,
    driver::TStatusMembers, driver::TTablesMembers>;
using TKKT = ServiceCommandsTest::TKKT;

using emulator::Err::Ok;

namespace {

// Points the driver at one table cell and reads it. A failed read is recorded as a test failure,
// but whatever ValueOfFieldString still holds is returned, so the caller's comparison fails as
// well.
QString ReadValue(TKKT& kkt, int table, int row, int field)
{
    kkt.TableNumber = table;
    kkt.RowNumber = row;
    kkt.FieldNumber = field;
    EXPECT_EQ(kkt.ReadTable(), Ok);
    return kkt.ValueOfFieldString;
}

} // namespace

// Round-trips the tables through CSV text: a text field holding the separator, a space and double
// quotes, and a numeric field holding 0xFFFFFFFF, the largest unsigned 32-bit value.
TEST(TableFiles, EveryFieldSurvivesTheFileIncludingQuotesAndSeparators)
{
    emulator::TDeviceTables tables;
    ASSERT_EQ(tables.Write(4, 1, 1, QStringLiteral("a;b \"c\"")), Ok);
    ASSERT_EQ(tables.Write(17, 1, 12, qint64(0xFFFFFFFFLL)), Ok);
    // The CSV holds one line per field of every row of every table in the schema, so its newline
    // count must equal the sum of Rows × Fields.size().
    const QByteArray csv = emulator::TablesToCsv(tables);
    int fields = 0;
    for (const auto& def : emulator::TableSchema())
        fields += def.Rows * def.Fields.size();
    EXPECT_EQ(csv.count('\n'), fields);

    emulator::TDeviceTables restored;
    ASSERT_EQ(emulator::TablesFromCsv(csv, restored), Ok);
    // Comparing the JSON of both sets checks every field, not only the two that were written.
    EXPECT_EQ(restored.ToJson(), tables.ToJson());
}

// Each case is a valid first line followed by a bad one. The expected code must come back and the
// tables must still match their starting JSON, so import is all or nothing: the good "1;1;1;5"
// line must not be applied either.
TEST(TableFiles, ABadLineLeavesEveryTableAsItWas)
{
    emulator::TDeviceTables tables;
    const QJsonObject before = tables.ToJson();
    struct {
        const char* csv;
        int code;
    } cases[] = {
        {"1;1;1;5\n99;1;1;0\n", emulator::Err::NoSuchTable},
        {"1;1;1;5\n1;1;1;100\n", emulator::Err::BadValue},
        {"1;1;1;5\n4;1;1;unquoted\n", emulator::Err::BadValue},
        {"1;1;1;5\nnot a field line\n", emulator::Err::BadParameters},
    };
    // The same tables object is reused for every case, so each case also proves that the earlier
    // refused imports left nothing behind.
    for (const auto& c : cases) {
        EXPECT_EQ(emulator::TablesFromCsv(c.csv, tables), c.code) << c.csv;
        EXPECT_EQ(tables.ToJson(), before) << c.csv;
    }
}

// A company name with embedded double quotes goes through WriteTable, export to a file, reset and
// import, and must read back unchanged.
TEST_F(ServiceCommandsTest, ExportThenImportGivesTheSameTables)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tables.csv"));
    kkt->TableNumber = 4;
    kkt->RowNumber = 2;
    kkt->FieldNumber = 1;
    kkt->ValueOfFieldString = QStringLiteral("ООО \"Ромашка\"");
    ASSERT_EQ(kkt->WriteTable(), Ok);
    kkt->FileName = file;
    ASSERT_EQ(kkt->ExportTables(), Ok);

    // InitTable returns the tables to their defaults, so the empty read before import proves that
    // the later value comes from the file and not from the device.
    ASSERT_EQ(kkt->InitTable(), Ok);
    EXPECT_EQ(ReadValue(*kkt, 4, 2, 1), QString());
    ASSERT_EQ(kkt->ImportTables(), Ok);
    EXPECT_EQ(ReadValue(*kkt, 4, 2, 1), QStringLiteral("ООО \"Ромашка\""));

}

// The value " 3 " carries spaces but is taken as the integer 3. Besides writing, WriteTable fills
// FieldName, ValueOfFieldInteger and MAXValueOfField, which is 4 for table 1 row 1 field 6.
TEST_F(ServiceCommandsTest, WriteTableAnswersTheFieldAndTheValueItHolds)
{
    kkt->TableNumber = 1;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 6;
    kkt->ValueOfFieldString = QStringLiteral(" 3 ");
    ASSERT_EQ(kkt->WriteTable(), Ok);
    EXPECT_EQ(QString(kkt->FieldName), QStringLiteral("Количество строк рекламного текста"));
    EXPECT_EQ(int(kkt->ValueOfFieldInteger), 3);
    EXPECT_EQ(int(kkt->MAXValueOfField), 4);
}

// The key is 16 hex bytes, so "00 11" is refused. RewriteAuthKey needs a key already present, and
// WriteAuthKey needs none. The key survives a restart, and ResetAuthKey clears it, so a fresh
// WriteAuthKey succeeds again.
TEST_F(ServiceCommandsTest, AuthorizationKeyIsWrittenOnceThenOnlyRewritten)
{
    const QString key = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    kkt->AuthKey = QStringLiteral("00 11");
    EXPECT_EQ(kkt->WriteAuthKey(), emulator::Err::BadParameters);
    kkt->AuthKey = key;
    EXPECT_EQ(kkt->RewriteAuthKey(), emulator::Err::WrongOperation);
    EXPECT_EQ(kkt->WriteAuthKey(), Ok);
    EXPECT_EQ(kkt->WriteAuthKey(), emulator::Err::WrongOperation);
    EXPECT_EQ(kkt->RewriteAuthKey(), Ok);
    Restart();
    EXPECT_TRUE(emulator::TEmulatorTestInterface::Device(1)->HasAuthKey());
    EXPECT_EQ(kkt->ResetAuthKey(), Ok);
    kkt->AuthKey = key;
    EXPECT_EQ(kkt->WriteAuthKey(), Ok);
}

// Code 12 starts absent (FNNoData). After the first update is stored, the two refused updates, one
// for Tax1 = 5 and one for a name with a character outside the device's code page, must leave the
// stored ware as it was, which the reads after Restart check.
TEST_F(ServiceCommandsTest, WaresAreKeptByCodeAndSurviveARestart)
{
    kkt->WareCode = 12;
    EXPECT_EQ(kkt->ReadWare(), emulator::Err::FNNoData);
    kkt->Department = 3;
    kkt->Price = 125 * Rub;
    kkt->StringForPrinting = QStringLiteral("Хлеб");
    kkt->Tax1 = 2;
    kkt->Tax4 = 4;
    ASSERT_EQ(kkt->UpdateWare(), Ok);
    kkt->Tax1 = 5;
    EXPECT_EQ(kkt->UpdateWare(), emulator::Err::BadParameters);
    kkt->Tax1 = 2;
    kkt->StringForPrinting = QStringLiteral("Хлеб ☃");
    EXPECT_EQ(kkt->UpdateWare(), emulator::Err::BadParameters) << "outside the device's code page";
    kkt->StringForPrinting = QStringLiteral("Хлеб");
    // The driver's properties are restored before Restart, but only the device's store survives
    // it, so the reads below come from persisted data.
    Restart();
    kkt->WareCode = 12;
    ASSERT_EQ(kkt->ReadWare(), Ok);
    EXPECT_EQ(int(kkt->Department), 3);
    EXPECT_EQ(qint64(kkt->Price), 125 * Rub);
    EXPECT_EQ(QString(kkt->StringForPrinting), QStringLiteral("Хлеб"));
    EXPECT_EQ(int(kkt->Tax1), 2);
    EXPECT_EQ(int(kkt->Tax4), 4);
    ASSERT_EQ(kkt->RemoveWare(), Ok);
    EXPECT_EQ(kkt->ReadWare(), emulator::Err::FNNoData);
}

// Device code 3 yields exactly one block, which must equal DumpBlock(3, 0) once encoded as CP1251.
// A second GetData gives FNNoData. After InterruptDataStream no stream exists, so GetData gives
// WrongOperation. Code 11 is refused at the request.
TEST_F(ServiceCommandsTest, DumpStreamGivesEveryBlockOnceThenEnds)
{
    kkt->DeviceCode = 3;
    ASSERT_EQ(kkt->DampRequest(), Ok);
    ASSERT_EQ(int(kkt->DataBlockNumber), 1);
    EXPECT_EQ(QString(kkt->DeviceCodeDescription), QStringLiteral("Часы"));
    ASSERT_EQ(kkt->GetData(), Ok);
    EXPECT_EQ(EncodeCP1251(kkt->DataBlock), emulator::DumpBlock(3, 0));
    EXPECT_EQ(kkt->GetData(), emulator::Err::FNNoData);
    EXPECT_EQ(kkt->InterruptDataStream(), Ok);
    EXPECT_EQ(kkt->GetData(), emulator::Err::WrongOperation);
    kkt->DeviceCode = 11;
    EXPECT_EQ(kkt->DampRequest(), emulator::Err::BadParameters);
}

// Blocks of a card file must be numbered consecutively from 0, so jumping from 0 to 2 is refused.
// An empty block closes the file.
TEST_F(ServiceCommandsTest, CardBlocksMustFollowEachOther)
{
    kkt->FileType = 1;
    kkt->BlockNumber = 0;
    kkt->BlockData = QString(128, QLatin1Char('a'));
    ASSERT_EQ(kkt->LoadBlockOnSDCard(), Ok);
    kkt->BlockNumber = 2;
    EXPECT_EQ(kkt->LoadBlockOnSDCard(), emulator::Err::BadParameters);
    kkt->BlockNumber = 1;
    kkt->BlockData = QStringLiteral("end");
    ASSERT_EQ(kkt->LoadBlockOnSDCard(), Ok);
    kkt->BlockData = QString();
    ASSERT_EQ(kkt->LoadBlockOnSDCard(), Ok);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // 128 'a' bytes plus "end" make 131 bytes. File type 0 was never written, so its size is 0.
    EXPECT_EQ(device->CardFileSize(1), 131);
    EXPECT_TRUE(device->CardFileClosed(1));
    EXPECT_EQ(device->CardFileSize(0), 0);
    // Each block after the first changed a state the store had written already: the last one
    // is what reads back.
    Restart();
    // The size and closed flag are read again after Restart to show that the store kept the final
    // state, not the state after the first block.
    const auto read = emulator::TEmulatorTestInterface::Device(1);
    EXPECT_EQ(read->CardFileSize(1), 131);
    EXPECT_TRUE(read->CardFileClosed(1));
}

// A start the device refuses leaves no earlier update's state to read: neither a finished nor a
// stopped one.
TEST_F(ServiceCommandsTest, ARefusedFirmwareStartLeavesNoEarlierState)
{
    // A 400 KiB image is started with method 1, and in the second round it is then cancelled.
    // Either way the status is nonzero before a start is refused.
    QTemporaryDir dir;
    const QString firmware = SaveFile(dir, QStringLiteral("upd_app.bin"), FirmwareImage(400 * 1024));
    for (const bool stop : {false, true}) {
        kkt->FileName = firmware;
        kkt->UpdateFirmwareMethod = 1;
        ASSERT_EQ(kkt->UpdateFirmware(), Ok);
        if (stop) {
            ASSERT_EQ(kkt->CancelFirmwareUpdate(), Ok);
        }
        EXPECT_NE(int(kkt->UpdateFirmwareStatus), 0);
        // A missing file and an empty name are both refused with FileError, and each refusal
        // resets the status to 0 and clears its message. The outer loop then starts a new update
        // on the same driver.
        for (const QString& refused : {dir.filePath(QStringLiteral("missing.bin")), QString()}) {
            kkt->FileName = refused;
            EXPECT_EQ(kkt->UpdateFirmware(), emulator::Err::FileError);
            EXPECT_EQ(int(kkt->UpdateFirmwareStatus), 0) << stop;
            EXPECT_EQ(QString(kkt->UpdateFirmwareStatusMessage), QString()) << stop;
        }
    }
}

// What the device takes from a host file is of the form it knows; a file that does not open is a
// file error naming the file and why, whichever method reads or writes it. The files are the
// driver's side's, also when the device is behind the server in a program with a working folder
// of its own: the names are relative, so only the driver's side finds them.
TEST_F(ServiceCommandsTest, HostFilesOfAnotherFormAreRefusedAndMissingOnesNamed)
{
    for (const bool served : {false, true}) {
        SCOPED_TRACE(served ? "through the server" : "on the built-in device");
        QTemporaryDir dir;
        // The working folder is switched to the temporary one, and the scope guard restores it
        // even when an ASSERT returns early. Relative names such as "fw.bin" therefore resolve
        // only in this process's folder.
        const QString ownFolder = QDir::currentPath();
        const auto back = qScopeGuard([&ownFolder] { QDir::setCurrent(ownFolder); });
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        // Saves the bytes in the temporary folder and returns only the bare file name, so the
        // method under test must resolve it relative to the working folder.
        const auto save = [&dir](const char* name, const QByteArray& bytes) {
            return QFileInfo(SaveFile(dir, QString::fromLatin1(name), bytes)).fileName();
        };
        const QString text = save("notes.txt", "sixteen bytes!\r\n");
        const QString missing = QStringLiteral("missing.bin");
        // Passing each method through this lambda gives every entry the same member-pointer type,
        // int (TKKT::*)().
        const auto method = [](int (TKKT::*call)()) { return call; };
        struct {
            const char* What;
            int (TKKT::*Method)();
            QString File;
            int Expected;
        } cases[] = {
            {"firmware", method(&TKKT::UpdateFirmware), save("fw.bin", FirmwareImage(1000)), Ok},
            {"firmware: text", method(&TKKT::UpdateFirmware), text, emulator::Err::BadParameters},
            {"firmware: a picture", method(&TKKT::UpdateFirmware),
                QFileInfo(SaveBitmap(dir, "p.bmp", WhitePicture(8, 8))).fileName(), emulator::Err::BadParameters},
            {"firmware: larger than the program memory", method(&TKKT::UpdateFirmware),
                save("big.bin", FirmwareImage(1024 * 1024 + 1)), emulator::Err::BadParameters},
            {"firmware: missing", method(&TKKT::UpdateFirmware), missing, emulator::Err::FileError},
            {"firmware: no name", method(&TKKT::UpdateFirmware), QString(), emulator::Err::FileError},
            {"font", method(&TKKT::LoadFont), save("f.spf", UserFontBytes(256)), Ok},
            {"font: text", method(&TKKT::LoadFont), text, emulator::Err::BadParameters},
            {"font: a glyph cut short", method(&TKKT::LoadFont), save("cut.spf", UserFontBytes(3).chopped(1)),
                emulator::Err::BadParameters},
            {"font: more glyphs than the device holds", method(&TKKT::LoadFont), save("many.spf", UserFontBytes(257)),
                emulator::Err::BadParameters},
            {"font: missing", method(&TKKT::LoadFont), missing, emulator::Err::FileError},
            {"picture: missing", method(&TKKT::LoadImage), missing, emulator::Err::FileError},
            {"picture: text", method(&TKKT::LoadImage), text, emulator::Err::BadParameters},
            {"tables: missing", method(&TKKT::ImportTables), missing, emulator::Err::FileError},
            {"tables: no name", method(&TKKT::ImportTables), QString(), emulator::Err::FileError},
            {"tables: into no folder", method(&TKKT::ExportTables), missing + QStringLiteral("/t.csv"),
                emulator::Err::FileError},
            {"archive: into no folder", method(&TKKT::FNSaveArchive), missing + QStringLiteral("/a.crpt"),
                emulator::Err::FileError},
        };
        // The server path is set up only in the served round. The optional ends the connection
        // when the round's scope closes.
        std::optional<TServedRoad> road;
        if (served) {
            road.emplace();
            road->Connect(kkt->Binding());
        }
        kkt->UpdateFirmwareMethod = 1;
        kkt->LineNumber = 1;
        // An archive read is begun with LineNumber 1 before the cases, which include
        // FNSaveArchive.
        ASSERT_EQ(kkt->FNBeginReadArchive(), Ok);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.What);
            kkt->FileName = c.File;
            // Calls the case's method through its member pointer and prints the device's
            // description when the code differs.
            EXPECT_EQ(((*kkt).*c.Method)(), c.Expected) << QString(kkt->ResultCodeDescription).toStdString();
            // Every FileError must start with the fixed file-open prefix, then give the file name
            // followed by ": ", or a fixed phrase when no name was set.
            if (c.Expected == emulator::Err::FileError) {
                const QString told = kkt->ResultCodeDescription;
                EXPECT_TRUE(told.startsWith(QStringLiteral("Ошибка открытия файла: "))) << told.toStdString();
                EXPECT_TRUE(told.contains(c.File.isEmpty() ? QStringLiteral("не указано имя файла") : c.File + ": "))
                    << told.toStdString();
            }
        }
        // A file above the most its method reads is refused before it is read, naming its size.
        const struct {
            const char* What;
            int (TKKT::*Method)();
            const char* File;
            qint64 Size;
        } large[] = {
            {"picture", &TKKT::LoadImage, "big.bmp", 32 * 1024 * 1024 + 1},
            {"tables", &TKKT::ImportTables, "big.csv", 4 * 1024 * 1024 + 1},
            {"font", &TKKT::LoadFont, "big.spf", 64 * 1024 + 1},
        };
        for (const auto& c : large) {
            SCOPED_TRACE(c.What);
            QFile file(dir.filePath(QString::fromLatin1(c.File)));
            // resize() extends the empty file to the exact size without writing its content.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(c.Size));
            file.close();
            kkt->FileName = QString::fromLatin1(c.File);
            EXPECT_EQ(((*kkt).*c.Method)(), emulator::Err::FileError);
            const QString told = kkt->ResultCodeDescription;
            EXPECT_TRUE(told.contains(QString::fromLatin1(c.File))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::number(c.Size))) << told.toStdString();
        }
        // The font the device took is the file's, and the archive is written where the driver is.
        kkt->FileName = save("f2.spf", UserFontBytes(2));
        ASSERT_EQ(kkt->LoadFont(), Ok);
        ASSERT_EQ(kkt->ReadFontHash(), Ok);
        EXPECT_EQ(
            QString(kkt->FontHashHex), StrToHex(QCryptographicHash::hash(UserFontBytes(2), QCryptographicHash::Sha1)));
        // The archive's relative name must land in this process's working folder, the temporary
        // one, in both rounds.
        kkt->FileName = QStringLiteral("archive.txt");
        kkt->FNArchiveType = 1;
        ASSERT_EQ(kkt->FNSaveArchive(), Ok) << QString(kkt->ResultCodeDescription).toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("archive.txt"))));
        // A new driver object replaces the old one, so the next round starts from fresh driver
        // properties.
        kkt = std::make_unique<TKKT>();
    }
}

// The update's state reads in the language of the interface.
TEST_F(ServiceCommandsTest, TheFirmwareUpdateStateReadsInTheInterfacesLanguage)
{
    // Starts and stops an update with English selected, capturing the message after each call.
    QTemporaryDir dir;
    kkt->FileName = SaveFile(dir, QStringLiteral("upd_app.bin"), FirmwareImage(400 * 1024));
    kkt->UpdateFirmwareMethod = 1;
    BindTranslationDomain(QStringLiteral("LumeqTst"));
    UseLanguage(LangEN);
    const int started = kkt->UpdateFirmware();
    const QString running = kkt->UpdateFirmwareStatusMessage;
    kkt->CancelFirmwareUpdate();
    const QString stopped = kkt->UpdateFirmwareStatusMessage;
    // Russian is restored before the first ASSERT, so a failure cannot leave English selected for
    // later tests.
    UseLanguage(LangRU);
    ASSERT_EQ(started, Ok);
    EXPECT_TRUE(running.startsWith(QStringLiteral("Updating: "))) << running.toStdString();
    EXPECT_TRUE(stopped.startsWith(QStringLiteral("Update stopped at "))) << stopped.toStdString();
    // The same stopped state, read after the switch, comes back in Russian, so the message is
    // translated each time it is read, not when the state was set.
    EXPECT_TRUE(QString(kkt->UpdateFirmwareStatusMessage).startsWith(QStringLiteral("Обновление прервано на ")));
}
