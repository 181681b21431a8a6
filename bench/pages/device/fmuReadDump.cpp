/*
 * Reads a memory dump of a chosen device area from the driver, either one block per click or all
 * blocks in a background run. DampRequest, made with the chosen DeviceCode, gives the block count.
 * Each GetData call then gives a block in DataBlock, which EncodeCP1251 turns into bytes and which
 * is shown as hex lines of 16 bytes. For a full download, btnStartClick makes the request, resets
 * the shared fields and hands ThreadProc to the worker; the worker appends blocks to FDump while a
 * 500 ms timer shows FBlockNumber, and OnCompleted turns the buttons back on and reports a failed
 * block. The collected dump can then be viewed or saved.
 */
#include "bench/pages/device/fmuReadDump.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "bench/pages/device/DumpFile.h"
#include "bench/pages/device/fmuDump.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers, driver::TServiceMembers>();
}

// Width of each hex line: a 40-byte block gives lines of 16, 16 and 8 bytes.
const int BytesPerLine = 16;

struct TDeviceItem {
    int code;
    const char* text;
};

// Codes and captions of the selectable device areas. The code is stored in each combo item's data,
// so the order of the list does not matter to the driver.
const TDeviceItem DeviceItems[] = {
    {0, "00h Стационарная проверка ФП"},
    {1, "01h Накопитель ФП1"},
    {2, "02h Накопитель ФП2"},
    {3, "03h Часы"},
    {4, "04h Энергонезависимая память"},
    {5, "05h Процессор ФП / Память программ ФП"},
    {6, "06h Память программ"},
    {7, "07h Оперативная память"},
    {8, "08h Образ файловой системы"},
    {9, "09h Образ uLinux"},
    {10, "0Ah Исполняемый файл ПО"},
    {134, "86h Память программ КЯ"},
};

} // namespace

// Splits a block into lines of BytesPerLine bytes; the last line is shorter when the size is not a
// multiple of 16, and an empty block gives no lines.
QStringList DumpBlockLines(const QByteArray& block)
{
    QStringList lines;
    for (int offset = 0; offset < block.size(); offset += BytesPerLine)
        lines.append(StrToHex(block.mid(offset, BytesPerLine), true));
    return lines;
}

TfmReadDump::TfmReadDump(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmReadDump"));

    cbDeviceCode = new QComboBox(this);
    cbDeviceCode->setObjectName(QStringLiteral("cbDeviceCode"));
    auto* deviceRow = new QFormLayout;
    deviceRow->addRow(QStringLiteral("Устройство:"), cbDeviceCode);

    auto* gbBlocks = new QGroupBox(QStringLiteral("Поблочный доступ"), this);
    gbBlocks->setObjectName(QStringLiteral("gbBlocks"));
    auto* btnDampRequest = NewButton(gbBlocks, "btnDampRequest", QStringLiteral("Запрос дампа"));
    edtBlockCount = NewOutput(gbBlocks, "edtBlockCount");
    auto* btnGetData = NewButton(gbBlocks, "btnGetData", QStringLiteral("Получить данные"));
    edtBlockNumber = NewOutput(gbBlocks, "edtBlockNumber");
    auto* btnInterruptDataStream
        = NewButton(gbBlocks, "btnInterruptDataStream", QStringLiteral("Прервать выдачу данных"));
    // A block's lines of 16 bytes each are shown whole, one under the other: the memo takes the
    // group's width below the buttons and does not wrap them.
    Memo = NewReportMemo(gbBlocks, "Memo");
    auto* lblMemo = new QLabel(QStringLiteral("Блок данных:"), gbBlocks);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    auto* blocks = new QGridLayout(gbBlocks);
    auto* blockForm = new QFormLayout;
    blockForm->addRow(QStringLiteral("Количество блоков данных:"), edtBlockCount);
    blockForm->addRow(QStringLiteral("Номер блока данных:"), edtBlockNumber);
    auto* blockButtons = new QVBoxLayout;
    for (QPushButton* button : {btnDampRequest, btnGetData, btnInterruptDataStream})
        blockButtons->addWidget(button);
    blocks->addLayout(blockForm, 0, 0, Qt::AlignTop);
    blocks->addLayout(blockButtons, 0, 1);
    blocks->addWidget(lblMemo, 1, 0, 1, 2);
    blocks->addWidget(Memo, 2, 0, 1, 2);
    blocks->setRowStretch(2, 1);

    auto* gbAll = new QGroupBox(QStringLiteral("Загрузка всех блоков"), this);
    gbAll->setObjectName(QStringLiteral("gbAll"));
    auto* btnStart = NewButton(gbAll, "btnStart", QStringLiteral("Закачать данные"));
    btnStop = NewButton(gbAll, "btnStop", QStringLiteral("Прервать"));
    // Stop stays off until a download starts, and EnableButtons keeps it off whenever the page's
    // buttons come back on.
    btnStop->setEnabled(false);
    auto* btnViewData = NewButton(gbAll, "btnViewData", QStringLiteral("Посмотреть..."));
    auto* btnSaveDump = NewButton(gbAll, "btnSaveDump", QStringLiteral("Сохранить"));
    ProgressBar = new QProgressBar(gbAll);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The progress bar and count label show only during a download: btnStartClick shows them and
    // OnCompleted hides them.
    ProgressBar->hide();
    lblCount = new QLabel(QStringLiteral("Получено блоков:"), gbAll);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->hide();
    auto* all = new QGridLayout(gbAll);
    all->addWidget(btnStart, 0, 0);
    all->addWidget(btnStop, 0, 1);
    all->addWidget(btnViewData, 0, 2);
    all->addWidget(btnSaveDump, 0, 3);
    all->addWidget(lblCount, 1, 0);
    all->addWidget(ProgressBar, 1, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(deviceRow);
    layout->addWidget(gbBlocks, 1);
    layout->addWidget(gbAll);

    Timer = new QTimer(this);
    // The worker only writes FBlockNumber; this timer reads it every 500 ms on the UI thread to
    // move the bar.
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &TfmReadDump::UpdateProgress);

    ConnectButton(btnDampRequest, &TfmReadDump::btnDampRequestClick);
    ConnectButton(btnGetData, &TfmReadDump::btnGetDataClick);
    ConnectButton(btnInterruptDataStream, &TfmReadDump::btnInterruptDataStreamClick);
    // The page's buttons are off while the download runs: EnableButtons in btnStartClick.
    FWorker = std::make_unique<TPageWorker>(this, btnStop, QList<QWidget*>{});
    ConnectGuarded(btnStart, &TfmReadDump::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfmReadDump::btnStopClick);
    ConnectGuarded(btnViewData, &TfmReadDump::btnViewDataClick);
    ConnectGuarded(btnSaveDump, &TfmReadDump::btnSaveDumpClick);
}

void TfmReadDump::Initialize()
{
    // Cleared first, so a second Initialize does not list the areas twice.
    cbDeviceCode->clear();
    for (const TDeviceItem& item : DeviceItems)
        cbDeviceCode->addItem(GetRes(item.text), item.code);
    cbDeviceCode->setCurrentIndex(0);
}

void TfmReadDump::EnableButtons(bool value)
{
    // After the base class enables every button, Stop is switched back off, since it serves only a
    // running download.
    TPage::EnableButtons(value);
    if (value)
        btnStop->setEnabled(false);
}

void TfmReadDump::btnDampRequestClick()
{
    Driver().DeviceCode = cbDeviceCode->currentData().toInt();
    // A zero result shows the block count, and any other result clears the field, so an old count
    // is never left beside a failed request.
    if (Driver().DampRequest() == 0)
        edtBlockCount->setText(QString::number(static_cast<int>(Driver().DataBlockNumber)));
    else
        edtBlockCount->clear();
}

void TfmReadDump::btnGetDataClick()
{
    // Cleared first, so a failed call leaves the memo empty instead of showing the previous block.
    Memo->clear();
    if (Driver().GetData() != 0) {
        edtBlockNumber->clear();
        return;
    }
    edtBlockNumber->setText(QString::number(static_cast<int>(Driver().DataBlockNumber)));
    for (const QString& line : DumpBlockLines(EncodeCP1251(Driver().DataBlock)))
        Memo->appendPlainText(line);
}

void TfmReadDump::btnInterruptDataStreamClick() { Driver().InterruptDataStream(); }

// The request runs as an operation; the download itself runs in the worker, which takes the
// driver for one block at a time, and the page's buttons stay off until it is completed.
void TfmReadDump::btnStartClick()
{
    bool started = false;
    // started becomes true only when every earlier step in the operation got through; otherwise no
    // download begins.
    RunOperation([this, &started] {
        Driver().DeviceCode = cbDeviceCode->currentData().toInt();
        Check(Driver().DampRequest());
        FCount = Driver().DataBlockNumber;
        started = true;
    });
    if (!started)
        return;
    // The shared fields are reset before the worker starts, so a second download neither appends
    // to the first nor reports its result.
    FDump.clear();
    FResultCode = 0;
    FResultCodeDescription.clear();
    FBlockNumber = 0;
    // Example: a count of 120 sets the bar's range to 0 to 120, and the timer then moves it with
    // each block received.
    ProgressBar->setMaximum(FCount);
    ProgressBar->setValue(0);
    ProgressBar->show();
    lblCount->show();
    // The buttons go off before the worker starts and come back only in OnCompleted.
    EnableButtons(false);
    FWorker->Start([this] { ThreadProc(); }, [this] { OnCompleted(); });
    Timer->start();
}

void TfmReadDump::ThreadProc()
{
    // Blocks are numbered from 1, so FBlockNumber equals the number of blocks received: stopping
    // after block 37 of 120 leaves it at 37.
    for (int block = 1; block <= FCount && !FWorker->Stopped(); ++block) {
        driver::TDriverOperation operation;
        FResultCode = Driver().GetData();
        // A failed block ends the run; its code and description are kept for OnCompleted, and the
        // blocks already appended stay in FDump.
        if (FResultCode != 0) {
            FResultCodeDescription = Driver().ResultCodeDescription;
            break;
        }
        FDump.append(EncodeCP1251(Driver().DataBlock));
        // Updated only after the block is stored, so the count shown never runs ahead of FDump.
        FBlockNumber = block;
    }
    // The stream is closed after a failed block too, so the device is not left sending.
    driver::TDriverOperation operation;
    Driver().InterruptDataStream();
}

void TfmReadDump::UpdateProgress()
{
    // Runs on the UI thread from the timer; load() reads the worker's latest count.
    ProgressBar->setValue(FBlockNumber);
    lblCount->setText(QString::asprintf(GetRes("Получено блоков: %d").toUtf8().constData(), FBlockNumber.load()));
}

void TfmReadDump::OnCompleted()
{
    Timer->stop();
    EnableButtons(true);
    ProgressBar->hide();
    lblCount->hide();
    // Only a failed block is reported; a run the user stopped ends silently with whatever was
    // received.
    if (FResultCode != 0) {
        // Example: code 5 after 37 of 120 blocks gives the error line followed by "Dump
        // incomplete: received 37 of 120 blocks."
        const QString text = QString::asprintf(GetRes("Ошибка %d: %s").toUtf8().constData(), FResultCode,
                                 FResultCodeDescription.toUtf8().constData())
            + QStringLiteral("\n\r")
            + QString::asprintf(
                GetRes("Дамп неполный: получено блоков %d из %d.").toUtf8().constData(), FBlockNumber.load(), FCount);
        platform::MessageBox(this, text, platform::ApplicationTitle(), QMessageBox::Warning);
    }
}

void TfmReadDump::btnStopClick()
{
    // Only disables Stop and hides the bar; lblCount stays visible until OnCompleted hides it.
    btnStop->setEnabled(false);
    ProgressBar->hide();
}

void TfmReadDump::btnViewDataClick()
{
    TDeviceRec device;
    // The code and description come from the driver, so they name the area of the last request,
    // not the combo's current choice.
    device.Code = Driver().DeviceCode;
    device.Description = Driver().DeviceCodeDescription;
    ShowDumpDlg(this, FDump, device);
}

void TfmReadDump::btnSaveDumpClick()
{
    // The incomplete-dump warning appears only after a successful save, and only when Complete()
    // is false.
    if (SaveDumpFile(this, FDump) && !Complete())
        platform::MessageBox(this,
            QString::asprintf(
                GetRes("Сохранен неполный дамп: блоков %d из %d.").toUtf8().constData(), FBlockNumber.load(), FCount),
            platform::ApplicationTitle(), QMessageBox::Warning);
}

} // namespace bench
