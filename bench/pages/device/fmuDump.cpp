/*
 * Builds a modal dialog that shows a byte image as a hex grid, can save it to a file, and can
 * compare it with a file the user picks. DumpGridRows turns the image into rows of text.
 * UpdatePage puts those rows into a read-only table whose first column is the offset, followed by
 * one column per byte. ShowDumpDlg builds the dialog, translates it and runs it modally.
 */
#include "bench/pages/device/fmuDump.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/DumpFile.h"
#include "common/FileUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/forms/Guarded.h"
#include "platform/widgets/Dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bench {

namespace {

const int BytesPerRow = 16;

} // namespace

QVector<QStringList> DumpGridRows(const QByteArray& image)
{
    QVector<QStringList> rows;
    // A ceiling division with a floor of one row: 40 bytes give 3 rows of 16, 16 and 8 bytes, and
    // an empty image gives one row holding only the offset.
    const int count = std::max<int>(1, (image.size() + BytesPerRow - 1) / BytesPerRow);
    for (int r = 0; r < count; ++r) {
        // The offset of the row's first byte: row 2 starts at 32, written with six hex digits.
        QStringList row{IntToHex(r * BytesPerRow, 6)};
        for (int i = r * BytesPerRow; i < std::min<int>(image.size(), (r + 1) * BytesPerRow); ++i)
            row.append(IntToHex(static_cast<quint8>(image.at(i)), 2));
        rows.append(row);
    }
    return rows;
}

TfmDump::TfmDump(QWidget* owner, const QByteArray& image, const TDeviceRec& device)
    : TBaseForm(owner),
      FImage(image),
      FDevice(device)
{
    setObjectName(QStringLiteral("fmDump"));
    setWindowTitle(QStringLiteral("Дамп"));

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The dialog's one grid, named after the dialog.
    Grid->setAccessibleName(QStringLiteral("Дамп"));
    Grid->setColumnCount(1 + BytesPerRow);
    // The offset column gets an empty header; the byte columns get 00 to 0F.
    QStringList header{QString()};
    for (int c = 0; c < BytesPerRow; ++c)
        header.append(IntToHex(c, 2));
    Grid->setHorizontalHeaderLabels(header);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(18);
    Grid->horizontalHeader()->setDefaultSectionSize(28);
    Grid->setColumnWidth(0, 60);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* btnSave = NewButton(this, "btnSave", QStringLiteral("Сохранить"));
    auto* btnCompare = NewButton(this, "btnCompare", QStringLiteral("Сравнить с эталоном"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCompare);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSaveClick(); }); });
    connect(btnCompare, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnCompareClick(); }); });
    UpdatePage();
}

void TfmDump::UpdatePage()
{
    const QVector<QStringList> rows = DumpGridRows(FImage);
    Grid->setRowCount(rows.size());
    // A short last row sets no items past its final byte, so those cells stay empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

void TfmDump::btnSaveClick() { SaveDumpFile(this, FImage); }

void TfmDump::btnCompareClick()
{
    platform::TFileDialogParams params;
    params.Title = GetRes("Выбрать эталонный файл");
    const auto name = platform::Dialogs::Current().OpenFile(this, params);
    if (!name)
        return;
    const QByteArray reference = ReadFileData(*name, MaxDumpFileBytes);
    // QByteArray equality compares length and every byte, so a reference of a different size never
    // matches.
    platform::ShowMessage(
        reference == FImage ? GetRes("Прошивка совпадает с эталонной.") : GetRes("Прошивка не совпадает с эталонной."));
}

void ShowDumpDlg(QWidget* owner, const QByteArray& image, const TDeviceRec& device)
{
    // The dialog lives on the stack for the duration of exec, so the image it holds is dropped
    // when the dialog closes.
    TfmDump dialog(owner, image, device);
    dialog.TranslateForm();
    dialog.exec();
}

} // namespace bench
