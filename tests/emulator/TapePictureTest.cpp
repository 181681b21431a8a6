#include "emulator/dialogs/TapePicture.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "tests/fixtures/BarcodeDecoder.h"

#include <QLabel>

using emulator::TJournalLine;

TEST_F(VirtualKKTTest, PrintedTwoDimensionalCodesDecodeFromTheTapePicture)
{
    const QString qrData = QStringLiteral("https://check.example/t=20261215T2300&s=123.45&fn=9999078900000001");
    const QString pdfData = QStringLiteral("PDF417 printed on the virtual tape 0123456789");
    kkt->StringForPrinting = QStringLiteral("Чек");
    ASSERT_EQ(kkt->PrintString(), 0);
    kkt->BarcodeType = 3;
    kkt->BarcodeParameter3 = 4;
    kkt->BarcodeParameter5 = 1;
    kkt->BarCode = qrData;
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    kkt->BarcodeType = 0;
    kkt->BarcodeParameter1 = 0;
    kkt->BarcodeParameter3 = 2;
    kkt->BarcodeParameter5 = 2;
    kkt->BarCode = pdfData;
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);

    const auto device = emulator::TEmulatorTestInterface::Device(1);
    QVector<TJournalLine> lines;
    {
        std::lock_guard guard(device->Lock());
        lines = device->Journal().Lines();
    }
    ASSERT_EQ(lines.size(), 3);
    QVector<QRect> parts;
    const QImage tape = emulator::RenderTape(lines, &parts);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(tape.width(), 576);
    EXPECT_EQ(DecodeBarcode(tape.copy(parts[1]), ZXing::BarcodeFormat::QRCode), qrData.toLatin1());
    EXPECT_EQ(DecodeBarcode(tape.copy(parts[2]), ZXing::BarcodeFormat::PDF417), pdfData.toLatin1());
    EXPECT_TRUE(DecodeBarcode(tape.copy(parts[0]), ZXing::BarcodeFormat::QRCode).isEmpty());
}

TEST_F(VirtualKKTTest, TapePictureDrawsRasterDotForDotAndFallsBackToTextForBadData)
{
    kkt->LineDataHex = QStringLiteral("FF 00 01");
    kkt->LineNumber = 5;
    ASSERT_EQ(kkt->PrintLine(), 0);
    kkt->BarCode = QStringLiteral("not digits");
    ASSERT_EQ(kkt->PrintBarCode(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    QVector<TJournalLine> lines;
    {
        std::lock_guard guard(device->Lock());
        lines = device->Journal().Lines();
    }
    QVector<QRect> parts;
    const QImage tape = emulator::RenderTape(lines, &parts);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].height(), 5);
    const int y = parts[0].top() + 2;
    EXPECT_EQ(qGray(tape.pixel(7, y)), 0);
    EXPECT_EQ(qGray(tape.pixel(8, y)), 255);
    EXPECT_EQ(qGray(tape.pixel(16, y)), 0);
    EXPECT_EQ(qGray(tape.pixel(17, y)), 255);
    EXPECT_TRUE(emulator::RenderBarcode(lines[1].Barcode).isNull()) << "EAN-13 takes digits only";
    EXPECT_GT(parts[1].height(), 0);
}

TEST_F(VirtualKKTTest, PropertiesDialogShowsTheTapePictureAndSavesItBesideTheStore)
{
    kkt->BarcodeType = 3;
    kkt->BarCode = QStringLiteral("dialog");
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    QSize shown;
    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown = form.imgTape->pixmap().size();
        return false;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    EXPECT_EQ(shown.width(), 576);
    const QImage saved(emulator::TDeviceSet::TapePicturePath(1));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), shown);
}
