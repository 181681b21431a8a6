/*
 * Supplies what the printing pages share: one-line builders of combos, groups and memos, and a
 * group of print-target check boxes that copies its state into the driver's properties. It also
 * covers text and data file loading and saving behind RunGuarded, picture reading with a size
 * check, memo limits and line splitting, and an event-processing wait. Two short driver sequences
 * print a full-width black line and feed and cut the receipt.
 */
#include "bench/pages/device/PrintPageKit.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "common/FileUtils.h"
#include "common/forms/WhenShown.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/forms/Guarded.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/PictureFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers, driver::TGraphicsMembers>();
}
} // namespace

QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, int index)
{
    QComboBox* combo = NewList(parent, name, items);
    combo->setCurrentIndex(index);
    // Long items show in the open list; the closed box keeps the page narrow.
    combo->setMinimumContentsLength(12);
    SetNarrowComboPolicy(combo);
    return combo;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& caption)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name, bool readOnly)
{
    QPlainTextEdit* memo = NewReportMemo(parent, name);
    memo->setReadOnly(readOnly);
    memo->setMinimumWidth(120);
    return memo;
}

TPrintFlags::TPrintFlags(QWidget* parent, bool carry, bool slipCheck, int columns) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("gbPrintFlags"));
    chbUseReceiptRibbon = NewCheckBox(this, "chbUseReceiptRibbon", QStringLiteral("Чековая лента"), true);
    chbUseJournalRibbon = NewCheckBox(this, "chbUseJournalRibbon", QStringLiteral("Контрольная лента"), true);
    chbUseSlipDocument = NewCheckBox(this, "chbUseSlipDocument", QStringLiteral("ПД"), true);
    if (carry)
        chbCarryStrings = NewCheckBox(this, "chbCarryStrings", QStringLiteral("Переносить строки"), false);
    chbDelayedPrint = NewCheckBox(this, "chbDelayedPrint", QStringLiteral("Отложенная печать"), false);
    if (slipCheck)
        chkUseSlipCheck = NewCheckBox(this, "chkUseSlipCheck", QStringLiteral("Слип-чек"), false);
    auto* layout = new QGridLayout(this);
    int placed = 0;
    // Counts all boxes the group will hold: the four fixed ones plus each optional one.
    const int perColumn = (carry ? 1 : 0) + (slipCheck ? 1 : 0) + 4;
    // Rows per column, rounded up: six boxes in two columns give three rows, filled down the first
    // column before the second.
    const int rows = (perColumn + columns - 1) / columns;
    for (QCheckBox* check : {chbUseReceiptRibbon, chbUseJournalRibbon, chbUseSlipDocument, chbCarryStrings,
             chbDelayedPrint, chkUseSlipCheck}) {
        // Absent optional boxes are skipped without taking a cell, so the grid has no gaps.
        if (!check)
            continue;
        layout->addWidget(check, placed % rows, placed / rows);
        ++placed;
    }
}

void TPrintFlags::SendBasic() const
{
    auto& d = Driver();
    d.UseReceiptRibbon = chbUseReceiptRibbon->isChecked();
    d.UseJournalRibbon = chbUseJournalRibbon->isChecked();
    d.UseSlipDocument = chbUseSlipDocument->isChecked();
    // CarryStrings is sent only when the page built its box; otherwise it is left untouched here.
    if (chbCarryStrings)
        d.CarryStrings = chbCarryStrings->isChecked();
    d.DelayedPrint = chbDelayedPrint->isChecked();
}

void TPrintFlags::SendFull() const
{
    SendBasic();
    if (chkUseSlipCheck)
        Driver().UseSlipCheck = chkUseSlipCheck->isChecked();
}

void LoadMemoFromFile(QWidget* parent, QPlainTextEdit* memo)
{
    RunGuarded(parent, [parent, memo] {
        platform::TFileDialogParams params;
        params.Filter = GetRes(TextFilesFilter);
        params.DefaultExt = QStringLiteral("txt");
        if (auto name = platform::Dialogs::Current().OpenFile(parent, params))
            memo->setPlainText(ReadTextFile(*name, MaxTextFileBytes));
    });
}

void SaveMemoToFile(QWidget* parent, QPlainTextEdit* memo)
{
    RunGuarded(parent, [parent, memo] {
        platform::TFileDialogParams params;
        params.Filter = GetRes(TextFilesFilter);
        params.DefaultExt = QStringLiteral("txt");
        params.OverwritePrompt = true;
        auto name = platform::Dialogs::Current().SaveFile(parent, params);
        if (!name)
            return;
        QFile file(*name);
        // The memo goes out as UTF-8. A failed open or write throws inside the guarded lambda, so
        // RunGuarded receives the error with the file name.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(memo->toPlainText().toUtf8()) < 0)
            throw std::runtime_error(
                GetRes("Не удается создать файл \"%1\": %2").arg(*name, file.errorString()).toStdString());
    });
}

void OpenDataFile(QWidget* parent, QByteArray& data, QLineEdit* status, qint64 maxBytes)
{
    RunGuarded(parent, [parent, &data, status, maxBytes] {
        platform::TFileDialogParams params;
        params.InitialDir = QCoreApplication::applicationDirPath();
        auto name = platform::Dialogs::Current().OpenFile(parent, params);
        if (!name)
            return;
        // data is assigned only once ReadFileData returns, so a throwing read leaves it and the
        // status text as they were.
        data = ReadFileData(*name, maxBytes);
        status->setText(
            GetRes("Файл открыт, длина %d байт").replace(QStringLiteral("%d"), QString::number(data.size())));
    });
}

QImage ReadPicture(const QString& fileName)
{
    // The size is checked before decoding, so an oversized file is refused without being read as a
    // picture.
    CheckFileSize(fileName, MaxPictureFileBytes);
    const QImage picture = platform::ReadWholePicture(fileName);
    if (picture.isNull())
        throw std::runtime_error(
            GetRes("Файл \"%1\" не является изображением или повреждён").arg(fileName).toStdString());
    return picture;
}

void LimitMemo(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        // Trimming calls setPlainText, which fires textChanged again; the second pass finds the
        // text within the limit and stops.
        if (text.size() > maxLength)
            memo->setPlainText(text.left(maxLength));
    });
}

QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one trailing empty line is dropped: "a\nb\n" gives two lines, and "a\n\n" gives "a" and
    // an empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void Wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Events run during the wait, so other handlers may execute before it returns; even Wait(0)
    // loops until at least 1 ms has passed.
    while (timer.elapsed() <= milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString LineDataText(const QByteArray& bytes) { return DecodeCP1251(bytes); }

void PrintMaxWidthLine()
{
    auto& d = Driver();
    d.FontType = 1;
    // PrintWidth is read only after the font-1 metrics request has been checked.
    driver::TDriverHelpers::Check(d.GetFontMetrics());
    d.LineNumber = 10;
    // One 0xFF byte per eight dots: a PrintWidth of 576 gives 72 bytes.
    d.LineData = LineDataText(QByteArray(d.PrintWidth / 8, char(0xFF)));
    driver::TDriverHelpers::Check(d.PrintLine());
}

void FeedAndCut()
{
    auto& d = Driver();
    d.UseJournalRibbon = false;
    d.UseReceiptRibbon = true;
    d.UseSlipDocument = false;
    // Only the receipt ribbon is selected before the feed of 10 lines and the cut.
    d.StringQuantity = 10;
    driver::TDriverHelpers::Check(d.FeedDocument());
    d.CutType = true;
    driver::TDriverHelpers::Check(d.CutCheck());
}

} // namespace bench
