// Every page that reads a chosen file whole refuses one above its limit before reading it,
// naming the file's size and the limit, and leaves what it held.
#include "bench/pages/device/DumpFile.h"
#include "bench/pages/device/PrintPageKit.h"
#include "bench/pages/device/fmu2DBarcode.h"
#include "bench/pages/device/fmuDump.h"
#include "bench/pages/device/fmuPDF417.h"
#include "bench/pages/device/fmuPrintImage.h"
#include "bench/pages/device/fmuPrintText.h"
#include "bench/pages/device/fmuSDCard.h"
#include "common/FileUtils.h"
#include "tests/bench/PageFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace bench;

namespace {

// A page that reads a chosen file whole: how to make it, the button that opens the file, its byte
// limit, and optionally the edit whose text must survive a refused file.
struct TReader {
    const char* Name;
    // Returns a new widget that the test takes over in a unique_ptr.
    std::function<QWidget*()> Make;
    const char* Button;
    qint64 MaxBytes;
    // The field that tells what the page holds, when it has one.
    const char* Status = nullptr;
};

class FileSizeLimits : public PageTest {
protected:
    // A file of that many bytes; sparse, so a large one costs nothing to make.
    QString FileOf(qint64 size)
    {
        // The size is part of the name, so each size gets its own file in the temporary directory,
        // which goes away with the fixture.
        const QString name = dir.filePath(QStringLiteral("data-%1.bin").arg(size));
        QFile file(name);
        // resize grows the empty file to the size; a failure is reported but the name is still
        // returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return name;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileSizeLimits, AFileAboveThePagesLimitIsRefusedWithItsSizeAndTheLimit)
{
    // The two SD card rows share one page class and one limit, reached through different buttons.
    const TReader readers[] = {
        {"PDF417", [] { return CreatePage<TfmPDF417>(); }, "btnOpenFile", TfmPDF417::MaxDataBytes, "edtFileStatus"},
        {"2D", [] { return CreatePage<Tfm2DBarcode>(); }, "btnOpenFile", Tfm2DBarcode::MaxDataBytes,
            "edtFileStatus"},
        {"loader", [] { return CreatePage<TfmSDCard>(); }, "btnWriteLoader", TfmSDCard::MaxCardFileBytes},
        {"firmware", [] { return CreatePage<TfmSDCard>(); }, "btnWriteFirmware", TfmSDCard::MaxCardFileBytes},
        {"picture", [] { return CreatePage<TfmPrintImage>(); }, "btnOpenPicture", MaxPictureFileBytes},
        {"text", [] { return CreatePage<TfmPrintText>(); }, "btnOpen", MaxTextFileBytes},
        {"dump reference",
            [] { return new TfmDump(nullptr, QByteArray(20, '\x11'), TDeviceRec{6, QStringLiteral("Память")}); },
            "btnCompare", MaxDumpFileBytes},
    };
    for (const TReader& reader : readers) {
        SCOPED_TRACE(reader.Name);
        std::unique_ptr<QWidget> page(reader.Make());
        // Captured before the attempt, to prove the refused file leaves the status as it was.
        const QString held = reader.Status ? Find(page.get(), reader.Status)->text() : QString();
        dialogs.Clear();
        // One byte above the limit; AnswerFile makes the page's file dialog return this name.
        const QString name = FileOf(reader.MaxBytes + 1);
        dialogs.AnswerFile(name);
        Press(page.get(), reader.Button);
        // ASSERT ends the whole test at the first page that shows no message.
        ASSERT_FALSE(dialogs.MessageTexts().isEmpty());
        // Only the last message is compared, so an earlier dialog from the page does not matter.
        EXPECT_EQ(dialogs.MessageTexts().last(), FileTooLargeMessage(name, reader.MaxBytes + 1, reader.MaxBytes));
        if (reader.Status) {
            EXPECT_EQ(Find(page.get(), reader.Status)->text(), held);
        }
    }
}

TEST_F(FileSizeLimits, ABarcodeFileOfTheLimitIsTaken)
{
    const TReader readers[] = {
        {"PDF417", [] { return CreatePage<TfmPDF417>(); }, "btnOpenFile", TfmPDF417::MaxDataBytes, "edtFileStatus"},
        {"2D", [] { return CreatePage<Tfm2DBarcode>(); }, "btnOpenFile", Tfm2DBarcode::MaxDataBytes,
            "edtFileStatus"},
    };
    for (const TReader& reader : readers) {
        SCOPED_TRACE(reader.Name);
        std::unique_ptr<QWidget> page(reader.Make());
        dialogs.Clear();
        // A file of exactly the limit opens without any message, and the status reports its
        // length.
        dialogs.AnswerFile(FileOf(reader.MaxBytes));
        Press(page.get(), reader.Button);
        EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
        EXPECT_EQ(Find(page.get(), reader.Status)->text(),
            QStringLiteral("Файл открыт, длина %1 байт").arg(reader.MaxBytes));
    }
}
