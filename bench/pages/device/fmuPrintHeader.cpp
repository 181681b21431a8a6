/*
 * A device page for document header commands: printing a document title with a number and a name,
 * a ten-pass title run, the cliche, the trailer and the end of a document. The constructor builds
 * a form of inputs with a button column beside it and wires each button to one handler. Each
 * handler writes the inputs it needs into the driver's properties and then calls one driver
 * method. A zero return from PrintDocumentTitle is taken as success, which is when the open
 * document number is shown.
 */
#include "bench/pages/device/fmuPrintHeader.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
// The driver view with only the status, receipt and printing member groups that this page uses.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TPrintingMembers>();
}
} // namespace

TfmPrintHeader::TfmPrintHeader(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintHeader"));

    edtDocumentName = NewEdit(this, "edtDocumentName", QStringLiteral("Заголовок документа"), 4096);
    // The document number runs from 0 to INT_MAX and starts at 0.
    seDocumentNumber = NewSpinEdit(this, "seDocumentNumber", 0, 0, INT_MAX);
    // Filled only by btnPrintDocumentTitleClick, with the driver's open document number after a
    // successful title.
    edtOpenDocumentNumber = NewOutput(this, "edtOpenDocumentNumber");
    chkFinishDocumentMode = NewCheckBox(this, "chkFinishDocumentMode", QStringLiteral("С рекламным текстом"), true);
    btnPrintDocumentTitle = NewButton(this, "btnPrintDocumentTitle", QStringLiteral("Печать заголовка"));
    btnPrintDocumentTitle2 = NewButton(this, "btnPrintDocumentTitle2", QStringLiteral("Печать заголовка 2"));
    btnPrintCliche = NewButton(this, "btnPrintCliche", QStringLiteral("Печать клише"));
    btnPrintTrailer = NewButton(this, "btnPrintTrailer", QStringLiteral("Печать рекламного текста"));
    btnFinishDocument = NewButton(this, "btnFinishDocument", QStringLiteral("Конец документа"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Заголовок:"), edtDocumentName);
    inputs->addRow(QStringLiteral("Номер документа:"), seDocumentNumber);
    inputs->addRow(QStringLiteral("Сквозной номер:"), edtOpenDocumentNumber);
    inputs->addRow(chkFinishDocumentMode);
    auto* buttons = NewButtonColumn(
        {btnPrintDocumentTitle, btnPrintDocumentTitle2, btnPrintCliche, btnPrintTrailer, btnFinishDocument});
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 0, 1);
    // The empty second row takes the spare height, so the form and buttons stay at the top.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnPrintDocumentTitle, &TfmPrintHeader::btnPrintDocumentTitleClick);
    ConnectButton(btnPrintDocumentTitle2, &TfmPrintHeader::btnPrintDocumentTitle2Click);
    ConnectButton(btnPrintCliche, &TfmPrintHeader::btnPrintClicheClick);
    ConnectButton(btnPrintTrailer, &TfmPrintHeader::btnPrintTrailerClick);
    ConnectButton(btnFinishDocument, &TfmPrintHeader::btnFinishDocumentClick);
}

void TfmPrintHeader::btnPrintDocumentTitleClick()
{
    Driver().DocumentNumber = seDocumentNumber->value();
    Driver().DocumentName = edtDocumentName->text();
    // On zero the driver's OpenDocumentNumber is shown; on any other code the field is cleared, so
    // no number from an earlier title stays on screen.
    if (Driver().PrintDocumentTitle() == 0)
        edtOpenDocumentNumber->setText(QString::number(Driver().OpenDocumentNumber));
    else
        edtOpenDocumentNumber->clear();
}

void TfmPrintHeader::btnPrintDocumentTitle2Click()
{
    // The fixed number and name are used here, not the page's inputs.
    Driver().DocumentNumber = 123;
    Driver().DocumentName = QStringLiteral("Doc");
    // Up to ten titles, each followed by a wait for printing; the first non-zero code from either
    // call ends the loop. For example, a failure on the third pass skips the other seven. Because
    // of the short-circuit, a failed title skips its wait.
    for (int pass = 0; pass < 10; ++pass) {
        if (Driver().PrintDocumentTitle() != 0 || Driver().WaitForPrinting() != 0)
            break;
    }
}

void TfmPrintHeader::btnPrintClicheClick() { Driver().PrintCliche(); }

void TfmPrintHeader::btnPrintTrailerClick() { Driver().PrintTrailer(); }

void TfmPrintHeader::btnFinishDocumentClick()
{
    // The checkbox becomes 1 when checked and 0 when not.
    Driver().FinishDocumentMode = chkFinishDocumentMode->isChecked() ? 1 : 0;
    Driver().FinishDocument();
}

} // namespace bench
