/*
 * Tests the dump-reading, dump-comparison, SD-card and 2D-barcode pages against the emulator. The
 * dump text helpers are checked directly. The read-dump page downloads blocks in a worker, so each
 * test starts it, waits until Downloading() turns false, then checks the bytes collected, the
 * button states and the closing InterruptDataStream call. SD-card writes send a file in blocks of
 * 128 bytes, adding an empty closing block for some sizes. The window processes events between
 * blocks, and the last tests use this to run another page's operation in the middle of a transfer.
 */
#include "bench/pages/device/fmu2DBarcode.h"
#include "bench/pages/device/fmuDump.h"
#include "bench/pages/device/fmuReadDump.h"
#include "bench/pages/device/fmuSDCard.h"
#include "common/StringUtils.h"
#include "emulator/commands/DumpContent.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {
// Driver view with only the result members, enough to read ResultCode.
auto& Driver() { return driver::DriverWith<driver::TResultMembers>(); }
} // namespace

using namespace bench;

TEST(DumpTexts, BlockLinesAndGridRows)
{
    // Forty bytes make three lines of 16, 16 and 8 bytes, each byte written as two hex digits and
    // a space.
    EXPECT_EQ(DumpBlockLines(QByteArray(40, '\x01')).size(), 3);
    EXPECT_EQ(DumpBlockLines(QByteArray(40, '\x01')).last(), QStringLiteral("01 01 01 01 01 01 01 01 "));

    // A grid row holds a six-digit hex offset followed by up to 16 byte cells, so 20 bytes give
    // one full row and a row of 4 at offset 000010.
    const QVector<QStringList> rows = DumpGridRows(QByteArray(20, '\xAB'));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].first(), QStringLiteral("000000"));
    EXPECT_EQ(rows[1], (QStringList{"000010", "AB", "AB", "AB", "AB"}));
    // Even empty data yields one row.
    EXPECT_EQ(DumpGridRows({}).size(), 1);
}

class ReadDumpPage : public PageFixture<TfmReadDump> {
protected:
    void SelectDevice(int code)
    {
        // Selects the combo item whose item data is the device code.
        auto* list = Find<QComboBox>("cbDeviceCode");
        list->setCurrentIndex(list->findData(code));
    }
    void WaitForDownload()
    {
        // Processes events for up to ten seconds until the worker reports the download has ended.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->Downloading(); }, 10000));
    }
};

TEST_F(ReadDumpPage, DownloadsEveryBlockInTheWorker)
{
    // Device 7 is read in full: 64 blocks, each compared with the emulator's own DumpBlock
    // content.
    SelectDevice(7);
    Press("btnStart");
    // While the download runs, Start is disabled and Stop enabled; the reverse holds once it ends.
    EXPECT_FALSE(Find<QPushButton>("btnStart")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
    WaitForDownload();
    QByteArray expected;
    for (int block = 0; block < 64; ++block)
        expected += emulator::DumpBlock(7, block);
    EXPECT_EQ(page->Dump(), expected);
    EXPECT_TRUE(Find<QPushButton>("btnStart")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
    // The stream is closed after the last block.
    EXPECT_EQ(Methods().last(), QStringLiteral("InterruptDataStream"));
    EXPECT_TRUE(dialogs.Log().empty());

    QTemporaryDir dir;
    // The next file dialog answers with this path.
    dialogs.AnswerFile(dir.filePath("dump.bin"));
    Press("btnSaveDump");
    QFile file(dir.filePath("dump.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    // The one logged dialog is the file dialog itself.
    EXPECT_EQ(dialogs.Log().size(), 1u) << "a whole dump is saved without a warning";
}

TEST_F(ReadDumpPage, AFailedBlockClosesTheStreamAndSaysTheDumpIsIncomplete)
{
    SelectDevice(4);
    // The third GetData returns 0x50, so only two blocks arrive.
    Emulator().ScriptResults("GetData", QVector<int>{0, 0, 0x50});
    Press("btnStart");
    WaitForDownload();
    EXPECT_EQ(page->Dump().size(), 2 * 32);
    EXPECT_EQ(Methods().last(), QStringLiteral("InterruptDataStream"));
    ASSERT_EQ(dialogs.Log().size(), 1u);
    // 0x50 is shown in decimal as 80, and the text gives the blocks received out of the 32
    // expected.
    EXPECT_TRUE(dialogs.Last().Text.startsWith(QStringLiteral("Ошибка 80: ")));
    EXPECT_TRUE(dialogs.Last().Text.contains(QStringLiteral("получено блоков 2 из 32")));

    QTemporaryDir dir;
    dialogs.AnswerFile(dir.filePath("part.bin"));
    Press("btnSaveDump");
    // Saving a partial dump warns with the block count.
    EXPECT_EQ(dialogs.MessageTexts().last(), QStringLiteral("Сохранен неполный дамп: блоков 2 из 32."));
}

TEST_F(ReadDumpPage, AnEmptyMemoryEndsAtOnce)
{
    // Device 0 has no blocks, so only the dump request and the stream close are called.
    SelectDevice(0);
    Press("btnStart");
    WaitForDownload();
    EXPECT_TRUE(page->Dump().isEmpty());
    EXPECT_EQ(Methods(), (QStringList{"DampRequest", "InterruptDataStream"}));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(ReadDumpPage, StopKeepsTheBlocksReadSoFar)
{
    SelectDevice(6);
    // Slowing each GetData lets Stop arrive while the download is still running.
    Emulator().SetLatency("GetData", 5);
    Press("btnStart");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Emulator().CalledMethods().count("GetData") >= 3; }, 10000));
    Press("btnStop");
    WaitForDownload();
    // At least the three blocks already requested are kept, fewer than 256, and always whole
    // 32-byte blocks.
    EXPECT_GE(page->Dump().size(), 3 * 32);
    EXPECT_LT(page->Dump().size(), 256 * 32);
    EXPECT_EQ(page->Dump().size() % 32, 0);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(ReadDumpPage, SingleBlocksByHand)
{
    // Device 3 holds a single block.
    SelectDevice(3);
    Press("btnDampRequest");
    EXPECT_EQ(Find("edtBlockCount")->text(), QStringLiteral("1"));
    // The first read fills in the block number and writes the block's 32 bytes as two memo lines.
    Press("btnGetData");
    EXPECT_EQ(Find("edtBlockNumber")->text(), QStringLiteral("0"));
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText().split('\n').size(), 2);
    // Asking past the only block clears both the number and the memo.
    Press("btnGetData");
    EXPECT_EQ(Find("edtBlockNumber")->text(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
}

TEST(DumpDialog, ComparesWithTheReferenceByteForByte)
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray image(20, '\x11');
    QFile file(dir.filePath("ref.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The reference is one byte longer than the image, so the length difference alone fails the
    // comparison.
    file.write(image + '\x11');
    file.close();
    TfmDump dump(nullptr, image, TDeviceRec{6, QStringLiteral("Память программ")});
    dialogs.AnswerFile(file.fileName());
    dump.btnCompareClick();
    EXPECT_EQ(dialogs.MessageTexts().last(), QStringLiteral("Прошивка не совпадает с эталонной."));
    // Rewritten to exactly the image, the file now matches.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(image);
    file.close();
    dialogs.AnswerFile(file.fileName());
    dump.btnCompareClick();
    EXPECT_EQ(dialogs.MessageTexts().last(), QStringLiteral("Прошивка совпадает с эталонной."));
}

TEST(CardFiles, SizesThatNeedAClosingBlock)
{
    // Kind 0 needs a closing block only above 28672 bytes and kind 1 only above 491520. The third
    // argument turns it off for kind 0 but, in the case shown, not for kind 1.
    EXPECT_FALSE(CardFileNeedsClosingBlock(0, 28672, false));
    EXPECT_TRUE(CardFileNeedsClosingBlock(0, 28673, false));
    EXPECT_FALSE(CardFileNeedsClosingBlock(0, 28673, true));
    EXPECT_FALSE(CardFileNeedsClosingBlock(1, 491520, false));
    EXPECT_TRUE(CardFileNeedsClosingBlock(1, 491521, true));
}

class SDCardPage : public PageFixture<TfmSDCard> {
protected:
    // A file of these bytes, answered to the next file dialog.
    void AnswerFile(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs.AnswerFile(file.fileName());
    }

    // Holds the answered files; QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(SDCardPage, ALoaderGoesInBlocksOf128WithItsClosingBlock)
{
    // 28673 bytes need 225 blocks of 128, the last holding one byte, plus the empty closing block.
    page->WriteFile(0, QByteArray(28673, 'x'));
    EXPECT_EQ(Methods().count("LoadBlockOnSDCard"), 225 + 1);
    const auto calls = Emulator().CallLog();
    // The last data block carries the single remaining byte, and the closing block carries no
    // data.
    EXPECT_EQ(calls.at(calls.size() - 2).Property("BlockData").toString(), QStringLiteral("x"));
    EXPECT_EQ(calls.last().Property("BlockData").toString(), QString());
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    EXPECT_EQ(device->CardFileSize(0), 28673);
    EXPECT_TRUE(device->CardFileClosed(0));
    EXPECT_EQ(Find<QLabel>("lblSuccess")->text(), QStringLiteral("Запись прошла успешно"));
    EXPECT_EQ(Find<QLabel>("lblLoading")->text(), QStringLiteral("Загрузка: 100%"));
}

TEST_F(SDCardPage, FormattingEmptiesTheCard)
{
    // Exactly 28672 bytes fill 224 blocks and get no closing block.
    page->WriteFile(0, QByteArray(28672, 'f'));
    EXPECT_EQ(Methods().count("LoadBlockOnSDCard"), 224);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    EXPECT_EQ(device->CardFileSize(0), 28672);
    EXPECT_FALSE(device->CardFileClosed(0)) << "a loader of exactly the minimum gets no closing block";
    // Formatting succeeds and empties file 0.
    Press("btnFormatSDCard");
    EXPECT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(emulator::TEmulatorTestInterface::Device(1)->CardFileSize(0), 0);
}

TEST_F(SDCardPage, AShortFirmwareIsRefusedBeforeAnyBlock)
{
    // One byte under 491520: refused before any block is sent, and the status label stays hidden.
    AnswerFile("fw.bin", QByteArray(491519, 'y'));
    Press("btnWriteFirmware");
    EXPECT_FALSE(Methods().contains("LoadBlockOnSDCard"));
    EXPECT_EQ(dialogs.MessageTexts().last(), QStringLiteral("Invalid file size"));
    EXPECT_TRUE(Find<QLabel>("lblSuccess")->isHidden());
}

TEST_F(SDCardPage, AFailedBlockIsShownInTheLabel)
{
    // The second block fails, so the transfer stops after two calls and the label shows the error.
    Emulator().ScriptResults("LoadBlockOnSDCard", QVector<int>{0, 0x33});
    AnswerFile("ld.bin", QByteArray(28672, 'z'));
    Press("btnWriteLoader");
    EXPECT_EQ(Methods().count("LoadBlockOnSDCard"), 2);
    EXPECT_TRUE(Find<QLabel>("lblSuccess")->text().startsWith(QStringLiteral("Ошибка: ")));
    EXPECT_FALSE(Find<QLabel>("lblSuccess")->isHidden());
}

TEST_F(SDCardPage, AnotherPagesOperationBetweenBlocksDoesNotCutTheFile)
{
    // "2D штрихкод" loads its one data block, numbered 0, while the transfer lets the window run.
    auto* barcode = CreatePage<Tfm2DBarcode>();
    barcode->Initialize();
    AnswerFile("code.bin", QByteArray("0123456789"));
    Press(barcode, "btnOpenFile");
    int blocksSent = 0;
    QTimer other;
    other.setInterval(0);
    // The zero-interval timer fires whenever the transfer processes events; on the hundredth tick
    // it runs the barcode page's block load.
    QObject::connect(&other, &QTimer::timeout, [&] {
        if (++blocksSent == 100)
            Press(barcode, "btnLoadBlockData");
    });
    other.start();

    // The card file must still end whole and closed, with the barcode block not cutting into it.
    page->WriteFile(0, QByteArray(28673, 'x'));
    other.stop();
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    EXPECT_EQ(device->CardFileSize(0), 28673);
    EXPECT_TRUE(device->CardFileClosed(0));
    EXPECT_EQ(Find<QLabel>("lblSuccess")->text(), QStringLiteral("Запись прошла успешно"));
    delete barcode;
}

// The write buttons run as operations, the file choice included: while another page's transfer
// lets the window run, a click on them asks for no file.
TEST_F(SDCardPage, AWriteClickedDuringAnotherPagesTransferAsksForNoFile)
{
    // A second SD-card page whose title the refusal message names.
    auto* other = CreatePage<TfmSDCard>();
    other->setWindowTitle(QStringLiteral("SD-карта 2"));
    AnswerFile("ld.bin", QByteArray(28673, 'x'));
    int ticks = 0;
    QString told;
    QTimer click;
    click.setInterval(0);
    QObject::connect(&click, &QTimer::timeout, [&] {
        // On the fiftieth tick, while the other page is writing, a firmware write is clicked here
        // and the tooltip it shows is kept.
        if (++ticks == 50) {
            Press("btnWriteFirmware");
            told = QToolTip::text();
        }
    });
    click.start();
    // Runs the loader write, which takes the file answered above and processes events until it is
    // done.
    other->findChild<QPushButton*>("btnWriteLoader")->click();
    click.stop();
    ASSERT_GE(ticks, 50);
    int fileDialogs = 0;
    for (const ScriptedDialogs::Shown& shown : dialogs.Log())
        fileDialogs += shown.kind == ScriptedDialogs::Kind::OpenFile;
    // Only the loader's file dialog was shown; the firmware click asked for none.
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(told, QStringLiteral("Идет операция на странице \"SD-карта 2\". Дождитесь ее окончания."))
        << "the click that did nothing says why";
    // The loader reached file 0, and file 1 stays empty.
    EXPECT_EQ(emulator::TEmulatorTestInterface::Device(1)->CardFileSize(0), 28673);
    EXPECT_EQ(emulator::TEmulatorTestInterface::Device(1)->CardFileSize(1), 0);
    delete other;
}
