/*
 * Writes a loader or firmware file to the device's SD card, block by block through the driver, and
 * can format the card with a fixed command. A chosen file is read, checked against a minimum size
 * and sent in 128-byte blocks with a running percentage, and it may be followed by an empty
 * closing block. The stop button is polled between blocks and ends the transfer with an exception.
 * A guard object shows any failed driver result in the label however the write ends.
 */
#include "bench/pages/device/fmuSDCard.h"

#include "bench/frame/PageWidgets.h"
#include "common/FileUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TStatusMembers, driver::TGraphicsMembers,
        driver::TServiceMembers>();
}

// Each LoadBlockOnSDCard call carries at most this many bytes; the last block may be shorter.
const int BlockSize = 128;
const int LoaderLimit = 0x7000;
const int FirmwareLimit = 0x78000;

} // namespace

// File type 0 is the loader and needs at least LoaderLimit bytes; any other type needs
// FirmwareLimit.
int CardFileMinimumSize(int fileType) { return fileType == 0 ? LoaderLimit : FirmwareLimit; }

// An empty closing block is sent only when the data is strictly longer than the minimum, and never
// for a loader on a D.3 version; a firmware file of exactly the minimum size gets none.
bool CardFileNeedsClosingBlock(int fileType, qint64 size, bool versionD3)
{
    return size > CardFileMinimumSize(fileType) && (fileType != 0 || !versionD3);
}

TfmSDCard::TfmSDCard(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmSDCard"));

    auto* btnFormatSDCard = NewButton(this, "btnFormatSDCard", QStringLiteral("Отформатировать SD-карту"));
    auto* btnWriteLoader
        = NewButton(this, "btnWriteLoader", QStringLiteral("Загрузить файл загрузчика на SD-карту..."));
    auto* btnWriteFirmware
        = NewButton(this, "btnWriteFirmware", QStringLiteral("Загрузить файл прошивки на SD-карту..."));
    auto* btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    lblLoading = new QLabel(QStringLiteral("Загрузка: 0%"), this);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    lblSuccess = new QLabel(QStringLiteral("Запись прошла успешно"), this);
    lblSuccess->setObjectName(QStringLiteral("lblSuccess"));
    lblSuccess->hide();

    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {btnFormatSDCard, btnWriteLoader, btnWriteFirmware})
        layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addWidget(lblLoading);
    layout->addWidget(Progress);
    layout->addWidget(btnStop, 0, Qt::AlignLeft);
    layout->addWidget(lblSuccess);
    layout->addStretch();

    ConnectButton(btnFormatSDCard, &TfmSDCard::btnFormatSDCardClick);
    ConnectButton(btnWriteLoader, [this] { ChooseAndWrite(0); });
    ConnectButton(btnWriteFirmware, [this] { ChooseAndWrite(1); });
    ConnectStopButton(btnStop);
}

void TfmSDCard::btnFormatSDCardClick() { Check(Driver().SendCommand(QByteArray::fromHex("FE0400000000"))); }

void TfmSDCard::ChooseAndWrite(int fileType)
{
    platform::TFileDialogParams params;
    params.DefaultExt = QStringLiteral(".bin");
    params.Filter = QStringLiteral("*.bin|*.bin|*.*|*.*");
    // Cancelling the dialog does nothing; otherwise the file is read with MaxCardFileBytes as its
    // limit.
    if (const auto name = platform::Dialogs::Current().OpenFile(this, params))
        WriteFile(fileType, ReadFileData(*name, MaxCardFileBytes));
}

void TfmSDCard::WriteFile(int fileType, const QByteArray& data)
{
    // Whatever ends the transfer, a failed driver call is told in the label.
    struct TResultShown {
        QLabel* label;
        // Runs on a normal return and on exceptions alike and reads the driver's shared result
        // code; when that code is 0 it leaves the label as WriteFile set it.
        ~TResultShown()
        {
            if (Driver().ResultCode != 0) {
                label->setText(GetRes("Ошибка: ") + static_cast<QString>(Driver().ResultCodeDescription));
                label->show();
            }
        }
    } shown{lblSuccess};
    WriteBlocks(fileType, data);
    lblSuccess->setText(GetRes("Запись прошла успешно"));
    lblSuccess->show();
}

void TfmSDCard::WriteBlocks(int fileType, const QByteArray& data)
{
    Check(Driver().GetECRStatus());
    const bool versionD3 = static_cast<QString>(Driver().ECRSoftVersion).left(3) == QStringLiteral("D.3");
    lblLoading->setText(GetRes("Загрузка: 0%"));
    Progress->setValue(0);
    lblSuccess->hide();
    Stopped();
    Driver().FileType = fileType;
    // The size is checked before any block is sent, so a short file writes nothing, and the throw
    // skips the success text in WriteFile.
    if (data.size() < CardFileMinimumSize(fileType))
        throw std::runtime_error("Invalid file size");
    Progress->setValue(1);
    // The block number is the page's own: the window runs between blocks, and what another page
    // leaves in the shared driver must not decide which block comes next.
    int blockNumber = 0;
    // Offsets are 1-based: offset 1 reads bytes 0 to 127, and offset 129 reads the next 128. For
    // example, 300 bytes give blocks 0, 1 and 2, with the last holding 44 bytes.
    for (qint64 offset = 1; offset <= data.size(); offset += BlockSize, ++blockNumber) {
        Driver().FileType = fileType;
        Driver().BlockNumber = blockNumber;
        // The raw bytes travel as text decoded from CP1251, a single-byte code page.
        Driver().BlockData = DecodeCP1251(data.mid(offset - 1, BlockSize));
        Check(Driver().LoadBlockOnSDCard());
        // The percent counts the block just sent and is capped at 100; with 300 bytes, block 0
        // shows 43%, block 1 shows 85% and block 2 shows 100%.
        const int percent = static_cast<int>(std::min<qint64>(100, (offset + BlockSize) * 100 / data.size()));
        Progress->setValue(percent);
        lblLoading->setText(GetRes("Загрузка: ") + QString::number(Progress->value()) + QLatin1Char('%'));
        if (Stopped())
            throw std::runtime_error(GetRes("Операция отменена").toStdString());
    }
    // blockNumber now equals the number of data blocks sent, so the closing block follows the last
    // one with empty data.
    if (CardFileNeedsClosingBlock(fileType, data.size(), versionD3)) {
        Driver().FileType = fileType;
        Driver().BlockNumber = blockNumber;
        Driver().BlockData = QString();
        Check(Driver().LoadBlockOnSDCard());
    }
}

} // namespace bench
