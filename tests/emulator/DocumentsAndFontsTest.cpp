/*
 * Checks the printing side of the emulator through the driver: the print buffer and its three read
 * formats, how text passes through the device's character table, the range of attribute numbers,
 * loading and resetting a user font, and finishing a document with or without the trailer kept in
 * table 4. The tests that inspect printed output take the device from TEmulatorTestInterface and
 * read its journal texts while they hold the device's lock.
 */
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "tests/fixtures/DeviceFiles.h"

#include <QFile>
#include <QTemporaryDir>

using DocumentsAndFontsTest = VirtualKKTTestWith<driver::TGraphicsMembers, driver::TPrintingMembers,
    driver::TReceiptsMembers, driver::TStatusMembers, driver::TTablesMembers>;

// Two strings are printed, and the second contains a tab. Format 0 returns it raw, format 1 drops
// the tab, and format 2 writes the tab as its code in brackets.
TEST_F(DocumentsAndFontsTest, PrintBufferKeepsThePrintedLinesInEachFormat)
{
    for (const QString& text : {QStringLiteral("one"), QStringLiteral("a\tb")}) {
        kkt->StringForPrinting = text;
        ASSERT_EQ(kkt->PrintString(), 0);
    }
    ASSERT_EQ(kkt->ReadPrintBufferLineNumber(), 0);
    EXPECT_EQ(kkt->PrintBufferLineNumber, 2);
    // The count call also sets LineNumber to the number of lines.
    EXPECT_EQ(kkt->LineNumber, 2);
    struct {
        int format;
        QString expected;
    } cases[] = {{0, "a\tb"}, {1, "ab"}, {2, "a[09]b"}};
    for (const auto& c : cases) {
        kkt->LineNumber = 1;
        kkt->PrintBufferFormat = c.format;
        ASSERT_EQ(kkt->ReadPrintBufferLine(), 0) << c.format;
        EXPECT_EQ(kkt->StringForPrinting, c.expected) << c.format;
    }
    kkt->LineNumber = 2;
    EXPECT_NE(kkt->ReadPrintBufferLine(), 0);
    // Clearing empties the buffer, so the count goes back to zero.
    ASSERT_EQ(kkt->ClearPrintBuffer(), 0);
    ASSERT_EQ(kkt->ReadPrintBufferLineNumber(), 0);
    EXPECT_EQ(kkt->PrintBufferLineNumber, 0);
}

TEST_F(DocumentsAndFontsTest, TextGoesThroughTheCharacterTable)
{
    // U+0531 has no place in the device's character table, so it reaches the journal as '?'. The
    // Cyrillic letters and the numero sign pass through unchanged.
    kkt->StringForPrinting = QStringLiteral("Цена №1 ") + QChar(0x0531);
    ASSERT_EQ(kkt->PrintString(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // The journal is read under the device's lock.
    std::lock_guard guard(device->Lock());
    EXPECT_EQ(device->Journal().Texts().last(), QStringLiteral("Цена №1 ?"));
}

// Attribute numbers 0 and 255 are accepted and 256 is refused.
TEST_F(DocumentsAndFontsTest, AttributesAreNumberedUpTo255)
{
    kkt->AttributeValue = QStringLiteral("value");
    for (int number : {0, 255}) {
        kkt->AttributeNumber = number;
        EXPECT_EQ(kkt->PrintAttribute(), 0) << number;
    }
    kkt->AttributeNumber = 256;
    EXPECT_NE(kkt->PrintAttribute(), 0);
}

// Font 9 exists only while a user font is loaded. Before LoadFont, GetFontMetrics fails. After
// LoadFont and a Restart, it reports a width of 12, printing with it works, and the font hash
// changes. ResetFont removes the font again.
TEST_F(DocumentsAndFontsTest, UserFontIsNumberNineUntilReset)
{
    kkt->FontType = 9;
    EXPECT_NE(kkt->GetFontMetrics(), 0);
    ASSERT_EQ(kkt->ReadFontHash(), 0);
    const QString factoryHash = kkt->FontHashHex;

    QTemporaryDir dir;
    // The font file is written into a temporary directory that is removed when dir goes out of
    // scope.
    kkt->FileName = SaveFile(dir, QStringLiteral("font_9.spf"), UserFontBytes(10));
    ASSERT_EQ(kkt->LoadFont(), 0);
    Restart();
    kkt->FontType = 9;
    ASSERT_EQ(kkt->GetFontMetrics(), 0) << "the font is kept in the device";
    EXPECT_EQ(kkt->CharWidth, 12);
    kkt->StringForPrinting = QStringLiteral("user");
    EXPECT_EQ(kkt->PrintStringWithFont(), 0);
    ASSERT_EQ(kkt->ReadFontHash(), 0);
    EXPECT_NE(kkt->FontHashHex, factoryHash);

    ASSERT_EQ(kkt->ResetFont(), 0);
    EXPECT_NE(kkt->GetFontMetrics(), 0);
    // This path inside the temporary directory was never written, so LoadFont fails.
    kkt->FileName = dir.filePath("missing.spf");
    EXPECT_NE(kkt->LoadFont(), 0);
}

TEST_F(DocumentsAndFontsTest, FinishDocumentWithAndWithoutTheTrailer)
{
    // Row 12 of table 4 takes the trailer text that the finishing calls print.
    kkt->TableNumber = 4;
    kkt->RowNumber = 12;
    kkt->FieldNumber = 1;
    kkt->ValueOfFieldString = QStringLiteral("СПАСИБО");
    ASSERT_EQ(kkt->WriteTable(), 0);
    // Mode 0 finishes without printing anything, which is why the journal starts with the trailer
    // text.
    kkt->FinishDocumentMode = 0;
    ASSERT_EQ(kkt->FinishDocument(), 0);
    kkt->FinishDocumentMode = 1;
    ASSERT_EQ(kkt->FinishDocument(), 0);
    ASSERT_EQ(kkt->PrintTrailer(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    const QStringList texts = device->Journal().Texts();
    // Mode 1 prints the trailer and PrintTrailer prints it once more, so the journal holds the
    // same block twice: the first half equals the second.
    ASSERT_EQ(texts.size() % 2, 0) << "the trailer once at the end with it, once alone";
    EXPECT_EQ(texts.first(), "СПАСИБО");
    EXPECT_EQ(texts.mid(0, texts.size() / 2), texts.mid(texts.size() / 2));
}
