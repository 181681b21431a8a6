/*
 * Lets the user load a data file and print it as a PDF417 code with parameters chosen in the
 * page's own controls. The constructor builds a parameter group and a button column and wires the
 * three buttons. Opening a file fills FData and the status field. Printing copies FData as hex and
 * each control's value onto driver properties, calls LoadAndPrint2DBarcode, and then feeds and
 * cuts if the check box asks for it. Until a file is opened, FData is empty and that empty block
 * is what gets sent.
 */
#include "bench/pages/device/fmuPDF417.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"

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
// Each call returns the driver view with the graphics members; the print handler writes every
// property through it before the single print call.
auto& Driver() { return driver::DriverWith<driver::TGraphicsMembers>(); }

// Returns the decimal strings from `from` to `to`, both ends included; Numbers(2, 8) gives seven
// items, "2" to "8", and `from` greater than `to` gives an empty list.
QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items.append(QString::number(n));
    return items;
}

} // namespace

TfmPDF417::TfmPDF417(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPDF417"));

    auto* gbPDF417 = NewGroup(this, "gbPDF417", QStringLiteral("PDF417"));
    cbColumnCount = NewCombo(gbPDF417, "cbColumnCount", QStringList{QStringLiteral("0, autoselect")} + Numbers(1, 30));
    seRowCount = NewSpinEdit(gbPDF417, "seRowCount", 0, 0, 255);
    cbModuleWidth = NewCombo(gbPDF417, "cbModuleWidth", Numbers(2, 8), 1);
    cbSymbolHeight = NewCombo(gbPDF417, "cbSymbolHeight", Numbers(2, 8), 1);
    seErrorCorrectionLevel = NewSpinEdit(gbPDF417, "seErrorCorrectionLevel", 0, 0, 255);
    cbBarcodeAlignment = NewCombo(gbPDF417, "cbBarcodeAlignment",
        {QStringLiteral("по центру"), QStringLiteral("влево"), QStringLiteral("вправо")});
    // Checked by default, so a print is followed by a feed and cut unless the user clears it.
    chbCutPaper = NewCheckBox(gbPDF417, "chbCutPaper", QStringLiteral("Выполнять отрезку"), true);
    auto* params = new QFormLayout(gbPDF417);
    params->addRow(QStringLiteral("Количество колонок, 0..30:"), cbColumnCount);
    params->addRow(QStringLiteral("Количество рядов, 0, 3..90:"), seRowCount);
    params->addRow(QStringLiteral("Ширина модуля, 2..8:"), cbModuleWidth);
    params->addRow(QStringLiteral("Высота символа, 2..8:"), cbSymbolHeight);
    params->addRow(QStringLiteral("Уровень коррекции ошибок:"), seErrorCorrectionLevel);
    params->addRow(QStringLiteral("Выравнивание:"), cbBarcodeAlignment);
    params->addRow(chbCutPaper);

    auto* note = new QLabel(QStringLiteral("Печать штрих-кода PDF417 на принтере VKP80"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    btnOpenFile = NewButton(this, "btnOpenFile", QStringLiteral("Открыть файл"));
    edtFileStatus = NewOutput(this, "edtFileStatus");
    edtFileStatus->setText(GetRes("Файл не открыт"));
    edtFileStatus->setAccessibleName(QStringLiteral("Состояние файла"));
    btnPrintPDF417 = NewButton(this, "btnPrintPDF417", QStringLiteral("Напечатать"));
    btnCutPaper = NewButton(this, "btnCutPaper", QStringLiteral("Выполнить отрезку"));
    auto* buttons = new QVBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{btnOpenFile, edtFileStatus, btnPrintPDF417, btnCutPaper})
        buttons->addWidget(widget);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(note, 0, 0, 1, 2);
    grid->addWidget(gbPDF417, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    ConnectGuarded(btnOpenFile, &TfmPDF417::btnOpenFileClick);
    ConnectButton(btnPrintPDF417, &TfmPDF417::btnPrintPDF417Click);
    ConnectButton(btnCutPaper, &TfmPDF417::btnCutPaperClick);
}

// Loads the chosen file into FData and reports on it in edtFileStatus, with MaxDataBytes (2710) as
// the size limit.
void TfmPDF417::btnOpenFileClick() { OpenDataFile(this, FData, edtFileStatus, MaxDataBytes); }

void TfmPDF417::btnPrintPDF417Click()
{
    // Every parameter is written before each print, so no value from an earlier call carries over;
    // the type here is always 0, whatever the other pages set.
    Driver().BarcodeType = 0;
    // The file's bytes go to the driver as hex text in BlockDataHex.
    Driver().BlockDataHex = StrToHex(FData, true);
    Driver().BarcodeParameter1 = cbColumnCount->currentIndex();
    Driver().BarcodeParameter2 = seRowCount->value();
    Driver().BarcodeParameter3 = cbModuleWidth->currentIndex() + 2;
    Driver().BarcodeParameter4 = cbSymbolHeight->currentIndex() + 2;
    Driver().BarcodeParameter5 = seErrorCorrectionLevel->value();
    Driver().BarcodeAlignment = cbBarcodeAlignment->currentIndex();
    Check(Driver().LoadAndPrint2DBarcode());
    if (chbCutPaper->isChecked())
        FeedAndCut();
}

void TfmPDF417::btnCutPaperClick() { FeedAndCut(); }

} // namespace bench
