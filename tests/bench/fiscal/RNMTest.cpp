/*
 * Checks the CRC-16 against known check values, and that GenerateRNM pads number, INN and serial
 * into fixed fields, checksums them and returns the 10-character number followed by the 6-digit
 * checksum.
 */
#include "common/RegistrationNumbers.h"

#include "tests/bench/fiscal/TestSupport.h"

#include <gtest/gtest.h>

TEST(CRCCITT16, PublishedCheckValues)
{
    EXPECT_EQ(CRCCITT16("123456789", 0x1021, 0xFFFF), 0x29B1);
    // Empty input leaves the initial value 0xFFFF untouched.
    EXPECT_EQ(CRCCITT16("", 0x1021, 0xFFFF), 0xFFFF);
    EXPECT_EQ(CRCCITT16(QByteArray(42, '0'), 0x1021, 0xFFFF), 27160);
}

TEST(GenerateRNM, BuildsNumberAndCheckValue)
{
    struct Case {
        const char* number;
        const char* inn;
        const char* serial;
        const char* rnm;
    };
    // With every input empty the data is 42 '0' characters (fields of 10, 12 and 20), so 27160
    // from the CRC test follows ten zeros.
    const Case cases[] = {
        {"1", "123456789012", "1", "0000000001045587"},
        {"", "", "", "0000000000027160"},
        // A 10-digit INN is padded to 12 before the checksum.
        {"1", "0123456789", "1", "0000000001032315"},
        {"1", "000123456789", "1", "0000000001032315"},
        // A pasted number longer than 10 characters is cut in the data and in the result.
        {"12345678901", "1", "1", "1234567890001137"},
        {"1234567890", "1", "1", "1234567890001137"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GenerateRNM(c.number, c.inn, c.serial), QString::fromLatin1(c.rnm))
            << c.number << " / " << c.inn << " / " << c.serial;
    }
}

TEST(GenerateRNM, LongSerialIsCutToItsField)
{
    const QString serial = QStringLiteral("123456789012345678901");
    EXPECT_EQ(GenerateRNM("1", "1", serial), GenerateRNM("1", "1", serial.left(20)));
}
