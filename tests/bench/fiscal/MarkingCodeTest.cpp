/*
 * Checks the marking-code helpers: parse_gs1's classification of a code and the field flags and
 * offsets it records, GetGTIN, the bracketed decoding in GS1DecodeBraces, and GetAI's lookup in
 * the AI table. Each test walks a table of cases and labels every failure with the case name.
 * Whole records are compared as the strings Describe builds, so one mismatch shows every field.
 * Offsets count bytes from the start of the code.
 */
#include "bench/pages/fiscal/GS1Barcode.h"
#include "bench/pages/fiscal/gs1_parser.h"

#include "tests/bench/fiscal/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Group separator: it closes a variable-length field that does not run to the end of the code.
const QByteArray GS("\x1D");
const QByteArray GTIN("04601234567893");
const QByteArray Tail("dGVzdHNpZ25hdHVyZQ==");
// GTIN, a 4-character serial closed by GS, a 4-character key closed by GS, then the signature.
const QByteArray DataMatrix = "01" + GTIN + "21ABCD" + GS + "91EE07" + GS + "92" + Tail;
// A dash-separated code that parse_gs1 classifies as DataMatrix with only the tobacco flag set.
const QByteArray Tobacco("04601234567893-ABCDEFG1234567"); // 29 characters

// Joins every record field into one string. All members print as numbers, so the expected and
// parsed records compare with a single EXPECT_EQ.
std::string Describe(const TMarkingDesc& d)
{
    std::ostringstream s;
    s << "type=" << d.data_type << " gtin=" << d.is_gtin_present << " sscc=" << d.is_sscc_present
      << " serial=" << d.is_serial_present << " sym=" << d.is_crypto_symmetric << " asym=" << d.is_crypto_asymmetric
      << " asymShort=" << d.is_crypto_asymmetric_short << " tobacco=" << d.is_crypto_tobacco
      << " exp=" << d.is_expdate_present << " legacy=" << d.is_crypto_asymmetric_short_legacy
      << " kpkizId=" << d.kpkiz_id_offset << " sign=" << d.kpkiz_sign_offset << " kiz=" << d.kiz_id_offset
      << " expOff=" << d.expdate_offset << " serialOff=" << d.serial_offset << " serialSize=" << d.serial_size
      << " upOff=" << d.up_offset << " upSize=" << d.up_size;
    return s.str();
}

// Builds an expected record: all zero except the type and whatever fill sets. A case without fill
// expects only the type.
TMarkingDesc Desc(quint16 type, const std::function<void(TMarkingDesc&)>& fill = {})
{
    TMarkingDesc d{};
    d.data_type = type;
    if (fill)
        fill(d);
    return d;
}

} // namespace

TEST(parse_gs1, ClassifiesAndRecordsFields)
{
    struct Case {
        const char* name;
        QByteArray code;
        int result;
        TMarkingDesc desc;
    };
    // A failing case still expects the flags and offsets recorded before the error. The dash-less
    // 20-character fur code expects a wholly zero record with type 0.
    const Case cases[] = {
        {"datamatrix with crypto tail", DataMatrix, GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // Offsets point at the AI, not its value. "21" sits at 16, after "01" and 14
                    // GTIN digits. "91" sits at 23 = 18 + 4 + 1 for ABCD and GS. "92" sits at 30 =
                    // 25 + 4 + 1. serial_size counts only the value.
                    d.is_gtin_present = d.is_serial_present = d.is_crypto_asymmetric = true;
                    d.serial_offset = 16;
                    d.serial_size = 4;
                    d.kpkiz_id_offset = 23;
                    d.kpkiz_sign_offset = 30;
                })},
        {"EAN-8 unchecked", "ABCDEFGH", GS1_OK, Desc(MarkingTypeEAN8)},
        {"EAN-13 unchecked", "ABCDEFGHIJKLM", GS1_OK, Desc(MarkingTypeEAN13)},
        {"ITF-14 with letters", "ABCDEFGHIJKLMN", GS1_OK, Desc(MarkingTypeITF14)},
        {"fur code", "RU-430302-ABC1234567", GS1_OK, Desc(MarkingTypeFur)},
        {"20 characters without dashes", "RU4303020ABC12345678", GS1_BAD_FUR_CODE, Desc(0)},
        {"tobacco", Tobacco, GS1_OK, Desc(MarkingTypeDataMatrix, [](TMarkingDesc& d) { d.is_crypto_tobacco = true; })},
        {"letter where an AI is expected", "01" + GTIN + "X1", GS1_BAD_AI,
            Desc(MarkingTypeDataMatrix, [](TMarkingDesc& d) { d.is_gtin_present = true; })},
        {"AI the parser lacks", "99123456789", GS1_BAD_AI, Desc(MarkingTypeDataMatrix)},
        {"empty variable field", "01" + GTIN + "21" + GS + "91EE07", GS1_BAD_FIELD,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // A GS straight after AI 21 leaves an empty value. The serial is still marked
                    // present at 16, with size 0.
                    d.is_gtin_present = d.is_serial_present = true;
                    d.serial_offset = 16;
                })},
        {"variable field closed by the end", "01" + GTIN + "21ABC", GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // The end of the code closes a variable field just as GS does: "ABC" gives
                    // size 3.
                    d.is_gtin_present = d.is_serial_present = true;
                    d.serial_offset = 16;
                    d.serial_size = 3;
                })},
        {"GTIN cut off by the end", "010460123456", GS1_BAD_FIELD,
            Desc(MarkingTypeDataMatrix, [](TMarkingDesc& d) { d.is_gtin_present = true; })},
        {"fixed date cut off by the end", "01" + GTIN + "112501", GS1_BAD_FIELD,
            Desc(MarkingTypeDataMatrix, [](TMarkingDesc& d) { d.is_gtin_present = true; })},
        {"maximum-length field followed by the next AI", "10" + QByteArray(20, 'L') + "17250101", GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // AI 10 at its 20-character maximum ends without GS, so AI 17 is read at 2 +
                    // 20 = 22. The lot itself has no field in the record.
                    d.is_expdate_present = true;
                    d.expdate_offset = 22;
                })},
        {"symmetric key ends the walk", "01" + GTIN + "21ABCDE" + GS + "93ab\x1D\xFF", GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // The walk stops at AI 93, at 16 + 2 + 5 + 1 = 24, so the GS and 0xFF after
                    // "ab" are never parsed.
                    d.is_gtin_present = d.is_serial_present = d.is_crypto_symmetric = true;
                    d.serial_offset = 16;
                    d.serial_size = 5;
                    d.kpkiz_id_offset = 24;
                })},
        {"four-digit AI", "01" + GTIN + "8005123456", GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // The four-digit AI 8005 sits at 18, and its six-digit value gives up_size 6.
                    d.is_gtin_present = true;
                    d.up_offset = 18;
                    d.up_size = 6;
                })},
        {"SSCC",
            "00123456789012345678"
            "21X",
            GS1_OK,
            Desc(MarkingTypeDataMatrix,
                [](TMarkingDesc& d) {
                    // AI 00 takes 2 + 18 characters, so the serial AI starts at 20.
                    d.is_sscc_present = d.is_serial_present = true;
                    d.serial_offset = 20;
                    d.serial_size = 1;
                })},
    };
    for (const Case& c : cases) {
        TMarkingDesc desc;
        // The 0xAA fill shows that parse_gs1 clears the record itself. Any field it left alone
        // would appear in Describe's output.
        std::memset(&desc, 0xAA, sizeof desc); // every parse starts from a cleared record
        EXPECT_EQ(parse_gs1(c.code, desc), c.result) << c.name;
        EXPECT_EQ(Describe(desc), Describe(c.desc)) << c.name;
    }
}

TEST(parse_gs1, ReadsNothingBeyondTheCode)
{
    // The field runs to the end of the view; the bytes after it must not be read as its value.
    const QByteArray backing = "01" + GTIN + "21ABC" + "DEFGH";
    TMarkingDesc desc;
    // The view ends after "21ABC", at 2 + 14 + 5 = 21 bytes, while "DEFGH" follows in memory. A
    // size of 3 shows the parser stopped at the view.
    ASSERT_EQ(parse_gs1(QByteArrayView(backing).first(21), desc), GS1_OK);
    // A copy: the record is packed, and a reference to its member would be misaligned.
    const int serialSize = desc.serial_size;
    EXPECT_EQ(serialSize, 3);
}

TEST(GetGTIN, FindsTheGTINOnlyWhereTheCodeHasOne)
{
    struct Case {
        const char* name;
        QByteArray code;
        const char* gtin;
    };
    const Case cases[] = {
        {"datamatrix", DataMatrix, "04601234567893"},
        {"tobacco: its first 14 characters", Tobacco, "04601234567893"},
        {"SSCC: 14 characters after the AI",
            "00123456789012345678"
            "21X",
            "12345678901234"},
        {"shorter than 8 characters", "0104601", ""},
        {"EAN-13", "4601234567893", ""},
        {"neither AI 01 nor AI 00", "21ABCDEFGHIJ", ""},
        {"GTIN cut off", "010460123456", ""},
        {"parse error", "01" + GTIN + "X1", ""},
    };
    // A GTIN is found only after AI 01, as the first 14 of AI 00's 18 digits, or as a tobacco
    // code's first 14 characters. Short codes, plain EAN-13, other AIs, cut-off GTINs and parse
    // errors all give an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(GetGTIN(QString::fromLatin1(c.code)), QString::fromLatin1(c.gtin)) << c.name;
}

TEST(GS1DecodeBraces, WritesEachFieldAsAIInParentheses)
{
    struct Case {
        const char* name;
        QByteArray raw;
        QByteArray decoded;
    };
    const Case cases[] = {
        {"datamatrix", DataMatrix, "(01)" + GTIN + "(21)ABCD(91)EE07(92)" + Tail},
        {"already decoded", "(01)" + GTIN, "(01)" + GTIN},
        {"empty", "", ""},
        {"no listed AI completed", "ABC", ""},
        {"maximum-length field without GS", "10" + QByteArray(20, 'L') + "17250101",
            "(10)" + QByteArray(20, 'L') + "(17)250101"},
        {"fixed field shortened by the end", "0112345", "(01)12345"},
        {"GS clears a pending prefix", "9" + GS + "01" + GTIN, "(01)" + GTIN},
        {"three-digit measure AI: its fourth digit starts the value", "3103000123", "(310)300012"},
    };
    // "ABC" completes no AI and gives an empty string. A lone "9" before GS is dropped. Under AI
    // 310 the fourth digit starts the six-character value "300012", and the trailing "3" does not
    // appear in the output.
    for (const Case& c : cases)
        EXPECT_EQ(GS1DecodeBraces(c.raw), c.decoded) << c.name;
}

TEST(GetAI, MatchesWholeAIsOnly)
{
    struct Case {
        const char* ai;
        bool found;
        int min;
        int max;
    };
    const Case cases[] = {
        {"00", true, 18, 18},
        {"369", true, 6, 6},
        {"3", false, 0, 0},
        {"310", true, 6, 6},
        {"3103", false, 0, 0},
        {"7023", true, 1, 30},
        {"8200", true, 1, 70},
        {"99", true, 1, 90},
        {"338", false, 0, 0},
    };
    for (const Case& c : cases) {
        TAIREc row{};
        // Only whole entries match: "3", "3103" and "338" are not found, though "310" and "369"
        // are.
        ASSERT_EQ(GetAI(c.ai, row), c.found) << c.ai;
        if (c.found) {
            EXPECT_EQ(row.AI, QByteArray(c.ai));
            EXPECT_EQ(row.MinLength, c.min) << c.ai;
            EXPECT_EQ(row.MaxLength, c.max) << c.ai;
        }
    }
}
