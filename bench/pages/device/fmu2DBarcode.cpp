/*
 * A page that prints two-dimensional barcodes in two ways. A file's bytes are loaded into the
 * device in 64-byte hex blocks and printed from a start block and length, or a typed string is
 * sent in one call. The type combo keeps each kind's device code as item data and relabels the
 * five numeric parameters, whose meaning depends on the kind. Both print paths copy the inputs
 * into the shared driver through SetBarcodeParams and may feed and cut the paper afterwards.
 */
#include "bench/pages/device/fmu2DBarcode.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers, driver::TGraphicsMembers>(); }

// A barcode kind as the combo shows it, and the code sent to the device.
struct TBarcodeKind {
    const char* Name;
    int Code;
};

// The order here is the combo order and matches the rows of FParameters. The code, not the
// position, goes to the driver, so ЕГАИС at position 4 sends 131.
const TBarcodeKind BarcodeKinds[] = {
    {"PDF 417", 0},
    {"DATAMATRIX", 1},
    {"AZTEC", 2},
    {"QR Code", 3},
    {"ЕГАИС", 131},
};

const int BlockSize = 64;

} // namespace

// Example: 150 bytes give three hex strings of 64, 64 and 22 bytes; empty data gives no blocks.
QStringList BarcodeDataBlocks(const QByteArray& data)
{
    QStringList blocks;
    for (qsizetype start = 0; start < data.size(); start += BlockSize)
        blocks.append(StrToHex(data.mid(start, BlockSize), true));
    return blocks;
}

Tfm2DBarcode::Tfm2DBarcode(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fm2DBarcode"));

    const QStringList qrCaptions
        = {QStringLiteral("Версия, 0=авто:"), QStringLiteral("Маска, 0=авто:"), QStringLiteral("Размер точки, 3-8:"),
            QStringLiteral("Не используется"), QStringLiteral("Ур. коррекц. ошибок, 0-3:")};
    // One row of five captions per combo position, in BarcodeKinds order. QR Code and ЕГАИС share
    // the QR captions.
    FParameters = {
        {QStringLiteral("Количество столбцов:"), QStringLiteral("Количество рядов:"), QStringLiteral("Ширина:"),
            QStringLiteral("Высота:"), QStringLiteral("Ур. коррекц. ошибок:")},
        {QStringLiteral("Схема кодирования:"), QStringLiteral("Поворот:"), QStringLiteral("Размер точки:"),
            QStringLiteral("Размер символа:"), QStringLiteral("Не используется")},
        {QStringLiteral("Схема кодирования:"), QStringLiteral("Не используется"), QStringLiteral("Размер точки:"),
            QStringLiteral("Размер символа:"), QStringLiteral("Ур. коррекц. ошибок:")},
        qrCaptions,
        qrCaptions,
    };

    auto* gbParams = NewGroup(this, "gbParams", QStringLiteral("Параметры"));
    cbBarcodeType = NewCombo(gbParams, "cbBarcodeType", {});
    for (const TBarcodeKind& kind : BarcodeKinds)
        cbBarcodeType->addItem(QString::fromUtf8(kind.Name), kind.Code);
    cbBarcodeType->setCurrentIndex(0);
    seBarcodeDataLength = NewSpinEdit(gbParams, "seBarcodeDataLength", 0, 0, 65535);
    seStartBlockNumber = NewSpinEdit(gbParams, "seStartBlockNumber", 0, 0, 255);
    // Starting values for parameters 1 to 5, each limited to 0..255.
    const int defaults[5] = {0, 0, 6, 0, 2};
    for (int i = 0; i < 5; ++i) {
        seBarcodeParameters[i] = NewSpinEdit(
            gbParams, QStringLiteral("seBarcodeParameter%1").arg(i + 1).toLatin1().constData(), defaults[i], 0, 255);
        lblParameters[i] = new QLabel(gbParams);
    }
    cbBarcodeAlignment = NewCombo(gbParams, "cbBarcodeAlignment",
        {QStringLiteral("по центру"), QStringLiteral("влево"), QStringLiteral("вправо")});
    chkDelayedPrint = NewCheckBox(gbParams, "chkDelayedPrint", QStringLiteral("Отложенная печать"), false);
    chbCutPaper = NewCheckBox(gbParams, "chbCutPaper", QStringLiteral("Выполнять отрезку"), false);
    auto* params = new QFormLayout(gbParams);
    params->setRowWrapPolicy(QFormLayout::WrapLongRows);
    params->addRow(QStringLiteral("Тип штрихкода:"), cbBarcodeType);
    params->addRow(QStringLiteral("Длина данных:"), seBarcodeDataLength);
    params->addRow(QStringLiteral("Начальный блок:"), seStartBlockNumber);
    for (int i = 0; i < 5; ++i) {
        // The buddy ties each label to its spin box, so the label's shortcut moves focus there.
        lblParameters[i]->setBuddy(seBarcodeParameters[i]);
        params->addRow(lblParameters[i], seBarcodeParameters[i]);
    }
    params->addRow(QStringLiteral("Выравнивание:"), cbBarcodeAlignment);
    params->addRow(chkDelayedPrint);
    params->addRow(chbCutPaper);

    auto* gbString = NewGroup(this, "gbString", QStringLiteral("Печать штрихкода из строки"));
    edtBarcode = NewEdit(gbString, "edtBarcode", QString());
    btnLoadAndPrint = NewButton(gbString, "btnLoadAndPrint", QStringLiteral("Распечатать ШК"));
    auto* string = new QFormLayout(gbString);
    string->addRow(QStringLiteral("Штрихкод:"), edtBarcode);
    string->addRow(btnLoadAndPrint);

    auto* gbFile = NewGroup(this, "gbFile", QStringLiteral("Печать штрихкода из файла"));
    btnOpenFile = NewButton(gbFile, "btnOpenFile", QStringLiteral("Открыть файл"));
    edtFileStatus = NewOutput(gbFile, "edtFileStatus");
    edtFileStatus->setText(GetRes("Файл не открыт"));
    btnLoadBlockData = NewButton(gbFile, "btnLoadBlockData", QStringLiteral("Загрузить данные"));
    btnPrint2DBarcode = NewButton(gbFile, "btnPrint2DBarcode", QStringLiteral("Распечатать ШК"));
    auto* file = new QVBoxLayout(gbFile);
    for (QWidget* widget :
        std::initializer_list<QWidget*>{btnOpenFile, edtFileStatus, btnLoadBlockData, btnPrint2DBarcode})
        file->addWidget(widget);

    auto* grid = new QGridLayout(this);
    grid->addWidget(gbParams, 0, 0, 2, 1);
    grid->addWidget(gbString, 0, 1);
    grid->addWidget(gbFile, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // Changing the kind relabels the parameters at once.
    connect(cbBarcodeType, &QComboBox::currentIndexChanged, this, &Tfm2DBarcode::UpdateParameterCaptions);
    ConnectGuarded(btnOpenFile, &Tfm2DBarcode::btnOpenFileClick);
    ConnectButton(btnLoadBlockData, &Tfm2DBarcode::btnLoadBlockDataClick);
    ConnectButton(btnPrint2DBarcode, &Tfm2DBarcode::btnPrint2DBarcodeClick);
    ConnectButton(btnLoadAndPrint, &Tfm2DBarcode::btnLoadAndPrintClick);
    UpdateParameterCaptions();
}

void Tfm2DBarcode::FormShow() { UpdateParameterCaptions(); }

void Tfm2DBarcode::UpdateParameterCaptions()
{
    // currentIndex is -1 when nothing is selected, and that case uses the first row of captions.
    const int position = std::max(0, cbBarcodeType->currentIndex());
    for (int i = 0; i < 5; ++i)
        lblParameters[i]->setText(GetRes(FParameters[position][i]));
}

int Tfm2DBarcode::BarcodeTypeCode() const { return cbBarcodeType->currentData().toInt(); }

// FData keeps the opened bytes for the load step, and edtFileStatus shows the file's state.
void Tfm2DBarcode::btnOpenFileClick() { OpenDataFile(this, FData, edtFileStatus, MaxDataBytes); }

void Tfm2DBarcode::btnLoadBlockDataClick()
{
    const QStringList blocks = BarcodeDataBlocks(FData);
    // Blocks are numbered from 0 in data order, and each goes to the device in its own checked
    // LoadBlockData call.
    for (int k = 0; k < blocks.size(); ++k) {
        Driver().BlockType = 0;
        Driver().BlockNumber = k;
        Driver().BlockDataHex = blocks[k];
        Check(Driver().LoadBlockData());
    }
    // The print inputs are then aimed at the loaded data: start block 0 and the byte count as
    // length, which the spin box caps at 65535.
    seStartBlockNumber->setValue(0);
    seBarcodeDataLength->setValue(static_cast<int>(FData.size()));
}

// Used by both print buttons. The data length is set only by the block print, and the cut box is
// read later by CutPaper.
void Tfm2DBarcode::SetBarcodeParams()
{
    Driver().BarcodeType = BarcodeTypeCode();
    Driver().BarcodeStartBlockNumber = seStartBlockNumber->value();
    Driver().BarcodeParameter1 = seBarcodeParameters[0]->value();
    Driver().BarcodeParameter2 = seBarcodeParameters[1]->value();
    Driver().BarcodeParameter3 = seBarcodeParameters[2]->value();
    Driver().BarcodeParameter4 = seBarcodeParameters[3]->value();
    Driver().BarcodeParameter5 = seBarcodeParameters[4]->value();
    Driver().BarcodeAlignment = cbBarcodeAlignment->currentIndex();
    Driver().DelayedPrint = chkDelayedPrint->isChecked();
}

void Tfm2DBarcode::btnPrint2DBarcodeClick()
{
    Driver().BarcodeType = BarcodeTypeCode();
    // Prints from blocks already in the device, so the load step must have run for the current
    // file.
    Driver().BarcodeDataLength = seBarcodeDataLength->value();
    SetBarcodeParams();
    Check(Driver().Print2DBarcode());
    CutPaper();
}

void Tfm2DBarcode::btnLoadAndPrintClick()
{
    // No blocks are loaded for this path; the text travels in BarCode.
    Driver().BarCode = edtBarcode->text();
    SetBarcodeParams();
    // The paper is cut even after a failed print.
    Driver().LoadAndPrint2DBarcode();
    CutPaper();
}

void Tfm2DBarcode::CutPaper()
{
    if (chbCutPaper->isChecked())
        FeedAndCut();
}

} // namespace bench
