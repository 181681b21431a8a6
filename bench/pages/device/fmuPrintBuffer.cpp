/*
 * Reads the device's print buffer into a memo: the line count, one chosen line, or every line with
 * a stop check. It can also clear the buffer on the device. The format combo feeds
 * PrintBufferFormat, and the spin feeds LineNumber for a single-line read. Every read clears the
 * memo first, so the memo only ever shows the last result.
 */
#include "bench/pages/device/fmuPrintBuffer.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers, driver::TGraphicsMembers>(); }
} // namespace

TfmPrintBuffer::TfmPrintBuffer(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintBuffer"));

    // Line numbers start at 0, which matches the full read that walks from 0 to count - 1.
    seLineNumber = NewSpinEdit(this, "seLineNumber", 0, 0, 65535);
    // Index 2 is selected by default; the index is sent as PrintBufferFormat.
    cbPrintBufferFormat = NewCombo(this, "cbPrintBufferFormat",
        {QStringLiteral("Без изменений"), QStringLiteral("Только текст"), QStringLiteral("Все символы")}, 2);
    Memo = NewMemo(this, "Memo", true);
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Буфер"));
    btnReadPrintBufferLineNumber
        = NewButton(this, "btnReadPrintBufferLineNumber", QStringLiteral("Получить количество строк"));
    btnReadPrintBufferLine = NewButton(this, "btnReadPrintBufferLine", QStringLiteral("Получить строку по номеру"));
    btnReadPrintBuffer = NewButton(this, "btnReadPrintBuffer", QStringLiteral("Получить весь буфер"));
    btnClearPrintBuffer = NewButton(this, "btnClearPrintBuffer", QStringLiteral("Очистить буфер печати"));
    btnClear = NewButton(this, "btnClear", QStringLiteral("Очистить"));
    btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Номер строки:"), seLineNumber);
    inputs->addRow(QStringLiteral("Формат строки:"), cbPrintBufferFormat);
    auto* buttons = NewButtonColumn({btnReadPrintBufferLineNumber, btnReadPrintBufferLine, btnReadPrintBuffer,
        btnClearPrintBuffer, btnClear, btnStop});
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addWidget(Memo, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnReadPrintBufferLineNumber, &TfmPrintBuffer::btnReadPrintBufferLineNumberClick);
    ConnectButton(btnReadPrintBufferLine, &TfmPrintBuffer::btnReadPrintBufferLineClick);
    ConnectButton(btnReadPrintBuffer, &TfmPrintBuffer::btnReadPrintBufferClick);
    ConnectButton(btnClearPrintBuffer, &TfmPrintBuffer::btnClearPrintBufferClick);
    ConnectStopButton(btnStop);
    // This button empties only the memo; the device buffer is cleared by btnClearPrintBuffer.
    connect(btnClear, &QPushButton::clicked, Memo, &QPlainTextEdit::clear);
}

// One read returns two counts: PrintBufferLineNumber and, in LineNumber, the count the label calls
// printed lines. It overwrites LineNumber on the driver.
void TfmPrintBuffer::btnReadPrintBufferLineNumberClick()
{
    Memo->clear();
    Check(Driver().ReadPrintBufferLineNumber());
    Memo->appendPlainText(
        QStringLiteral("%1 : %2").arg(GetRes("Количество строк в буфере печати")).arg(Driver().PrintBufferLineNumber));
    Memo->appendPlainText(
        QStringLiteral("%1 : %2").arg(GetRes("Количество напечатаных строк")).arg(Driver().LineNumber));
}

void TfmPrintBuffer::btnReadPrintBufferLineClick()
{
    Memo->clear();
    // Set from the spin on every click, because a count read replaces LineNumber on the driver.
    Driver().LineNumber = seLineNumber->value();
    Driver().PrintBufferFormat = cbPrintBufferFormat->currentIndex();
    Check(Driver().ReadPrintBufferLine());
    Memo->appendPlainText(Driver().StringForPrinting);
}

void TfmPrintBuffer::btnReadPrintBufferClick()
{
    Memo->clear();
    Driver().PrintBufferFormat = cbPrintBufferFormat->currentIndex();
    Check(Driver().ReadPrintBufferLineNumber());
    // The count is read once before the loop; a count of 0 shows nothing.
    const int count = Driver().PrintBufferLineNumber;
    // Stopped() is tested before each line, so a stop keeps the lines already shown. Each line is
    // prefixed with its number padded to three digits, for example "002: …".
    for (int i = 0; i < count && !Stopped(); ++i) {
        Driver().LineNumber = i;
        Check(Driver().ReadPrintBufferLine());
        Memo->appendPlainText(QStringLiteral("%1: %2").arg(i, 3, 10, QLatin1Char('0')).arg(Driver().StringForPrinting));
    }
}

void TfmPrintBuffer::btnClearPrintBufferClick() { Check(Driver().ClearPrintBuffer()); }

} // namespace bench
