/*
 * Tests the 2D barcode and PDF417 pages through PrintPageTest. Some tests swap in a scripted
 * control that records each driver call and returns scripted result codes; others print on the
 * virtual device and read its journal. Data files are written to a temporary directory and handed
 * to the page through the scripted file dialog.
 */
#include "bench/pages/device/fmu2DBarcode.h"
#include "bench/pages/device/fmuPDF417.h"
#include "tests/bench/PrintPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace bench;

TEST(BarcodeDataBlocks, SixtyFourBytesABlockTheLastOneShorter)
{
    // No data gives no blocks; 130 bytes split as 64, 64 and 2, each byte written as two hex
    // digits and a space, so a full block is 192 characters and the last holds bytes 128 and 129.
    EXPECT_TRUE(BarcodeDataBlocks({}).isEmpty());
    QByteArray data(130, 'A');
    data[0] = char(0x0F);
    data[129] = char(0xFE);
    const QStringList blocks = BarcodeDataBlocks(data);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].size(), 64 * 3);
    EXPECT_TRUE(blocks[0].startsWith("0F 41 "));
    EXPECT_EQ(blocks[2], "41 FE ");
}

class TwoDBarcodePage : public PrintPageTest<Tfm2DBarcode> {
protected:
    QString WriteFile(const QByteArray& data)
    {
        // The file lives in the fixture's temporary directory, which is removed with it.
        const QString name = dir.filePath("data.bin");
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return name;
    }
    QTemporaryDir dir;
};

TEST_F(TwoDBarcodePage, FileLoadsInBlocksAndSetsTheDataLength)
{
    auto& kkt = UseScriptedControl();
    dialogs.AnswerFile(WriteFile(QByteArray(130, 'x')));
    Press("btnOpenFile");
    EXPECT_EQ(Find("edtFileStatus")->text(), "Файл открыт, длина 130 байт");
    // The start block set to 5 is not where numbering begins: the third block goes as number 2,
    // and after the load the field is back at 0.
    Find<QSpinBox>("seStartBlockNumber")->setValue(5);
    Press("btnLoadBlockData");
    const auto blocks = kkt.CallsOf("LoadBlockData");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].Property("BlockNumber").toInt(), 2);
    EXPECT_EQ(blocks[2].Property("BlockDataHex").toString(), "78 78 ");
    EXPECT_EQ(Find<QSpinBox>("seBarcodeDataLength")->value(), 130);
    EXPECT_EQ(Find<QSpinBox>("seStartBlockNumber")->value(), 0);

    // The second LoadBlockData returns 80, so the load stops there and the length field keeps the
    // 7 typed before.
    kkt.Script("LoadBlockData", {0, 80});
    Find<QSpinBox>("seBarcodeDataLength")->setValue(7);
    Press("btnLoadBlockData");
    EXPECT_EQ(Find<QSpinBox>("seBarcodeDataLength")->value(), 7) << "a rejected block leaves the fields";
}

TEST_F(TwoDBarcodePage, FilePrintedFromTheVirtualDevicesBlocks)
{
    // 20 characters repeated 5 times, 100 bytes; type index 3 prints as QR on the journal.
    const QByteArray data = QByteArray("https://example.org/").repeated(5);
    dialogs.AnswerFile(WriteFile(data));
    Press("btnOpenFile");
    Find<QComboBox>("cbBarcodeType")->setCurrentIndex(3);
    Press("btnLoadBlockData");
    Press("btnPrint2DBarcode");
    const auto device = Emulator().Device(1);
    std::lock_guard guard(device->Lock());
    const auto& lines = device->Journal().Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Barcode.Symbology, emulator::TSymbology::QR);
    EXPECT_EQ(lines[0].Barcode.Data, data);
    EXPECT_EQ(lines[0].Barcode.Parameters[2], 6);
}

TEST_F(TwoDBarcodePage, NoFileSendsNothingAndZeroesTheLength)
{
    auto& kkt = UseScriptedControl();
    Find<QSpinBox>("seBarcodeDataLength")->setValue(9);
    // With no file opened the button sends no call and resets the length to 0.
    Press("btnLoadBlockData");
    EXPECT_TRUE(kkt.Calls().empty());
    EXPECT_EQ(Find<QSpinBox>("seBarcodeDataLength")->value(), 0);
}

TEST_F(TwoDBarcodePage, EgaisSendsItsCodeWithTheQRCaptionsAndCutsAfterAFailedPrint)
{
    auto& kkt = UseScriptedControl();
    // The print is scripted to return 80, yet CutCheck still follows it, making three calls.
    kkt.Script("LoadAndPrint2DBarcode", {80});
    Find<QComboBox>("cbBarcodeType")->setCurrentIndex(4);
    QStringList captions;
    for (QLabel* label : page->findChildren<QLabel*>())
        captions.append(label->text());
    EXPECT_TRUE(captions.contains("Версия, 0=авто:"));
    EXPECT_TRUE(captions.contains("Ур. коррекц. ошибок, 0-3:"));
    Find<QCheckBox>("chbCutPaper")->setChecked(true);
    Find("edtBarcode")->setText("https://example.org/1");
    Press("btnLoadAndPrint");
    const auto calls = kkt.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Property("BarcodeType").toInt(), 131);
    EXPECT_EQ(calls[0].Property("BarcodeParameter3").toInt(), 6);
    EXPECT_EQ(calls[0].Property("BarCode").toString(), "https://example.org/1");
    EXPECT_EQ(calls[2].Method, "CutCheck");
}

TEST_F(TwoDBarcodePage, PDF417SendsItsParametersAndStopsBeforeTheCutOnAFailure)
{
    // The fixture's page is replaced by a PDF417 page; page is set to null so it is not deleted
    // twice, and pdf is deleted at the end.
    delete page;
    auto* pdf = CreatePage<TfmPDF417>();
    page = nullptr;
    auto& kkt = UseScriptedControl();
    dialogs.AnswerFile(WriteFile("\x01\xAB"));
    Press(pdf, "btnOpenFile");
    pdf->findChild<QComboBox*>("cbModuleWidth")->setCurrentIndex(0);
    Press(pdf, "btnPrintPDF417");
    const auto calls = kkt.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Property("BlockDataHex").toString(), "01 AB ");
    EXPECT_EQ(calls[0].Property("BarcodeParameter1").toInt(), 0);
    EXPECT_EQ(calls[0].Property("BarcodeParameter3").toInt(), 2);
    EXPECT_EQ(calls[0].Property("BarcodeParameter4").toInt(), 3);

    // A failed print here adds just the one call, 3 + 1 = 4, with no cut after it.
    kkt.Script("LoadAndPrint2DBarcode", {80});
    Press(pdf, "btnPrintPDF417");
    EXPECT_EQ(kkt.Calls().size(), 4u);
    delete pdf;
}
