/*
 * Exercises the storage data page. Free functions are checked for the text of document types and
 * list rows, and the page itself for sending TLV data, reading documents into the memo, and
 * listing a document range read by a worker. `StartList` answers the modal range dialog from a
 * zero-delay timer that fires once the dialog's event loop runs, then presses the list button.
 * While the worker reads, the list button reads "Прервать" and the label shows progress;
 * `WaitForList` polls until the button's text returns to "Обновить список". `LastDocument`
 * supplies the number of the newest stored document for building ranges.
 */
#include "bench/pages/fiscal/fmuFNData.h"
#include "bench/pages/fiscal/fmuSelectFNDocumentRange.h"
#include "tests/bench/fiscal/FNPageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace bench;
namespace {
// The driver view with the receipt, printing, report and FN members these tests use.
auto& Driver()
{
    return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TReportsMembers,
        driver::TFNMembers>();
}
} // namespace

// Each case pairs a document type, operation and shift with its text. For example, type 2 with
// shift 5 gives "откр. смены №5", and the unknown type 99 gives "неизв.".
TEST(FNDataTexts, DocumentTypesWithOperationAndShift)
{
    struct {
        int type;
        int check;
        int session;
        QString text;
    } cases[] = {
        {2, 0, 5, "откр. смены №5"},
        {5, 1, 7, "закр. смены №7"},
        {3, 2, 0, "чек возвр. прихода"},
        {31, 3, 0, "чек корр. расхода"},
        {41, 9, 0, "БСО корр."},
        {99, 1, 0, "неизв."},
    };
    for (const auto& c : cases) {
        TDocumentRec document;
        document.DocType = c.type;
        document.CheckType = c.check;
        document.SessionNumber = c.session;
        EXPECT_EQ(FNDocumentTypeToStr(document), c.text) << c.type;
    }
    // In a receipt's row, column 3 holds the sum, so `DocSum` 1234500 shows as "123.45", and
    // column 0 holds the number.
    TDocumentRec receipt;
    receipt.DocType = 3;
    receipt.DocSum = 1234500;
    // 4000000000 is above the `int` range, so column 0 only matches if the number is printed as
    // unsigned.
    receipt.DocNumber = 4000000000u;
    EXPECT_EQ(DocumentRowTexts(receipt)[3], QStringLiteral("123.45"));
    EXPECT_EQ(DocumentRowTexts(receipt)[0], QStringLiteral("4000000000"));
    // Type 2 carries no sum, so column 3 shows "-".
    receipt.DocType = 2;
    EXPECT_EQ(DocumentRowTexts(receipt)[3], QStringLiteral("-"));
}

class FNDataPage : public FNPageTest<TfmFNData> {
protected:
    QPlainTextEdit* Memo() const { return Find<QPlainTextEdit>("Memo"); }
    QTreeWidget* List() const { return Find<QTreeWidget>("lvDocuments"); }

    // Starts the list for the range the dialog is given, or cancels the dialog.
    void StartList(std::optional<std::pair<int, int>> range)
    {
        QTimer::singleShot(0, [range] {
            auto* dialog = qobject_cast<TfmSelectFNDocumentRange*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!range) {
                dialog->reject();
                return;
            }
            dialog->udLastDocumentNumber->setValue(range->second);
            dialog->udFirstDocumentNumber->setValue(range->first);
            dialog->accept();
        });
        Press("btnUpdateDocuments");
    }
    // Waits for the reading to end; the label texts it showed meanwhile.
    QStringList WaitForList()
    {
        QStringList labels;
        QElapsedTimer timer;
        timer.start();
        while (Find<QPushButton>("btnUpdateDocuments")->text() != QStringLiteral("Обновить список")
            && timer.elapsed() < 10000) {
            const QString label = Find<QLabel>("lblDocs")->text();
            if (labels.isEmpty() || labels.last() != label)
                labels.append(label);
            QTest::qWait(2);
        }
        return labels;
    }
    int LastDocument()
    {
        // The document number reported by the storage status, which is the newest document stored.
        EXPECT_EQ(Driver().FNGetStatus(), 0);
        return Driver().DocumentNumber;
    }
};

// Bad hex text is refused before any call is made. Valid bytes sent into an open receipt must come
// back inside the stored document when it is read as TLV.
TEST_F(FNDataPage, SentTLVComesBackInTheStoredDocument)
{
    OpenReceipt();
    Memo()->setPlainText("FD 03 0G 00");
    Emulator().ClearCallLog();
    Press("btnFNSendTLV");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Неверная пара шестнадцатеричных цифр: \"0G\""});
    EXPECT_TRUE(Emulator().CallLog().isEmpty()) << "nothing of a bad text is sent";

    Memo()->setPlainText("FD 03 05 00 31 32 33 34 35");
    Press("btnFNSendTLV");
    ASSERT_EQ(Emulator().CalledMethods(), QStringList{"FNSendTLV"});
    EXPECT_EQ(Emulator().CallLog().last().ResultCode, 0);
    CloseReceipt();
    const int number = Driver().DocumentNumber;

    Find("edtDocumentNumber")->setText(QString::number(number));
    Press("btnReadFiscalDocumentTLV");
    // Read data is printed as hex pairs, each followed by a space, so the memo ends in a space.
    EXPECT_TRUE(Memo()->toPlainText().contains("FD 03 05 00 31 32 33 34 35 ")) << Memo()->toPlainText().toStdString();
    EXPECT_TRUE(Memo()->toPlainText().endsWith(' '));
    Press("btnFNRequestFiscalDocumentTLV");
    EXPECT_TRUE(Memo()->toPlainText().startsWith(QStringLiteral("Тип документа: 3\nДлина док-та: ")));

    // A scripted result 8 from the read clears the memo. The one message counted is the earlier
    // hex error, because the dialog log was not cleared, so the read added none.
    Emulator().ScriptResults("FNReadFiscalDocumentTLV", "8");
    Press("btnReadFiscalDocumentTLV");
    EXPECT_EQ(Memo()->toPlainText(), QString());
    EXPECT_EQ(dialogs.MessageTexts().size(), 1) << "the end of the data is no error";
}

TEST_F(FNDataPage, LastDocumentAsTextAndPrinted)
{
    const int last = LastDocument();
    Press("btnReadLastDocument");
    EXPECT_EQ(Find("edtDocumentNumber")->text(), QString::number(last));
    EXPECT_TRUE(Memo()->toPlainText().contains(QStringLiteral("[1040] НОМЕР ФД: %1").arg(last)));
    Memo()->clear();
    Press("btnReadAndPrintLastDocument");
    EXPECT_TRUE(Memo()->toPlainText().contains(QStringLiteral("[1040] НОМЕР ФД: %1").arg(last)));
}

// Each way of reading starts from a memo filled with the newest document and must leave it empty
// when the read fails. The last way is selecting a list row, which triggers a read on its own.
TEST_F(FNDataPage, AFailedReadLeavesTheMemoEmpty)
{
    const int last = LastDocument();
    StartList(std::make_pair(last, last));
    WaitForList();
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    struct Road {
        const char* name;
        std::function<void()> read;
    };
    const Road roads[] = {
        {"a number the storage does not hold",
            [this] {
                Find("edtDocumentNumber")->setText("99999");
                Press("btnReadTLVDoc");
            }},
        {"the last document",
            [this] {
                Emulator().ScriptResults("FNGetDocumentAsString", "8");
                Press("btnReadLastDocument");
            }},
        {"a row of the list",
            [this] {
                Emulator().ScriptResults("FNGetDocumentAsString", "8");
                List()->clearSelection();
                List()->topLevelItem(0)->setSelected(true);
            }},
    };
    for (const Road& road : roads) {
        Find("edtDocumentNumber")->setText(QString::number(last));
        Press("btnReadTLVDoc");
        ASSERT_FALSE(Memo()->toPlainText().isEmpty()) << road.name;
        road.read();
        EXPECT_EQ(Memo()->toPlainText(), QString()) << road.name;
    }
}

// Adding 20 ms of latency to each document search keeps the worker busy long enough to see the
// in-progress button states and the label's progress texts.
TEST_F(FNDataPage, ListOfARangeIsReadByTheWorker)
{
    ASSERT_EQ(Driver().OpenSession(), 0);
    const int last = LastDocument();
    Emulator().SetLatency("FNFindDocument", 20);
    StartList(std::make_pair(last - 1, last));
    EXPECT_FALSE(Find<QPushButton>("btnSave")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnUpdateDocuments")->isEnabled());
    EXPECT_EQ(Find<QPushButton>("btnUpdateDocuments")->text(), QStringLiteral("Прервать"));
    const QStringList labels = WaitForList();
    // The first label has no current number yet, only the range end; a later one shows the
    // document being read against the end.
    EXPECT_EQ(labels.value(0), QStringLiteral("Чтение /%1").arg(last));
    EXPECT_TRUE(labels.contains(QStringLiteral("Чтение %1/%2").arg(last - 1).arg(last)))
        << labels.join('|').toStdString();
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(List()->topLevelItem(0)->text(0), QString::number(last - 1));
    // The newest document is the shift opening made above, so its type text carries the current
    // shift number.
    EXPECT_EQ(List()->topLevelItem(1)->text(2), QStringLiteral("откр. смены №%1").arg(int(Driver().SessionNumber)));
    EXPECT_EQ(Find<QLabel>("lblDocs")->text(), QStringLiteral("Документы ФН:"));
    EXPECT_TRUE(Find<QPushButton>("btnSave")->isEnabled());
    EXPECT_EQ(Find("edtDocumentNumber")->text(), QString::number(last - 1)) << "the first row is shown";
    EXPECT_FALSE(Memo()->toPlainText().isEmpty());
}

// Three open-and-close shifts add several documents so the range outlasts the stop. The button is
// pressed again once reading from 1 has begun.
TEST_F(FNDataPage, StopEndsTheReadingBeforeTheNextDocument)
{
    for (int shift = 0; shift < 3; ++shift) {
        ASSERT_EQ(Driver().OpenSession(), 0);
        ASSERT_EQ(Driver().PrintReportWithCleaning(), 0);
    }
    const int last = LastDocument();
    Emulator().SetLatency("FNFindDocument", 30);
    StartList(std::make_pair(1, last));
    QElapsedTimer timer;
    timer.start();
    while (!Find<QLabel>("lblDocs")->text().startsWith(QStringLiteral("Чтение 1/")) && timer.elapsed() < 5000)
        QTest::qWait(2);
    Press("btnUpdateDocuments");
    WaitForList();
    EXPECT_GE(List()->topLevelItemCount(), 1);
    // At least one row was read before the stop and fewer than the whole range, and all buttons
    // come back enabled afterwards.
    EXPECT_LT(List()->topLevelItemCount(), last);
    for (QPushButton* button : page->findChildren<QPushButton*>())
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(FNDataPage, FailingSearchShowsItsResultAndKeepsTheRowsRead)
{
    ASSERT_GE(LastDocument(), 1);
    ASSERT_EQ(Driver().OpenSession(), 0);
    const int last = LastDocument();
    // The first search succeeds and the second returns 2. The list keeps the one row read, and the
    // error is shown once.
    Emulator().ScriptResults("FNFindDocument", "0, 2");
    StartList(std::make_pair(1, last));
    WaitForList();
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts()[0].startsWith(QStringLiteral("Ошибка 2, ")))
        << dialogs.MessageTexts()[0].toStdString();

    dialogs.Clear();
    // Cancelling the range dialog leaves the existing rows in place and shows no message.
    StartList(std::nullopt);
    EXPECT_EQ(List()->topLevelItemCount(), 1) << "a cancelled range changes nothing";
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}
