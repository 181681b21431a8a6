/*
 * Prints one-dimensional barcodes that the driver builds, in three ways: as printer lines, as
 * graphics, and as EAN-13 through PrintBarCode. SendBarcode writes the settings that the line and
 * graphics paths share. Each handler then prints, adds an optional full-width test pattern (line
 * or graphics form) and an optional cut, each controlled by its own check box and separated by
 * Wait(100) pauses. Initialize fills the alignment list and resets both selections. The
 * constructor calls it after wiring, so the page starts with those defaults.
 */
#include "bench/pages/device/fmuPrintBarcode.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers, driver::TGraphicsMembers>(); }
} // namespace

TfmPrintBarcode::TfmPrintBarcode(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintBarcode"));

    edtBarcode = NewEdit(this, "edtBarcode", QStringLiteral("12345678901234567890"), 4096);
    seBarWidth = NewSpinEdit(this, "seBarWidth", 2, INT_MIN, INT_MAX);
    cbBarcodeType = NewCombo(this, "cbBarcodeType",
        {QStringLiteral("0. Code128A (только линии)"), QStringLiteral("1. Code128B (только линии)"),
            QStringLiteral("2. Code128C (только линии)"), QStringLiteral("3. QR Code (только графика)"),
            QStringLiteral("4. Code128 auto"), QStringLiteral("5. Code39"), QStringLiteral("6. Code93"),
            QStringLiteral("7. ITF14"), QStringLiteral("8. UPCA"), QStringLiteral("9. UPCE"),
            QStringLiteral("10. PDF417 (только графика)"), QStringLiteral("11. AZTEC (только графика)"),
            QStringLiteral("12. ITF 2 of 5 Interleaved")});
    // Created empty on purpose: Initialize fills it, so every later Initialize call rebuilds the
    // same three items.
    cbBarcodeAlignment = NewCombo(this, "cbBarcodeAlignment", {});
    cbPrintBarcodeText = NewCombo(this, "cbPrintBarcodeText",
        {QStringLiteral("не печатать"), QStringLiteral("под штрихкодом"), QStringLiteral("над штрихкодом"),
            QStringLiteral("под и над штрихкодом")});
    // Its value is the height in dots, 0 to 1199, and it is sent as LineNumber; seFirstLineNumber
    // has the same range and is used only by the graphics path.
    seLineNumber = NewSpinEdit(this, "seLineNumber", 100, 0, 1199);
    seFirstLineNumber = NewSpinEdit(this, "seFirstLineNumber", 1, 0, 1199);
    chbLineSwapBytes = NewCheckBox(this, "chbLineSwapBytes", QStringLiteral("Переворачивать байты"), false);
    chbPrintMaxWidth = NewCheckBox(this, "chbPrintMaxWidth", QStringLiteral("Печатать максимальную ширину"), false);
    chbCutPaper = NewCheckBox(this, "chbCutPaper", QStringLiteral("Выполнять отрезку"), true);
    btnPrintBarcodeLine = NewButton(this, "btnPrintBarcodeLine", QStringLiteral("Печать штрихкода линией"));
    btnPrintBarcodeGraph = NewButton(this, "btnPrintBarcodeGraph", QStringLiteral("Печать штрихкода графикой"));
    btnPrintBarcode = NewButton(this, "btnPrintBarcode", QStringLiteral("Печать штрихкода (EAN13)"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Данные штрихкода:"), edtBarcode);
    inputs->addRow(QStringLiteral("Ширина штриха, точек:"), seBarWidth);
    inputs->addRow(QStringLiteral("Тип штрихкода:"), cbBarcodeType);
    inputs->addRow(QStringLiteral("Выравнивание:"), cbBarcodeAlignment);
    inputs->addRow(QStringLiteral("Печать текста:"), cbPrintBarcodeText);
    inputs->addRow(QStringLiteral("Высота штрихкода, точек:"), seLineNumber);
    inputs->addRow(QStringLiteral("Номер первой линии:"), seFirstLineNumber);
    inputs->addRow(chbLineSwapBytes);
    inputs->addRow(chbPrintMaxWidth);
    inputs->addRow(chbCutPaper);
    // The buttons go under the inputs: beside them they left the barcode types too narrow a column.
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnPrintBarcodeLine, btnPrintBarcodeGraph, btnPrintBarcode})
        buttons->addWidget(button);
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 1, 0, Qt::AlignLeft);
    grid->setRowStretch(2, 1);

    ConnectButton(btnPrintBarcodeLine, &TfmPrintBarcode::btnPrintBarcodeLineClick);
    ConnectButton(btnPrintBarcodeGraph, &TfmPrintBarcode::btnPrintBarcodeGraphClick);
    ConnectButton(btnPrintBarcode, &TfmPrintBarcode::btnPrintBarcodeClick);
    Initialize();
}

void TfmPrintBarcode::Initialize()
{
    // Clearing first stops a repeated Initialize from adding the items twice. The resource text
    // splits on '\n' into three items, and the index of each goes to the driver as
    // BarcodeAlignment.
    cbBarcodeAlignment->clear();
    cbBarcodeAlignment->addItems(GetRes("По центру\nВлево\nВправо").split(QLatin1Char('\n')));
    cbBarcodeAlignment->setCurrentIndex(0);
    cbBarcodeType->setCurrentIndex(0);
}

// Called at the start of every line or graphics print. PrintMaxWidthGraph overwrites LineNumber
// with 1 to 10, so the height from seLineNumber has to be sent again each time and not just once.
void TfmPrintBarcode::SendBarcode()
{
    Driver().UseReceiptRibbon = true;
    Driver().LineNumber = seLineNumber->value();
    Driver().BarCode = edtBarcode->text();
    Driver().BarcodeType = cbBarcodeType->currentIndex();
    Driver().BarWidth = seBarWidth->value();
    Driver().BarcodeAlignment = cbBarcodeAlignment->currentIndex();
    Driver().PrintBarcodeText = cbPrintBarcodeText->currentIndex();
}

void TfmPrintBarcode::btnPrintBarcodeLineClick()
{
    SendBarcode();
    Driver().LineSwapBytes = chbLineSwapBytes->isChecked();
    Check(Driver().PrintBarcodeLine());
    PrintMaxWidthLine();
    CutPaper();
}

void TfmPrintBarcode::btnPrintBarcodeGraphClick()
{
    SendBarcode();
    Driver().FirstLineNumber = seFirstLineNumber->value();
    Check(Driver().PrintBarcodeGraph());
    PrintMaxWidthGraph();
    CutPaper();
}

// Only BarCode is written for EAN-13; the other settings from SendBarcode are not touched on this
// path.
void TfmPrintBarcode::btnPrintBarcodeClick()
{
    Driver().BarCode = edtBarcode->text();
    Check(Driver().PrintBarCode());
    PrintMaxWidthLine();
    CutPaper();
}

void TfmPrintBarcode::PrintMaxWidthLine()
{
    if (!chbPrintMaxWidth->isChecked())
        return;
    // The name is qualified because an unqualified call would resolve to this member and call
    // itself again.
    bench::PrintMaxWidthLine();
    Wait(100);
}

void TfmPrintBarcode::PrintMaxWidthGraph()
{
    if (!chbPrintMaxWidth->isChecked())
        return;
    Wait(100);
    Driver().LineData = LineDataText(QByteArray(80, char(0xFF)));
    for (int line = 1; line <= 10; ++line) {
        Driver().LineNumber = line;
        Check(Driver().LoadLineData());
    }
    Driver().FirstLineNumber = 1;
    Driver().LastLineNumber = 10;
    Check(Driver().Draw());
}

// When the check box asks for a cut, it is surrounded by pauses, one before and one after
// FeedAndCut.
void TfmPrintBarcode::CutPaper()
{
    if (!chbCutPaper->isChecked())
        return;
    Wait(100);
    FeedAndCut();
    Wait(100);
}

} // namespace bench
