/*
 * A device page that holds one picture, converts it to monochrome, loads it into the device's
 * graphics memory and prints it. The picture is kept in FPicture as RGB32 and is set only through
 * SetPicture, which also refreshes the preview and size label. Load buttons go through
 * ConnectPictureButton and do nothing while no picture is held. The load loops send raster data
 * line by line or block by block and show progress in a bar that THideProgress hides on every
 * exit. After a failed driver call, ContinueExecution asks the user whether to go on. The print
 * buttons send the flags, the line range and, for scaled printing, the scale factors before the
 * print call.
 */
#include "bench/pages/device/fmuPrintImage.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PictureRaster.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
// The driver view with the result, settings, status and graphics member groups used on this page.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TGraphicsMembers>();
}

// The hidden progress bar comes back hidden however the work ends.
struct THideProgress {
    // Not owned; it must outlive the guard, and the destructor hides it on a normal return or an
    // exception.
    QProgressBar* bar;
    ~THideProgress() { bar->hide(); }
};

} // namespace

TfmPrintImage::TfmPrintImage(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintImage"));

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblImageSize = new QLabel(this);
    lblImageSize->setObjectName(QStringLiteral("lblImageSize"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();

    cbGraphBufferType = NewCombo(
        this, "cbGraphBufferType", {QStringLiteral("Буфер расшир. графики"), QStringLiteral("Буфер графики 512")});
    // The line numbers accept any int, and nothing here checks that first is less than last.
    seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", 1, INT_MIN, INT_MAX);
    seLastLineNumber = NewSpinEdit(this, "seLastLineNumber", 200, INT_MIN, INT_MAX);
    // Scale factors run from 1 to 255 and start at 1.
    edtVertScale = NewSpinEdit(this, "edtVertScale", 1, 1, 255);
    edtHorizScale = NewSpinEdit(this, "edtHorizScale", 1, 1, 255);
    FFlags = new TPrintFlags(this, false, true);
    // After the flags, as it is shown beside them.
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(QStringLiteral("Просмотр изображения"));
    scroll->setWidget(imgPicture);
    scroll->setWidgetResizable(true);

    btnOpenPicture = NewButton(this, "btnOpenPicture", QStringLiteral("Открыть файл"));
    btnMonochrome1 = NewButton(this, "btnMonochrome1", QStringLiteral("Монохромизировать1"));
    btnMonochrome2 = NewButton(this, "btnMonochrome2", QStringLiteral("Монохромизировать2"));
    btnLoadImage = NewButton(this, "btnLoadImage", QStringLiteral("Загрузка изображения"));
    btnLoadLineDataEx = NewButton(this, "btnLoadLineDataEx", QStringLiteral("Расширенная загрузка"));
    btnWideLoadLineData = NewButton(this, "btnWideLoadLineData", QStringLiteral("Загрузка одной командой"));
    btnLoadGraphics512 = NewButton(this, "btnLoadGraphics512", QStringLiteral("Загрузка графики 512"));
    btnDraw = NewButton(this, "btnDraw", QStringLiteral("Печать изображения"));
    btnDrawEx = NewButton(this, "btnDrawEx", QStringLiteral("Расширенная печать"));
    btnPrintScale = NewButton(this, "btnPrintScale", QStringLiteral("Печать с масштабир."));
    btnPrintGraphics512 = NewButton(this, "btnPrintGraphics512", QStringLiteral("Печать графики 512"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Графический буфер:"), cbGraphBufferType);
    inputs->addRow(QStringLiteral("№ первой строки:"), seFirstLineNumber);
    inputs->addRow(QStringLiteral("№ посл. строки:"), seLastLineNumber);
    inputs->addRow(QStringLiteral("Коэф. верт. масшт.:"), edtVertScale);
    inputs->addRow(QStringLiteral("Коэф. гориз. масшт.:"), edtHorizScale);
    inputs->addRow(QStringLiteral("Размер изображения:"), lblImageSize);
    auto* buttons = NewButtonColumn({btnOpenPicture, btnMonochrome1, btnMonochrome2, btnLoadImage, btnLoadLineDataEx,
        btnWideLoadLineData, btnLoadGraphics512, btnDraw, btnDrawEx, btnPrintScale, btnPrintGraphics512});
    auto* lower = new QHBoxLayout;
    lower->addWidget(FFlags->Box(), 0, Qt::AlignTop);
    lower->addWidget(scroll, 1);

    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(lower, 1, 0);
    // The button column spans both rows, beside the inputs and the preview.
    grid->addLayout(buttons, 0, 1, 2, 1);
    // The progress bar runs across both columns below everything else and stays hidden until a
    // load starts.
    grid->addWidget(ProgressBar, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnOpenPicture, &TfmPrintImage::btnOpenPictureClick);
    ConnectPictureButton(btnMonochrome1, &TfmPrintImage::btnMonochrome1Click);
    ConnectPictureButton(btnMonochrome2, &TfmPrintImage::btnMonochrome2Click);
    ConnectPictureButton(btnLoadImage, &TfmPrintImage::btnLoadImageClick);
    ConnectPictureButton(btnLoadLineDataEx, &TfmPrintImage::btnLoadLineDataExClick);
    ConnectPictureButton(btnWideLoadLineData, &TfmPrintImage::btnWideLoadLineDataClick);
    ConnectPictureButton(btnLoadGraphics512, &TfmPrintImage::btnLoadGraphics512Click);
    ConnectButton(btnDraw, &TfmPrintImage::btnDrawClick);
    ConnectButton(btnDrawEx, &TfmPrintImage::btnDrawExClick);
    ConnectButton(btnPrintScale, &TfmPrintImage::btnPrintScaleClick);
    ConnectButton(btnPrintGraphics512, &TfmPrintImage::btnPrintGraphics512Click);
}

void TfmPrintImage::ConnectPictureButton(QPushButton* button, void (TfmPrintImage::*handler)())
{
    // The null check runs at click time, so the buttons start working once a picture is set,
    // without being connected again.
    ConnectButton(button, [this, handler] {
        if (!FPicture.isNull())
            (this->*handler)();
    });
}

void TfmPrintImage::SetPicture(const QImage& picture)
{
    // Every picture is converted to RGB32, so all later steps work on one pixel format whatever
    // depth the file had.
    FPicture = picture.convertToFormat(QImage::Format_RGB32);
    ShowPicture();
}

void TfmPrintImage::ShowPicture()
{
    imgPicture->setPixmap(QPixmap::fromImage(FPicture));
    lblImageSize->setText(QStringLiteral("%1x%2").arg(FPicture.width()).arg(FPicture.height()));
}

// Index 1 gives buffer type 1; index 0, or -1 with no selection, gives 0.
int TfmPrintImage::BufferType() const { return cbGraphBufferType->currentIndex() == 1 ? 1 : 0; }

void TfmPrintImage::StartProgress(int maximum)
{
    // A maximum below 1 is raised to 1, because a 0..0 range would make QProgressBar show a busy
    // indicator instead of progress.
    ProgressBar->setRange(0, std::max(1, maximum));
    ProgressBar->setValue(0);
    ProgressBar->show();
}

bool TfmPrintImage::ContinueExecution()
{
    // The placeholders are replaced as plain text rather than formatted, so code 5 with
    // description X reads "Error 5: X".
    const QString text = GetRes("Error %d: %s\n\rContinue?")
                             .replace(QStringLiteral("%d"), QString::number(Driver().ResultCode))
                             .replace(QStringLiteral("%s"), Driver().ResultCodeDescription);
    // Only a Yes answer returns true; any other answer stops the work.
    return platform::MessageBox(this, text, platform::ApplicationTitle(), QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void TfmPrintImage::btnOpenPictureClick()
{
    platform::TFileDialogParams params;
    params.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    params.InitialDir = QCoreApplication::applicationDirPath();
    auto name = platform::Dialogs::Current().OpenFile(this, params);
    // An empty result means the dialog was cancelled, so the picture and line numbers stay as they
    // were.
    if (!name)
        return;
    SetPicture(ReadPicture(*name));
    Driver().ModelParamNumber = 27;
    if (Driver().ReadModelParamValue() == 0) {
        const int first = Driver().ModelParamValue.operator QVariant().toInt();
        seFirstLineNumber->setValue(first);
        seLastLineNumber->setValue(first + FPicture.height() - 1);
    }
}

void TfmPrintImage::btnMonochrome1Click()
{
    // A range of 1 with value 0 shows the bar during the conversion, which runs in one step.
    StartProgress(1);
    THideProgress hide{ProgressBar};
    SetPicture(MonochromeImage(FPicture));
}

void TfmPrintImage::btnMonochrome2Click()
{
    StartProgress(1);
    THideProgress hide{ProgressBar};
    SetPicture(MonochromeImage2(FPicture));
}

void TfmPrintImage::btnLoadImageClick()
{
    // At most 200 rows are sent, so a 350-row picture loads only rows 1 to 200. The line number
    // comes from the row (y + 1), not from the first-line box.
    const int count = std::min(FPicture.height(), 200);
    StartProgress(count);
    THideProgress hide{ProgressBar};
    // y advances only on success, so after a failure the user can continue and the same line is
    // sent again, or answer No to stop.
    for (int y = 0; y < count;) {
        Driver().LineNumber = y + 1;
        Driver().LineData = LineDataText(GetLineData(FPicture, y, BufferType(), false));
        if (Driver().LoadLineData() == 0)
            ProgressBar->setValue(++y);
        else if (!ContinueExecution())
            return;
    }
}

void TfmPrintImage::btnLoadLineDataExClick()
{
    StartProgress(FPicture.height());
    THideProgress hide{ProgressBar};
    // When the driver reports block graphics, rows go in blocks; otherwise the per-line loop below
    // runs.
    if (Driver().CapLoadBlockGraphics()) {
        // The rows per block come from the driver's maximum command length and the line length of
        // buffer type 0.
        const int lines = LinesPerBlock(Driver().MaxCmdLength(), 10, LineLength(0));
        const int firstDrawLine = Driver().FirstDrawLine();
        for (const TRowBlock& block : SplitRows(FPicture.height(), lines)) {
            // Block line numbers are offset by the device's FirstDrawLine, not by the first-line
            // box.
            Driver().LineNumber = block.FirstRow + firstDrawLine;
            Driver().LineData = LineDataText(GetLinesData(FPicture, block.FirstRow, block.Count, 0, false));
            // Unlike the per-line loop, a failed block that the user continues past is not sent
            // again. Progress moves on to the next block.
            if (Driver().LoadLineDataEx() != 0 && !ContinueExecution())
                return;
            ProgressBar->setValue(block.FirstRow + block.Count);
        }
        // The return keeps the per-line loop from also running after the blocks.
        return;
    }
    // In the per-line path, line numbers start at the first-line box, and a failed line is sent
    // again when the user continues.
    for (int y = 0; y < FPicture.height();) {
        Driver().LineNumber = y + seFirstLineNumber->value();
        Driver().LineData = LineDataText(GetLineData(FPicture, y, 0, false));
        if (Driver().LoadLineDataEx() == 0)
            ProgressBar->setValue(++y);
        else if (!ContinueExecution())
            return;
    }
}

void TfmPrintImage::btnWideLoadLineDataClick()
{
    // The whole picture goes in one call, with no progress bar and no check of the result.
    Driver().LineData = LineDataText(GetLinesData(FPicture, 0, FPicture.height(), 0, false));
    Driver().LineNumber = seFirstLineNumber->value();
    Driver().WideLoadLineData();
}

void TfmPrintImage::btnLoadGraphics512Click()
{
    const int first = seFirstLineNumber->value();
    const int bufferType = BufferType();
    // The line length is measured once from row 0 and used for every block.
    const int length = static_cast<int>(GetLineData(FPicture, 0, bufferType, true).size());
    // The rows per block come from the maximum command length and this line length.
    const int lines = LinesPerBlock(Driver().MaxCmdLength(), 12, length);
    StartProgress(FPicture.height());
    THideProgress hide{ProgressBar};
    for (const TRowBlock& block : SplitRows(FPicture.height(), lines)) {
        // A failed block, the final one included, is sent again while the user says so.
        for (;;) {
            Driver().FirstLineNumber = first + block.FirstRow;
            Driver().LineLength = length;
            Driver().LineData = LineDataText(GetLinesData(FPicture, block.FirstRow, block.Count, bufferType, true));
            // Empty line data for a block ends the whole load without calling the driver.
            if (Driver().LineData.operator QString().isEmpty())
                return;
            // Here LineNumber carries the number of rows in the block, not a line number.
            Driver().LineNumber = block.Count;
            Driver().GraphBufferType = bufferType;
            if (Driver().LoadGraphics512() == 0)
                break;
            if (!ContinueExecution())
                return;
        }
        // Progress is set to the rows sent so far only after the block succeeds.
        ProgressBar->setValue(block.FirstRow + block.Count);
    }
}

void TfmPrintImage::btnDrawClick()
{
    Driver().FirstLineNumber = seFirstLineNumber->value();
    Driver().LastLineNumber = seLastLineNumber->value();
    Driver().Draw();
}

// SendDrawFlags is shared by extended, scaled and 512 printing: first the full flags, then the
// line range.
void TfmPrintImage::SendDrawFlags()
{
    FFlags->SendFull();
    Driver().FirstLineNumber = seFirstLineNumber->value();
    Driver().LastLineNumber = seLastLineNumber->value();
}

// SendScale adds the vertical and horizontal factors to what SendDrawFlags sends.
void TfmPrintImage::SendScale()
{
    SendDrawFlags();
    Driver().VertScale = edtVertScale->value();
    Driver().HorizScale = edtHorizScale->value();
}

void TfmPrintImage::btnDrawExClick()
{
    SendDrawFlags();
    Driver().DrawEx();
}

void TfmPrintImage::btnPrintScaleClick()
{
    SendScale();
    Driver().DrawScale();
}

void TfmPrintImage::btnPrintGraphics512Click()
{
    SendScale();
    Driver().PrintGraphics512();
}

} // namespace bench
