/*
 * Prints barcodes with the printer's own barcode command. It can print one barcode from the
 * controls, or a sample of every symbology, each with a dashed separator and a caption line above
 * it. SendCommonParams writes height, bar width, HRI position and font once per click. After that,
 * each barcode sets only its type and data, so every sample shares those settings. FinishPrint
 * then applies the optional cut and full-width line once, after the whole job.
 */
#include "bench/pages/device/fmuPrintBarcodePrinter.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers, driver::TGraphicsMembers>(); }

// Pairs a printer symbology code with its name for the type list.
struct TPrinterBarcode {
    int Code;
    const char* Name;
};

// The codes have gaps (no 9, 18 or 19), so each item stores its code as item data and the list
// index is never sent. For example, "PDF417" sits at index 9 but sends 10.
const TPrinterBarcode PrinterBarcodes[] = {
    {0, "UPC-A"},
    {1, "UPC-E"},
    {2, "EAN13 (JAN)"},
    {3, "EAN8 (JAN)"},
    {4, "CODE39"},
    {5, "ITF"},
    {6, "CODABAR"},
    {7, "CODE93"},
    {8, "CODE128"},
    {10, "PDF417"},
    {11, "GS1 Omnidirectional"},
    {12, "GS1 Truncated"},
    {13, "GS1 Limited"},
    {14, "GS1 Expanded"},
    {15, "GS1 Stacked"},
    {16, "GS1 Stacked Omnidirectional"},
    {17, "GS1 Expanded Stacked"},
    {20, "CODE32"},
};

// Each row is the caption printed above the barcode, its data and its code. There are seventeen
// rows; code 20 from the type list has no sample.
const TBarcodeParams SampleBarcodes[] = {
    {"UPC-A: ", "123456789012", 0},
    {"UPC-E: ", "123456789012", 1},
    {"EAN13: ", "123456789012", 2},
    {"EAN8: ", "1234567", 3},
    {"CODE39: ", "123456789012", 4},
    {"ITF25: ", "123456789012", 5},
    {"CODABAR: ", "A123456789012D", 6},
    {"CODE93: ", "123456789012", 7},
    {"CODE128: ", "123456789012", 8},
    {"PDF417: ", "123456789012", 10},
    {"GS1 DataBar Omnidirectional: ", "1234567890123", 11},
    {"GS1 DataBar Truncated: ", "1234567890123", 12},
    {"GS1 DataBar Limited: ", "1234567890123", 13},
    {"GS1 DataBar Expanded: ", "123456789012", 14},
    {"GS1 DataBar Stacked: ", "1234567890123", 15},
    {"GS1 DataBar Stacked Omnidirectional: ", "1234567890123", 16},
    {"GS1 DataBar Expanded Stacked: ", "123456789012", 17},
};

} // namespace

TfmPrintBarcodePrinter::TfmPrintBarcodePrinter(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintBarcodePrinter"));

    edtBarcode = NewEdit(this, "edtBarcode", QStringLiteral("12345678901234567890"));
    seBarWidth = NewSpinEdit(this, "seBarWidth", 2, INT_MIN, INT_MAX);
    cbBarcodeType = NewCombo(this, "cbBarcodeType", {});
    for (const TPrinterBarcode& barcode : PrinterBarcodes)
        cbBarcodeType->addItem(QString::fromLatin1(barcode.Name), barcode.Code);
    cbBarcodeType->setCurrentIndex(0);
    seLineNumber = NewSpinEdit(this, "seLineNumber", 100, 0, 1199);
    // The font and HRI spins have no limits and are sent to the driver as entered.
    seFontType = NewSpinEdit(this, "seFontType", 0, INT_MIN, INT_MAX);
    seHRIPosition = NewSpinEdit(this, "seHRIPosition", 0, INT_MIN, INT_MAX);
    chbCutPaper = NewCheckBox(this, "chbCutPaper", QStringLiteral("Выполнять отрезку"), true);
    chbPrintMaxWidth = NewCheckBox(this, "chbPrintMaxWidth", QStringLiteral("Печатать максимальную ширину"), true);
    btnPrintBarcodeUsingPrinter
        = NewButton(this, "btnPrintBarcodeUsingPrinter", QStringLiteral("Печать штрихкода средствами принтера"));
    btnPrintAllBarcodes = NewButton(this, "btnPrintAllBarcodes", QStringLiteral("Печатать все штрих-коды"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Данные штрихкода:"), edtBarcode);
    inputs->addRow(QStringLiteral("Ширина штриха, точек:"), seBarWidth);
    inputs->addRow(QStringLiteral("Тип штрихкода:"), cbBarcodeType);
    inputs->addRow(QStringLiteral("Высота штрихкода, точек:"), seLineNumber);
    inputs->addRow(QStringLiteral("Шрифт HRI"), seFontType);
    inputs->addRow(QStringLiteral("Позиция HRI:"), seHRIPosition);
    inputs->addRow(chbCutPaper);
    inputs->addRow(chbPrintMaxWidth);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrintBarcodeUsingPrinter);
    buttons->addWidget(btnPrintAllBarcodes);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 1, 0);
    grid->setRowStretch(2, 1);

    ConnectButton(btnPrintBarcodeUsingPrinter, &TfmPrintBarcodePrinter::btnPrintBarcodeUsingPrinterClick);
    ConnectButton(btnPrintAllBarcodes, &TfmPrintBarcodePrinter::btnPrintAllBarcodesClick);
}

// Sets the fields that do not depend on the barcode; PrintBarcode never writes them, so one call
// here covers a whole sweep.
void TfmPrintBarcodePrinter::SendCommonParams()
{
    Driver().LineNumber = seLineNumber->value();
    Driver().BarWidth = seBarWidth->value();
    Driver().HRIPosition = seHRIPosition->value();
    Driver().FontType = seFontType->value();
}

void TfmPrintBarcodePrinter::btnPrintBarcodeUsingPrinterClick()
{
    SendCommonParams();
    Driver().BarcodeType = cbBarcodeType->currentData().toInt();
    Driver().BarCode = edtBarcode->text();
    Check(Driver().PrintBarcodeUsingPrinter());
    FinishPrint();
}

// Every sample is printed in order, and FinishPrint runs only once at the end, so the whole set
// gets at most one cut and one full-width line.
void TfmPrintBarcodePrinter::btnPrintAllBarcodesClick()
{
    SendCommonParams();
    for (const TBarcodeParams& params : SampleBarcodes)
        PrintBarcode(params);
    FinishPrint();
}

// Prints a line of 35 dashes, then the caption, then the barcode, passing each result to Check.
void TfmPrintBarcodePrinter::PrintBarcode(const TBarcodeParams& params)
{
    Driver().StringForPrinting = QString(35, QLatin1Char('-'));
    Check(Driver().PrintString());
    Driver().StringForPrinting = params.Text;
    Check(Driver().PrintString());
    Driver().BarcodeType = params.BarcodeType;
    Driver().BarCode = params.Barcode;
    Check(Driver().PrintBarcodeUsingPrinter());
}

// The two steps are independent, and the 100 wait follows only a cut.
void TfmPrintBarcodePrinter::FinishPrint()
{
    // This page cuts first and then prints the full-width line.
    if (chbCutPaper->isChecked()) {
        FeedAndCut();
        Wait(100);
    }
    if (chbPrintMaxWidth->isChecked())
        PrintMaxWidthLine();
}

} // namespace bench
