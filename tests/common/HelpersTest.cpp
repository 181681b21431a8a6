/*
 * Table-driven tests for the shared helpers: money parsing, rounding and formatting, quantity and
 * integer input, hex text, little-endian integer bytes, bit flags, display texts, TCP port codes,
 * Cyrillic code pages, baud rate codes and file reading. Each case table lists an input and its
 * expected output, or `std::nullopt` or an empty text where the input must be refused. Amounts are
 * 64-bit integers in ten-thousandths, so 12 becomes 120000. Input errors are checked through the
 * exact `EInputError` message that names the field.
 */
#include "common/BaudRates.h"
#include "common/BinUtils.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/ValueTexts.h"
#include "common/InputValues.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// Builds a byte array from integers, so bytes above 0x7F can be written without casts at each call
// site.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(static_cast<char>(v));
    return result;
}

TEST(GetSummTest, ParsesRoundsAndRejectsAsTheFieldsNeed)
{
    struct Case {
        const char* text;
        std::optional<qint64> tenThousandths;
    };
    // `GetSumm` rounds to two decimal places and returns ten-thousandths: "1 234,567" becomes
    // 1234.57, which is 12345700. A remainder of 0.49999 of the last kept place rounds down, while
    // 0.499991 rounds up ("0.00499991" gives 0.01, which is 100). Values above 10995116277 are
    // refused even by a tiny excess, but a larger negative value such as -20000000000 is accepted.
    // Non-ASCII digits, a currency suffix, hex, nan and doubled separators are refused.
    const Case cases[] = {
        {"1 234,567", 12345700},
        {"0,005", 100},
        {"-0.005", -100},
        {"0.00499", 0},
        {"0.004999", 0},
        {"0.0049999", 0},
        {"0.00499991", 100},
        {"1.23499", 12300},
        {"2,675", 26800},
        {"12", 120000},
        {"+.5", 5000},
        {"3.", 30000},
        {"1e3", 10000000},
        {"-5e-3", -100},
        {"10995116277", 109951162770000},
        {"10995116277.00", 109951162770000},
        {"-20000000000", -200000000000000},
        {"10995116277.01", std::nullopt},
        {"10995116277.001", std::nullopt},
        {"1e100", std::nullopt},
        {"1e30", std::nullopt},
        {"-1e30", std::nullopt},
        {"10995116277,00", 109951162770000},
        {"10995116277,004", std::nullopt},
        {"١٢", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,2,3", std::nullopt},
        {".", std::nullopt},
        {"12р", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.tenThousandths) {
            EXPECT_EQ(GetSumm(QString::fromUtf8(c.text), "Сумма"), *c.tenThousandths);
        } else {
            try {
                GetSumm(QString::fromUtf8(c.text), "Сумма");
                // Reached only if no exception was thrown. Any exception type other than
                // `EInputError` escapes the test and fails it.
                ADD_FAILURE() << "accepted";
            } catch (const EInputError& e) {
                EXPECT_EQ(e.Message(), "Некорректное значение в поле\r\n\"Сумма\"");
            }
        }
    }
}

TEST(CurrencyTextTest, ParsesExactlyAtEveryScaleAndLimit)
{
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    struct Case {
        const char* text;
        int decimals;
        qint64 limit;
        TCurrRounding rounding;
        std::optional<qint64> value;
    };
    const auto near = TCurrRounding::PastNearlyHalf;
    const auto even = TCurrRounding::HalfToEven;
    // `StrToCurr` rounds to `decimals` places and returns ten-thousandths or `nullopt`.
    // `PastNearlyHalf` rounds up once the remainder passes just below half: "1.234549999" gives
    // 12345, while "1.2345499991" gives 12346. `HalfToEven` sends exact halves to the even digit
    // ("0,125" gives 0.12, "0,135" gives 0.14), while any excess over half rounds up ("0,1251"
    // gives 0.13). The limit bounds only the positive side: "-99999999999" passes with
    // `MaxSummCurrency`. Excess beyond the limit is refused before any rounding, which is why
    // "10995116277.0000001" fails.
    const Case cases[] = {
        {"1,5", 4, Max, near, 15000},
        {"1.5", 4, Max, near, 15000},
        {"12 345,6789", 4, Max, near, 123456789},
        {"1.23455", 4, Max, near, 12346},
        {"1.234549999", 4, Max, near, 12345},
        {"1.2345499991", 4, Max, near, 12346},
        {"-1.23455", 4, Max, near, -12346},
        {"0.1", 4, Max, near, 1000},
        {"2.675", 2, Max, near, 26800},
        {"1e-30", 4, Max, near, 0},
        {"922337203685477.5807", 4, Max, near, Max},
        {"-922337203685477.5807", 4, Max, near, -Max},
        {"922337203685477.5808", 4, Max, near, std::nullopt},
        {"922337203685477.58075", 4, Max, near, std::nullopt},
        {"9223372036854775807e-4", 4, Max, near, Max},
        {"1e30", 4, Max, near, std::nullopt},
        {"-1e30", 4, Max, near, std::nullopt},
        {"1e9999", 4, Max, near, std::nullopt},
        {"0e9999", 4, Max, near, 0},
        {"10995116277", 2, MaxSummCurrency, near, MaxSummCurrency},
        {"10995116277,00", 2, MaxSummCurrency, near, MaxSummCurrency},
        {"10995116277.01", 2, MaxSummCurrency, near, std::nullopt},
        {"10995116277.0000001", 2, MaxSummCurrency, near, std::nullopt},
        {"99999999999", 2, MaxSummCurrency, near, std::nullopt},
        {"-99999999999", 2, MaxSummCurrency, near, -999999999990000},
        {"0,125", 2, Max, even, 1200},
        {"0,135", 2, Max, even, 1400},
        {"0,1251", 2, Max, even, 1300},
        {"-0,125", 2, Max, even, -1200},
        {"2.5", 0, Max, even, 20000},
        {"3.5", 0, Max, even, 40000},
        {"", 4, Max, near, std::nullopt},
        {"1e", 4, Max, near, std::nullopt},
        {"1.2.3", 4, Max, near, std::nullopt},
        {"inf", 4, Max, near, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToCurr(QString::fromUtf8(c.text), c.decimals, c.limit, c.rounding), c.value);
    }
}

TEST(CurrencyTextTest, FormatsWithTheAskedPlacesRoundingHalfAwayFromZero)
{
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    const struct {
        qint64 amount;
        int decimals;
        const char* point;
        const char* text;
    } cases[] = {
        {0, 2, ".", "0.00"},
        {12345678, 2, ".", "1234.57"},
        {12345678, 2, ",", "1234,57"},
        {12345678, 4, ".", "1234.5678"},
        {-50, 2, ".", "-0.01"},
        {-49, 2, ".", "0.00"},
        {15000, 0, ".", "2"},
        {-15000, 0, ".", "-2"},
        {14999, 0, ".", "1"},
        {MaxSummCurrency, 2, ".", "10995116277.00"},
        {Max, 4, ".", "922337203685477.5807"},
        {Max, 2, ".", "922337203685477.58"},
        {Min, 2, ".", "-922337203685477.58"},
        {Min, 4, ".", "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrToStr(c.amount, c.decimals, QString::fromLatin1(c.point)), QString::fromLatin1(c.text));
    }
    // Formatting at 4 places and parsing again must give back the same amount.
    for (const char* text : {"0.01", "-1234.5", "10995116277.99", "1e-2"}) {
        const auto amount = StrToCurr(QString::fromLatin1(text));
        ASSERT_TRUE(amount) << text;
        EXPECT_EQ(StrToCurr(CurrToStr(*amount, 4)), amount) << text;
    }
}

// A quantity is read in the user's locale; what is no finite number above 0 names its field.
TEST(GetQuantityTest, TakesFiniteNumbersAboveZeroOnly)
{
    const QLocale saved;
    // Forces the C locale so "1.5" parses with a dot whatever the machine's locale is.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(GetQuantity(QStringLiteral("1.5"), "Количество"), 1.5);
    EXPECT_EQ(GetQuantity(QStringLiteral(" 0.001 "), "Количество"), 0.001);
    // Each value here is refused. The loop accepts either `EInputError` naming the field or
    // `std::invalid_argument` with the conversion message, but "x" below must raise the conversion
    // error. "1e400" overflows a double and "1e-400" underflows it.
    for (const char* bad : {"0", "-0", "-1", "inf", "-inf", "nan", "1e400", "1e-400"}) {
        try {
            GetQuantity(QString::fromLatin1(bad), "Количество");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EInputError& e) {
            EXPECT_EQ(e.Message(), "Некорректное значение в поле\r\n\"Количество\"") << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("'%1' is not a valid floating point value").arg(bad));
        }
    }
    EXPECT_THROW(GetQuantity(QStringLiteral("x"), "Количество"), std::invalid_argument);
    QLocale::setDefault(saved);
}

TEST(CheckIntStrTest, RejectsTextsLongerThan1024Characters)
{
    EXPECT_NO_THROW(CheckIntStr(QString(1024, u'9'), "Код"));
    try {
        CheckIntStr(QString(1025, u'9'), "Код");
        ADD_FAILURE() << "accepted";
    } catch (const EInputError& e) {
        // Unlike `GetSumm`'s message, this one has a space before the field name instead of a line
        // break.
        EXPECT_EQ(e.Message(), "Некорректное значение в поле \"Код\"");
    }
}

TEST(StrToIntTest, TakesIntegersAndRaisesTheConversionErrorOtherwise)
{
    EXPECT_EQ(StrToInt(QStringLiteral("30")), 30);
    EXPECT_EQ(StrToInt(QStringLiteral(" -7 ")), -7);
    // Refused texts are an empty text, a fraction, trailing letters and a value too large for an
    // int. Surrounding spaces are accepted, as " -7 " shows.
    for (const char* bad : {"", "1.5", "12x", "99999999999"}) {
        try {
            StrToInt(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(bad)));
        }
    }
}

TEST(HexTextTest, FormatsUpperCasePairs)
{
    const QByteArray data = Bytes({0x00, 0x7F, 0x80, 0xFF});
    EXPECT_EQ(StrToHex(data), "00 7F 80 FF");
    // With `true`, each byte is followed by a space, including the last. An empty input stays
    // empty even then.
    EXPECT_EQ(StrToHex(data, true), "00 7F 80 FF ");
    EXPECT_EQ(StrToHex(data, false), "007F80FF");
    EXPECT_EQ(StrToHex(QByteArray()), "");
    EXPECT_EQ(StrToHex(QByteArray(), true), "");
}

TEST(HexTextTest, ParsesLeniently)
{
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    // Parsing takes a pair of hex digits as one byte and a lone digit as one byte, so "123" gives
    // 0x12, 0x03. Spaces, CR and LF separate bytes. The first character that is not a hex digit or
    // a separator ends the input, keeping the bytes read so far: "12 G4 56" gives only 0x12.
    const Case cases[] = {
        {"1 2 3", Bytes({0x01, 0x02, 0x03})},
        {"0a0B", Bytes({0x0A, 0x0B})},
        {"123", Bytes({0x12, 0x03})},
        {"12 G4 56", Bytes({0x12})},
        {"C0", Bytes({0xC0})},
        {"01 C0", Bytes({0x01, 0xC0})},
        {"  ff\r\n80  ", Bytes({0xFF, 0x80})},
        {"0A FF 10", Bytes({0x0A, 0xFF, 0x10})},
        {"", QByteArray()},
        {"zz", QByteArray()},
        {"12 +3 45", Bytes({0x12})},
        {"-1", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToStr(c.text), c.bytes);
    }
    EXPECT_EQ(HexToBytes(BytesToHex(Bytes({0x00, 0x9C, 0xFF}))), Bytes({0x00, 0x9C, 0xFF}));
}

TEST(IntegerBytesTest, ReadsAndWritesLittleEndian)
{
    const QByteArray data = Bytes({0x01, 0x02, 0x03});
    struct ReadCase {
        int pos, count;
        qint64 value;
    };
    // Positions are 1-based and bytes are little-endian: position 2, count 2 reads 0x02, 0x03 as
    // 0x0302. A position of 0, a range past the end, or a count of 0 gives 0.
    const ReadCase reads[] = {
        {2, 2, 0x0302},
        {2, 3, 0},
        {1, 3, 0x030201},
        {3, 1, 0x03},
        {0, 1, 0},
        {4, 1, 0},
        {1, 0, 0},
    };
    for (const ReadCase& c : reads)
        EXPECT_EQ(BinToInt(data, c.pos, c.count), c.value) << c.pos << "/" << c.count;
    // More than 8 bytes gives 0, while exactly 8 bytes of 0xFF reads as -1 because the value is
    // signed 64-bit.
    EXPECT_EQ(BinToInt(QByteArray(9, char(0xFF)), 1, 9), 0);
    EXPECT_EQ(BinToInt(QByteArray(8, char(0xFF)), 1, 8), -1);

    EXPECT_EQ(IntToBin(0x0102, 2), Bytes({0x02, 0x01}));
    // A byte count outside 1..8 gives an empty array.
    EXPECT_EQ(IntToBin(0x0102, 9), QByteArray());
    EXPECT_EQ(IntToBin(0x0102, 0), QByteArray());
    EXPECT_EQ(IntToBin(-2, 8), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(BinToInt(IntToBin(0x1122334455667788, 8), 1, 8), 0x1122334455667788);
}

TEST(BitsTest, SetsAndTestsBits)
{
    quint8 value = 0;
    SetBit(value, 0);
    SetBit(value, 7);
    EXPECT_EQ(value, 0x81);
    EXPECT_TRUE(TestBit(0x81, 7));
    EXPECT_FALSE(TestBit(0x81, 6));
    EXPECT_TRUE(TestBit(qint64(1) << 40, 40));
    // 2 is binary 10, so bit 1 is set and bit 0 is not.
    EXPECT_EQ(GetBitStr(2, 1), "[да]");
    EXPECT_EQ(GetBitStr(2, 0), "[нет]");
}

TEST(DisplayTextTest, NamesMissingRegistrationData)
{
    EXPECT_EQ(GetINN(""), "не задан");
    EXPECT_EQ(GetRNM(""), "не задан");
    EXPECT_EQ(GetSerialNumber(""), "не введен");
    EXPECT_EQ(GetINN("7700000000"), "7700000000");
}

TEST(TcpPortCodeTest, KeepsTheOuterNibbles)
{
    struct Case {
        quint8 code;
        quint16 port;
    };
    // Decoding puts the code's high nibble in the port's top nibble and the low nibble in its
    // bottom nibble, with 0x30 always added: 0x1F gives 0x1000 | 0x30 | 0x0F = 0x103F. Encoding
    // keeps only the port's top and bottom nibbles: 4000 is 0x0FA0, which gives 0x00.
    const Case decodes[] = {{0x1F, 0x103F}, {0x00, 0x0030}, {0xFF, 0xF03F}};
    for (const Case& c : decodes)
        EXPECT_EQ(DecodeTCPPort(c.code), c.port) << int(c.code);
    const Case encodes[] = {{0x1F, 4159}, {0x00, 4000}, {0xFF, 0xFFFF}, {0x1F, 0x1FFF}};
    for (const Case& c : encodes)
        EXPECT_EQ(EncodeTCPPort(c.port), c.code) << c.port;
}

TEST(CodePageTest, ConvertsCyrillicBothWays)
{
    const QString text = "Ёж съел 5 яиц №7 ±";
    const QByteArray ansi = EncodeCP1251(text);
    EXPECT_EQ(ansi,
        QByteArray("\xA8\xE6 \xF1\xFA\xE5\xEB 5 \xFF\xE8\xF6 \xB9"
                   "7 \xB1"));
    EXPECT_EQ(DecodeCP1251(ansi), text);
    const QByteArray oem = EncodeCP866("Ёж №");
    EXPECT_EQ(oem, QByteArray("\xF0\xA6 \xFC"));
    EXPECT_EQ(DecodeCP866(oem), "Ёж №");
    // A character with no place in the code page becomes '?'.
    EXPECT_EQ(EncodeCP1251("€★"), QByteArray("\x88?"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Decoding then encoding every byte value returns the same 256 bytes.
    EXPECT_EQ(EncodeCP1251(DecodeCP1251(all)), all) << "no byte is lost";
}

TEST(CodePageTest, Maps866To1251ByteByByte)
{
    struct Case {
        int oem, ansi;
    };
    // Rows with '?' are bytes that `Char866To1251` maps to '?'. Bytes below 0x80 pass through
    // unchanged.
    const Case cases[] = {
        {0x41, 0x41},
        {0x80, 0xC0},
        {0xAF, 0xEF},
        {0xE0, 0xF0},
        {0xEF, 0xFF},
        {0xF0, 0xA8},
        {0xF1, 0xB8},
        {0xF2, 0xAA},
        {0xF4, 0xAF},
        {0xF6, 0xA1},
        {0xF7, 0xA2},
        {0xF8, 0xB0},
        {0xFA, 0xB7},
        {0xFC, 0xB9},
        {0xFD, 0xA4},
        {0xFF, 0xA0},
        {0xB0, '?'},
        {0xC4, '?'},
        {0xDF, '?'},
        {0xF9, '?'},
        {0xFB, '?'},
        {0xFE, '?'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Char866To1251(quint8(c.oem)), quint8(c.ansi)) << std::hex << c.oem;
    EXPECT_EQ(Str866To1251(Bytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0xCD})), EncodeCP1251("Привет?"));
}

TEST(TextHelpersTest, PadsAndCutsToWidth)
{
    EXPECT_EQ(AddLeadingZeros("123", 6), "000123");
    // A text longer than the width is cut to its leftmost characters. A width of 0 gives an empty
    // text.
    EXPECT_EQ(AddLeadingZeros("1234567", 6), "123456");
    EXPECT_EQ(AddLeadingZeros("12", 0), "");
    EXPECT_EQ(IntToBaudRate(0), 2400);
    EXPECT_EQ(IntToBaudRate(9), 921600);
    // Codes outside 0..9 give 4800.
    EXPECT_EQ(IntToBaudRate(10), 4800);
    EXPECT_EQ(IntToBaudRate(-1), 4800);
    const QStringList texts = BaudRateTexts();
    ASSERT_EQ(texts.size(), 10);
    // Each list entry is the rate for the code equal to its index.
    for (int code = 0; code < texts.size(); ++code)
        EXPECT_EQ(texts.at(code).toInt(), IntToBaudRate(code)) << code;
}

TEST(TextHelpersTest, HexIsUpperCaseUnsignedAndPadded)
{
    EXPECT_EQ(IntToHex(0xab, 4), "00AB");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    // A negative value prints as its 32-bit two's complement.
    EXPECT_EQ(IntToHex(-1, 4), "FFFFFFFF");
}

TEST(BaudRateCodesTest, DriverCodesAndRatesMapBothWays)
{
    const struct {
        int rate, code;
    } table[] = {{2400, 0}, {4800, 1}, {9600, 2}, {19200, 3}, {38400, 4}, {57600, 5}, {115200, 6}, {230400, 7},
        {460800, 8}, {921600, 9}};
    for (const auto& row : table) {
        EXPECT_EQ(BaudrateToCode(row.rate), row.code) << row.rate;
        EXPECT_EQ(CodeToBaudrate(row.code), row.rate) << row.code;
    }
    // A rate not in the table maps to code 6, and an unknown code maps to 115200. Each falls back
    // to the other's entry in the table.
    for (int rate : {0, 1200, 14400, 1000000})
        EXPECT_EQ(BaudrateToCode(rate), 6) << rate;
    for (int code : {-1, 10, 255})
        EXPECT_EQ(CodeToBaudrate(code), 115200) << code;
}

TEST(FileUtilsTest, ReadsWholeFilesAndReportsMissingOnes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("data.bin");
    // A missing file raises `EFOpenError`, while an empty existing file reads as an empty array.
    EXPECT_THROW(ReadFileData(name, 100), EFOpenError);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ReadFileData(name, 100), QByteArray());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes({0x00, 0xFF, 0x0D, 0x0A}));
    f.close();
    EXPECT_EQ(ReadFileData(name, 100), Bytes({0x00, 0xFF, 0x0D, 0x0A}));
}

TEST(FileUtilsTest, AFileAboveTheLimitIsRefusedWithItsSizeAndTheLimit)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("data.bin");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5, 'x'));
    f.close();
    struct {
        QString file;
        qint64 limit;
        const char* size; // in the message; empty when the file is taken
    } cases[] = {
        {name, 5, ""},
        {name, 4, "5"},
        {name, 0, "5"},
        // A device file has no size to look at: what is read tells.
        {QStringLiteral("/dev/zero"), 1000, "1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.limit));
        try {
            EXPECT_EQ(ReadFileData(c.file, c.limit).size(), c.limit);
            EXPECT_STREQ(c.size, "");
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), FileTooLargeMessage(c.file, QByteArray(c.size).toLongLong(), c.limit));
            EXPECT_TRUE(e.Message().contains(QString::number(c.limit)));
        }
        if (c.file == name) {
            // `CheckFileSize` is checked only for the regular file, since the device has no size
            // to compare.
            if (*c.size) {
                EXPECT_THROW(CheckFileSize(c.file, c.limit), EFOpenError);
            } else {
                EXPECT_NO_THROW(CheckFileSize(c.file, c.limit));
            }
        }
    }
}

TEST(FileUtilsTest, TextFilesAreReadInTheEncodingTheirMarkOrBytesSay)
{
    const QString text = QStringLiteral("Чек №1");
    QStringEncoder utf16le(QStringEncoder::Utf16LE), utf16be(QStringEncoder::Utf16BE);
    const struct {
        const char* What;
        // Files with a byte-order mark are read in the encoding the mark gives. Without one, valid
        // UTF-8 bytes are read as UTF-8, and the CP1251 bytes must still give back the same text.
        QByteArray Data;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"CP1251", EncodeCP1251(text)},
        {"UTF-16LE with its mark", "\xFF\xFE" + QByteArray(utf16le.encode(text))},
        {"UTF-16BE with its mark", "\xFE\xFF" + QByteArray(utf16be.encode(text))},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString name = dir.filePath("text.txt");
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Data);
        f.close();
        EXPECT_EQ(ReadTextFile(name, 100), text) << c.What;
    }
}

} // namespace
