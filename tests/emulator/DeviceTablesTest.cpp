/*
 * Drives the emulated register's settings tables through the driver's table members and checks
 * what the emulator model answers. The first test walks every table number from one up to
 * TableCount and probes reads at the last valid cell of a table and just past it. The second
 * writes integer and string values, checks the range, length and code-page refusals, and shows
 * that a string is still there after Restart. The third shows that a password written to the
 * operator table then serves for status requests. Each call reads TableNumber, RowNumber and
 * FieldNumber as the cell's address, so they are set before it.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceTables.h"

using DeviceTablesTest = VirtualKKTTestWith<driver::TReceiptsMembers, driver::TSettingsMembers, driver::TStatusMembers,
    driver::TTablesMembers>;

// Tables are numbered 1 to TableCount with no gap: GetTableStruct succeeds for each one, and the
// first number past the end answers NoSuchTable.
TEST_F(DeviceTablesTest, TablesRunWithoutGapsAndEndWith93)
{
    for (int table = 1; table <= emulator::TableCount(); ++table) {
        kkt->TableNumber = table;
        ASSERT_EQ(kkt->GetTableStruct(), 0) << table;
        EXPECT_FALSE(QString(kkt->TableName).isEmpty());
        EXPECT_GT(int(kkt->RowNumber), 0);
        EXPECT_GT(int(kkt->FieldNumber), 0);
    }
    EXPECT_GE(emulator::TableCount(), 24);
    kkt->TableNumber = emulator::TableCount() + 1;
    EXPECT_EQ(kkt->GetTableStruct(), emulator::Err::NoSuchTable);

    struct Case {
        int table, row, field, code;
    };
    // Each pair is a last valid cell and the one past it. Row 30 of table 2 reads but row 31
    // answers 93, and field 22 of table 18 row 1 reads but field 23 answers 93. Table 0 also
    // answers 93 rather than NoSuchTable.
    for (const Case& c : {Case{2, 30, 2, 0}, Case{2, 31, 1, 93}, Case{18, 1, 22, 0}, Case{18, 1, 23, 93},
             Case{17, 1, 66, 0}, Case{0, 1, 1, 93}}) {
        // The trace names the cell as table.row.field, so a failing case can be told apart from
        // the others.
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(c.table).arg(c.row).arg(c.field).toStdString());
        kkt->TableNumber = c.table;
        kkt->RowNumber = c.row;
        kkt->FieldNumber = c.field;
        EXPECT_EQ(kkt->ReadTable(), c.code);
    }
}

// With both value properties set, the write takes the one set last: integer 3 and then string "7"
// store 7. FieldType is false for this numeric field, and true for the string field read at the
// end.
TEST_F(DeviceTablesTest, WriteTableTakesTheValueTheCallerSetLast)
{
    kkt->TableNumber = 17;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 66;
    kkt->ValueOfFieldInteger = 3;
    ASSERT_EQ(kkt->WriteTable(), 0);
    kkt->ValueOfFieldString = QStringLiteral("7");
    ASSERT_EQ(kkt->WriteTable(), 0);
    ASSERT_EQ(kkt->ReadTable(), 0);
    EXPECT_EQ(int(kkt->ValueOfFieldInteger), 7);
    EXPECT_FALSE(bool(kkt->FieldType));

    kkt->ValueOfFieldInteger = 13;
    EXPECT_EQ(kkt->WriteTable(), emulator::Err::BadValue) << "beyond the field's range";

    kkt->TableNumber = 18;
    kkt->FieldNumber = 22;
    // The cast gives a negative qint32 whose bits are 0x80000000. Field 18.1.22 is unsigned
    // 32-bit, so its MAXValueOfField reads back as all ones and the model holds 2147483648, not a
    // negative number.
    kkt->ValueOfFieldInteger = qint32(0x80000000u);
    ASSERT_EQ(kkt->WriteTable(), 0);
    ASSERT_EQ(kkt->GetFieldStruct(), 0);
    EXPECT_EQ(quint32(qint32(kkt->MAXValueOfField)), 0xFFFFFFFFu);
    QVariant stored;
    // The cell is read straight from device 1's tables through the test interface, not through the
    // driver's properties.
    emulator::TEmulatorTestInterface::Device(1)->Tables().Read(18, 1, 22, stored);
    EXPECT_EQ(stored.toLongLong(), 0x80000000LL) << "an unsigned 32-bit field keeps bit 31 as a value";

    // Field 9 of the same row holds text. A 200-character value is too long, a snowman is outside
    // the code page, and the Cyrillic address is taken.
    kkt->FieldNumber = 9;
    kkt->ValueOfFieldString = QString(200, QLatin1Char('x'));
    EXPECT_EQ(kkt->WriteTable(), emulator::Err::BadValue) << "longer than the field";
    kkt->ValueOfFieldString = QStringLiteral("г. ☃");
    EXPECT_EQ(kkt->WriteTable(), emulator::Err::BadValue) << "outside the device's code page";
    kkt->ValueOfFieldString = QStringLiteral("г. Тула");
    ASSERT_EQ(kkt->WriteTable(), 0);

    // Reading after Restart shows that the written string is kept by the device.
    Restart();
    kkt->TableNumber = 18;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 9;
    ASSERT_EQ(kkt->ReadTable(), 0);
    EXPECT_EQ(QString(kkt->ValueOfFieldString), QStringLiteral("г. Тула"));
    EXPECT_TRUE(bool(kkt->FieldType));
}

// Field 1 of row 5 in table 2 holds operator 5's password. After 5555 is written there, 5 is
// refused, and 5555 is accepted with OperatorNumber reported as 5.
TEST_F(DeviceTablesTest, PasswordsComeFromTheOperatorTable)
{
    kkt->TableNumber = 2;
    kkt->RowNumber = 5;
    kkt->FieldNumber = 1;
    kkt->ValueOfFieldInteger = 5555;
    ASSERT_EQ(kkt->WriteTable(), 0);
    kkt->Password = 5;
    EXPECT_EQ(kkt->GetShortECRStatus(), emulator::Err::WrongPassword);
    kkt->Password = 5555;
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->OperatorNumber), 5);
    // The expected answer is WrongMode, not WrongPassword.
    EXPECT_EQ(kkt->SysAdminCancelCheck(), emulator::Err::WrongMode) << "the administrator's own password serves";
}
