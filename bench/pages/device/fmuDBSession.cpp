/*
 * Builds a page for one shift of the receipt database: the shift number, the storage serial number
 * and the database path go into the driver, and a query selects the shift's documents. One button
 * then prints each document in turn, with a paper feed after each one. The other reads each
 * document and lists its receipts in the memo, giving the shift, document number, date and time,
 * type and total. Both loops stop on the first non-zero answer or when Stop is pressed, and they
 * clear the NoMoreDocuments code as the normal end. A message appears when the loop handled no
 * document.
 */
#include "bench/pages/device/fmuDBSession.h"

#include "bench/pages/device/PageDates.h"
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/ReceiptDBPageKit.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/ReceiptDB.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers, driver::TReportsMembers, driver::TReceiptDBMembers>();
}

// Only this answer is cleared from the driver after a loop; any other failure code stays in its
// result.
const int NoMoreDocuments = -41;

void TellNoDocuments() { platform::ShowMessage(GetRes("Нет найденных документов")); }

} // namespace

TfmDBSession::TfmDBSession(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmDBSession"));

    edtSessionNumber = NewEdit(this, "edtSessionNumber", QStringLiteral("1"));
    edtSerialNumber = NewEdit(this, "edtSerialNumber", QString());
    edtDBFilePath = NewEdit(this, "edtDBFilePath", QString());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Номер смены:"), edtSessionNumber);
    form->addRow(QStringLiteral("ЗН ФН*:"), edtSerialNumber);
    form->addRow(QStringLiteral("Путь к файлам БД*:"), edtDBFilePath);
    form->addRow(NewReceiptDBNote(this));

    auto* btnPrintSession = NewButton(this, "btnPrintSession", QStringLiteral("Распечатать контрольную ленту"));
    auto* btnSessionTotals = NewButton(this, "btnSessionTotals", QStringLiteral("Суммы чеков за смену"));
    auto* btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));
    auto* buttons = NewButtonColumn({btnPrintSession, btnSessionTotals, btnStop});
    // Made after the buttons, as it is shown below them: Tab reaches it last.
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Контрольная лента"));

    auto* grid = new QGridLayout(this);
    grid->addLayout(form, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(Memo, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    ConnectButton(btnPrintSession, &TfmDBSession::btnPrintSessionClick);
    ConnectButton(btnSessionTotals, &TfmDBSession::btnSessionTotalsClick);
    ConnectStopButton(btnStop);
}

bool TfmDBSession::QueryDocuments()
{
    const int session = StrToInt(edtSessionNumber->text());
    Driver().SessionNumber = session;
    SetReceiptDBInputs(edtSerialNumber, edtDBFilePath);
    // True only when the query answered zero; both handlers stop at once otherwise.
    return Driver().DBQueryDocumentsInSession() == 0;
}

void TfmDBSession::btnPrintSessionClick()
{
    if (!QueryDocuments())
        return;
    // Counts the printed documents; after the loop this count decides between finishing the
    // document and telling the user that none were found.
    int count = 0;
    int result = 0;
    do {
        // The device reads these with every document: the page's own, whatever ran in between.
        SetReceiptDBInputs(edtSerialNumber, edtDBFilePath);
        result = Driver().DBPrintNextDocument();
        if (result == 0) {
            // StringQuantity is set just before FeedDocument reads it, giving two lines of feed
            // after each printed document.
            Driver().StringQuantity = 2;
            Driver().FeedDocument();
            ++count;
        }
    } while (!Stopped() && result == 0);
    if (result == NoMoreDocuments)
        Driver().ClearResult();
    // The document is finished only once, after the whole tape, and only if something was printed.
    if (count > 0)
        Driver().FinishDocument();
    else
        TellNoDocuments();
}

void TfmDBSession::btnSessionTotalsClick()
{
    // The memo is cleared before the query, so a failed query leaves it empty.
    Memo->clear();
    if (!QueryDocuments())
        return;
    int count = 0;
    int result = 0;
    do {
        SetReceiptDBInputs(edtSerialNumber, edtDBFilePath);
        result = Driver().DBGetNextDocument();
        if (result == 0) {
            // Every document read is counted, receipts or not, so a shift with only non-receipt
            // documents leaves the memo empty without a message.
            ++count;
            const int docType = Driver().DBDocType;
            // Only receipt types are listed. Each one takes four lines, and the last is blank to
            // separate entries.
            if (IsDBReceipt(docType)) {
                Memo->appendPlainText(GetRes("СМЕНА %1/ФД %2")
                                          .arg(static_cast<int>(Driver().SessionNumber))
                                          .arg(static_cast<int>(Driver().DocumentNumber)));
                Memo->appendPlainText(
                    DateTimeText(Driver().Date, Driver().Time) + GetRes("  КАССОВЫЙ ЧЕК/") + DBDocTypeToStr(docType));
                Memo->appendPlainText(GetRes("ИТОГ =%1").arg(CurrToStr(Driver().Summ1)));
                Memo->appendPlainText(QString());
            }
        }
    } while (!Stopped() && result == 0);
    if (result == NoMoreDocuments)
        Driver().ClearResult();
    if (count == 0)
        TellNoDocuments();
}

} // namespace bench
