/*
 * A device page with two line-printing actions. One prints a raster line typed as hex a given
 * number of times, with optional byte swapping and the print flags sent first. The other prints a
 * solid line of 0xFF bytes a given number of times. Its byte length is checked against the
 * printer's line width before anything is sent. Each handler sets the driver's properties and then
 * calls PrintLine.
 */
#include "bench/pages/device/fmuPrintLine.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <climits>
#include <stdexcept>

namespace bench {

namespace {
// The driver view with the status, printing and graphics member groups.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers, driver::TGraphicsMembers>();
}
} // namespace

TfmPrintLine::TfmPrintLine(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintLine"));

    FFlags = new TPrintFlags(this, false, true);
    auto* gbLine = NewGroup(this, "gbLine", QStringLiteral("Печать произвольной линии"));
    // The default data is twelve FF bytes as spaced hex text.
    edtLineData = NewEdit(gbLine, "edtLineData", QStringLiteral("FF FF FF FF FF FF FF FF FF FF FF FF "), 4096);
    seLineNumber = NewSpinEdit(gbLine, "seLineNumber", 10, 1, 65535);
    chbLineSwapBytes = NewCheckBox(gbLine, "chbLineSwapBytes", QStringLiteral("Переворачивать байты"), false);
    btnPrintLine = NewButton(gbLine, "btnPrintLine", QStringLiteral("Печать линии"));
    auto* line = new QFormLayout(gbLine);
    line->addRow(QStringLiteral("Данные, Hex:"), edtLineData);
    line->addRow(QStringLiteral("Количество, 0..65535:"), seLineNumber);
    line->addRow(chbLineSwapBytes);
    line->addRow(btnPrintLine);

    auto* gbBlack = NewGroup(this, "gbBlackLine", QStringLiteral("Печать черной линии"));
    // The black line length in bytes starts at 0 and cannot be negative.
    seByteCount = NewSpinEdit(gbBlack, "seByteCount", 0, 0, INT_MAX);
    seLineCount = NewSpinEdit(gbBlack, "seLineCount", 20, INT_MIN, INT_MAX);
    btnBlackLine = NewButton(gbBlack, "btnBlackLine", QStringLiteral("Печать линии"));
    auto* black = new QFormLayout(gbBlack);
    black->addRow(QStringLiteral("Длина линии, байт:"), seByteCount);
    black->addRow(QStringLiteral("Количество линий:"), seLineCount);
    black->addRow(btnBlackLine);

    auto* grid = new QGridLayout(this);
    grid->addWidget(FFlags, 0, 0, 2, 1);
    grid->addWidget(gbLine, 0, 1);
    grid->addWidget(gbBlack, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    ConnectButton(btnPrintLine, &TfmPrintLine::btnPrintLineClick);
    ConnectButton(btnBlackLine, &TfmPrintLine::btnBlackLineClick);
}

void TfmPrintLine::btnPrintLineClick()
{
    FFlags->SendFull();
    Driver().LineDataHex = edtLineData->text();
    Driver().LineNumber = seLineNumber->value();
    Driver().LineSwapBytes = chbLineSwapBytes->isChecked();
    Driver().PrintLine();
}

void TfmPrintLine::btnBlackLineClick()
{
    // The font type is set before the width query and the font metrics call that follow.
    Driver().FontType = 1;
    // A zero maximum width falls back to the font metrics' print width in dots divided by 8. For
    // example, 576 dots give 72 bytes.
    int width = Driver().MaxLineWidth();
    if (width == 0) {
        Check(Driver().GetFontMetrics());
        width = Driver().PrintWidth / 8;
    }
    // A length above the width throws with the message and sends nothing; a length equal to the
    // width is allowed, so 72 passes and 73 fails.
    if (seByteCount->value() > width)
        throw std::runtime_error(GetRes("Неверная длина линии").toStdString());
    // The black line is built as raw bytes, so a length of 0 gives empty line data. No flags are
    // sent for it.
    Driver().LineData = LineDataText(QByteArray(seByteCount->value(), char(0xFF)));
    Driver().LineNumber = seLineCount->value();
    Driver().PrintLine();
}

} // namespace bench
