/*
 * Builds a page that looks up one fiscal document by its number in the driver's receipt database
 * and shows its fiscal sign, date and time, shift, sum and text; a second button finds and prints
 * the document. The page takes a storage serial number and a database path as well. Both handlers
 * follow the same order: clear the read-outs, copy the inputs into the driver, run the database
 * command, and fill the read-outs only when that command returned zero. A failed lookup therefore
 * leaves the page empty rather than showing an earlier document.
 */
#include "bench/pages/device/fmuDB.h"

#include "bench/pages/device/PageDates.h"
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/ReceiptDBPageKit.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/ReceiptDB.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// Every handler goes through this one driver view, so the values SetInputs writes are the ones the
// following database command reads.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TPrintingMembers,
        driver::TReportsMembers, driver::TReceiptDBMembers, driver::TFNMembers>();
}
} // namespace

TfmDB::TfmDB(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmDB"));

    edtDocumentNumber = NewEdit(this, "edtDocumentNumber", QStringLiteral("0"));
    edtSerialNumber = NewEdit(this, "edtSerialNumber", QString());
    edtDBFilePath = NewEdit(this, "edtDBFilePath", QString());
    edtFiscalSign = NewOutput(this, "edtFiscalSign");
    edtDateTime = NewOutput(this, "edtDateTime");
    edtSessionNumber = NewOutput(this, "edtSessionNumber");
    edtSumm = NewOutput(this, "edtSumm");
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Номер ФД:"), edtDocumentNumber);
    form->addRow(QStringLiteral("ЗН ФН*:"), edtSerialNumber);
    form->addRow(QStringLiteral("Путь к файлам БД*:"), edtDBFilePath);
    form->addRow(NewReceiptDBNote(this));
    form->addRow(QStringLiteral("ФП документа:"), edtFiscalSign);
    form->addRow(QStringLiteral("Дата и время ФД:"), edtDateTime);
    form->addRow(QStringLiteral("Номер смены:"), edtSessionNumber);
    form->addRow(QStringLiteral("Сумма чека:"), edtSumm);
    form->addRow(QStringLiteral("Текст документа:"), Memo);

    auto* btnFindDocument = NewButton(this, "btnFindDocument", QStringLiteral("Найти документ"));
    auto* btnPrintDocument = NewButton(this, "btnPrintDocument", QStringLiteral("Найти и распечатать документ"));
    auto* buttons = NewButtonColumn({btnFindDocument, btnPrintDocument});

    auto* grid = new QGridLayout(this);
    grid->addLayout(form, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnFindDocument, &TfmDB::btnFindDocumentClick);
    ConnectButton(btnPrintDocument, &TfmDB::btnPrintDocumentClick);
}

void TfmDB::ClearOutputs()
{
    // Clearing comes first in both handlers, so fields a command does not fill never keep the
    // previous document's values.
    for (QLineEdit* edit : {edtFiscalSign, edtDateTime, edtSessionNumber, edtSumm})
        edit->clear();
    Memo->clear();
}

void TfmDB::SetInputs()
{
    // The document number and the receipt-database inputs must all be in the driver before
    // DBFindDocument or DBPrintDocument reads them.
    const int number = StrToInt(edtDocumentNumber->text());
    Driver().DocumentNumber = number;
    SetReceiptDBInputs(edtSerialNumber, edtDBFilePath);
}

void TfmDB::btnFindDocumentClick()
{
    ClearOutputs();
    SetInputs();
    // On a non-zero answer the read-outs stay as ClearOutputs left them.
    if (Driver().DBFindDocument() != 0)
        return;
    edtFiscalSign->setText(Driver().FiscalSignAsString);
    edtDateTime->setText(DateTimeText(Driver().Date, Driver().Time));
    edtSessionNumber->setText(QString::number(static_cast<int>(Driver().SessionNumber)));
    edtSumm->setText(Driver().AmountToStr(Driver().Summ1));
    Memo->setPlainText(Driver().StringForPrinting);
}

void TfmDB::btnPrintDocumentClick()
{
    ClearOutputs();
    SetInputs();
    // After a print only the fiscal sign and the date and time are filled; the shift, the sum and
    // the text stay empty.
    if (Driver().DBPrintDocument() != 0)
        return;
    edtFiscalSign->setText(Driver().FiscalSignAsString);
    edtDateTime->setText(DateTimeText(Driver().Date, Driver().Time));
}

} // namespace bench
