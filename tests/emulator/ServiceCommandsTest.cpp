#include "VirtualKKTFixture.h"

#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/commands/DumpContent.h"
#include "emulator/model/TableFiles.h"

#include <QFile>
#include <QTemporaryDir>

using emulator::Err::Ok;

namespace {

QString ReadValue(driver::TZelvik& kkt, int table, int row, int field)
{
    kkt.TableNumber = table;
    kkt.RowNumber = row;
    kkt.FieldNumber = field;
    EXPECT_EQ(kkt.ReadTable(), Ok);
    return kkt.ValueOfFieldString;
}

} // namespace

TEST(TableFiles, EveryFieldSurvivesTheFileIncludingQuotesAndSeparators)
{
    emulator::TDeviceTables tables;
    ASSERT_EQ(tables.Write(4, 1, 1, QStringLiteral("a;b \"c\"")), Ok);
    ASSERT_EQ(tables.Write(17, 1, 12, qint64(0xFFFFFFFFLL)), Ok);
    const QByteArray csv = emulator::TablesToCsv(tables);
    int fields = 0;
    for (const auto& def : emulator::TableSchema())
        fields += def.Rows * def.Fields.size();
    EXPECT_EQ(csv.count('\n'), fields);

    emulator::TDeviceTables restored;
    ASSERT_EQ(emulator::TablesFromCsv(csv, restored), Ok);
    EXPECT_EQ(restored.ToJson(), tables.ToJson());
}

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
    for (const auto& c : cases) {
        EXPECT_EQ(emulator::TablesFromCsv(c.csv, tables), c.code) << c.csv;
        EXPECT_EQ(tables.ToJson(), before) << c.csv;
    }
}

TEST_F(VirtualKKTTest, ExportThenImportGivesTheSameTables)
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

    ASSERT_EQ(kkt->InitTable(), Ok);
    EXPECT_EQ(ReadValue(*kkt, 4, 2, 1), QString());
    ASSERT_EQ(kkt->ImportTables(), Ok);
    EXPECT_EQ(ReadValue(*kkt, 4, 2, 1), QStringLiteral("ООО \"Ромашка\""));

    kkt->FileName = dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_EQ(kkt->ImportTables(), emulator::Err::BadParameters);
}

TEST_F(VirtualKKTTest, WriteTableAnswersTheFieldAndTheValueItHolds)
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

TEST_F(VirtualKKTTest, AuthorizationKeyIsWrittenOnceThenOnlyRewritten)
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

TEST_F(VirtualKKTTest, WaresAreKeptByCodeAndSurviveARestart)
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

TEST_F(VirtualKKTTest, DumpStreamGivesEveryBlockOnceThenEnds)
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

TEST_F(VirtualKKTTest, CardBlocksMustFollowEachOther)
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
    EXPECT_EQ(device->CardFileSize(1), 131);
    EXPECT_TRUE(device->CardFileClosed(1));
    EXPECT_EQ(device->CardFileSize(0), 0);
}

// A start the device refuses leaves no earlier update's state to read: neither a finished nor a
// stopped one.
TEST_F(VirtualKKTTest, ARefusedFirmwareStartLeavesNoEarlierState)
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("upd_app.bin"));
    QFile file(firmware);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(400 * 1024, '\x5A'));
    file.close();
    for (const bool stop : {false, true}) {
        kkt->FileName = firmware;
        kkt->UpdateFirmwareMethod = 1;
        ASSERT_EQ(kkt->UpdateFirmware(), Ok);
        if (stop) {
            ASSERT_EQ(kkt->CancelFirmwareUpdate(), Ok);
        }
        EXPECT_NE(int(kkt->UpdateFirmwareStatus), 0);
        for (const QString& refused : {dir.filePath(QStringLiteral("missing.bin")), QString()}) {
            kkt->FileName = refused;
            EXPECT_EQ(kkt->UpdateFirmware(), emulator::Err::BadParameters);
            EXPECT_EQ(int(kkt->UpdateFirmwareStatus), 0) << stop;
            EXPECT_EQ(QString(kkt->UpdateFirmwareStatusMessage), QString()) << stop;
        }
    }
}
