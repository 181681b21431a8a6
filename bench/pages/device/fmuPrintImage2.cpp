/*
 * A device page where the driver itself loads a bitmap file into graphics memory, which is then
 * printed. Open picks a file, shows it in a scrolling preview and puts its path in the file field.
 * Load passes that path, the centring and progress options and a line number of 1 to LoadImage. It
 * then copies the driver's first and last line numbers back into the spin boxes. Draw and DrawEx
 * print the range in those boxes; DrawEx also sends the print flags first. The device load reads
 * the file by the path text, so an edited path loads a file other than the one previewed.
 */
#include "bench/pages/device/fmuPrintImage2.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/forms/Guarded.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
// The driver view with only the graphics member group.
auto& Driver() { return driver::DriverWith<driver::TGraphicsMembers>(); }
} // namespace

TfmPrintImage2::TfmPrintImage2(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintImage2"));

    // Made in the order they are shown, which is the order Tab takes.
    edtFileName = NewEdit(this, "edtFileName", QString());
    chbCenterImage = NewCheckBox(this, "chbCenterImage", QStringLiteral("Центрировать"), true);
    chbShowProgress = NewCheckBox(this, "chbShowProgress", QStringLiteral("Прогресс"), false);
    // The line numbers accept any int and start at 1 and 200.
    seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", 1, INT_MIN, INT_MAX);
    seLastLineNumber = NewSpinEdit(this, "seLastLineNumber", 200, INT_MIN, INT_MAX);
    FFlags = new TPrintFlags(this, false, true);
    // A large picture scrolls in the preview rather than widen the page.
    auto* preview = new QScrollArea(this);
    preview->setObjectName(QStringLiteral("scrPreview"));
    preview->setAccessibleName(QStringLiteral("Просмотр изображения"));
    // A minimum size keeps the preview visible when the page is small.
    preview->setMinimumSize(100, 100);
    imgPreview = new QLabel(preview);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview->setWidget(imgPreview);
    preview->setWidgetResizable(true);
    btnOpen = NewButton(this, "btnOpen", QStringLiteral("Открыть"));
    btnLoad = NewButton(this, "btnLoad", QStringLiteral("Загрузить из файла"));
    btnDraw = NewButton(this, "btnDraw", QStringLiteral("Печать"));
    btnDrawEx = NewButton(this, "btnDrawEx", QStringLiteral("Расширенная печать"));

    // The file row spans the preview's column too, so that a whole path shows.
    auto* file = new QFormLayout;
    file->addRow(QStringLiteral("Файл:"), edtFileName);
    auto* inputs = new QFormLayout;
    inputs->setRowWrapPolicy(QFormLayout::WrapLongRows);
    inputs->addRow(chbCenterImage);
    inputs->addRow(chbShowProgress);
    inputs->addRow(QStringLiteral("Номер первой строки:"), seFirstLineNumber);
    inputs->addRow(QStringLiteral("Номер последней строки:"), seLastLineNumber);
    auto* buttons = NewButtonColumn({btnOpen, btnLoad, btnDraw, btnDrawEx});
    auto* grid = new QGridLayout(this);
    grid->addLayout(file, 0, 0, 1, 2);
    grid->addLayout(inputs, 1, 0);
    grid->addWidget(FFlags, 2, 0);
    // The preview spans the inputs' and flags' rows in the stretching middle column.
    grid->addWidget(preview, 1, 1, 2, 1);
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    ConnectGuarded(btnOpen, &TfmPrintImage2::btnOpenClick);
    ConnectButton(btnLoad, &TfmPrintImage2::btnLoadClick);
    ConnectButton(btnDraw, &TfmPrintImage2::btnDrawClick);
    ConnectButton(btnDrawEx, &TfmPrintImage2::btnDrawExClick);
}

void TfmPrintImage2::btnOpenClick()
{
    platform::TFileDialogParams params;
    params.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    params.InitialDir = QCoreApplication::applicationDirPath();
    // The dialog starts from whatever path the field holds.
    params.FileName = edtFileName->text();
    auto name = platform::Dialogs::Current().OpenFile(this, params);
    if (!name)
        return;
    // The picture is read only for the preview and is not kept; the device load reads the file
    // again by path.
    imgPreview->setPixmap(QPixmap::fromImage(ReadPicture(*name)));
    edtFileName->setText(*name);
}

void TfmPrintImage2::btnLoadClick()
{
    // LoadImage is always called with LineNumber set to 1.
    Driver().LineNumber = 1;
    Driver().ShowProgress = chbShowProgress->isChecked();
    Driver().CenterImage = chbCenterImage->isChecked();
    Driver().FileName = edtFileName->text();
    Driver().LoadImage();
    // The line numbers show what the driver holds, also after a failed load.
    seFirstLineNumber->setValue(Driver().FirstLineNumber);
    // The last line is read back from the driver in the same way as the first.
    seLastLineNumber->setValue(Driver().LastLineNumber);
}

void TfmPrintImage2::btnDrawClick()
{
    Driver().FirstLineNumber = seFirstLineNumber->value();
    Driver().LastLineNumber = seLastLineNumber->value();
    // Plain drawing sends only the line range, with no flags.
    Driver().Draw();
}

void TfmPrintImage2::btnDrawExClick()
{
    // Extended drawing sends the full flags before the line range.
    FFlags->SendFull();
    Driver().FirstLineNumber = seFirstLineNumber->value();
    Driver().LastLineNumber = seLastLineNumber->value();
    Driver().DrawEx();
}

} // namespace bench
