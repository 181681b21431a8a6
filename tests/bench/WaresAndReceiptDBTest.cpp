/*
 * Page tests for the wares page, the receipt database pages and the receipt database note, each
 * driving one page through its fixture and checking the fields it fills, the driver's result code
 * and the emulator's call log. SellInNewShift talks to the driver directly to make the one shift
 * and receipt the database tests then look up. The wares fixture pins the C locale so prices read
 * and write with a dot, and puts the default locale back afterwards.
 */
#include "bench/pages/device/fmuDB.h"
#include "bench/pages/device/fmuDBSession.h"
#include "bench/pages/device/fmuWares.h"
#include "common/LangUtils.h"
#include "tests/bench/PageFixture.h"
#include "tests/bench/PageWalk.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

using namespace bench;
namespace {
auto& Driver()
{
    // The driver view is built from exactly these member sets, which covers everything the helper
    // and the checks below read or set.
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TReceiptsMembers, driver::TPrintingMembers, driver::TFNMembers>();
}

// A shift with one sale of 200 roubles; the receipt's document number.
int SellInNewShift()
{
    Driver().Password = 30;
    EXPECT_EQ(Driver().OpenSession(), 0);
    // Money goes to the driver in ten-thousandths: 200 × 10000 = 2000000 is 200.00.
    Driver().Price = 200 * 10000;
    Driver().Quantity = 1;
    Driver().Department = 1;
    Driver().StringForPrinting = QStringLiteral("Товар");
    EXPECT_EQ(Driver().Sale(), 0);
    // Paying exactly the price leaves no change.
    Driver().Summ1 = 200 * 10000;
    EXPECT_EQ(Driver().CloseCheck(), 0);
    // The status read fills DocumentNumber with the number of the receipt just closed.
    EXPECT_EQ(Driver().FNGetStatus(), 0);
    return Driver().DocumentNumber;
}

} // namespace

class WaresPage : public PageFixture<TfmWares> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        QLocale::setDefault(saved);
        PageFixture::TearDown();
    }
    // Captured at construction, before SetUp changes the default, so TearDown restores the locale
    // that was in force before the test.
    const QLocale saved;
};

TEST_F(WaresPage, AnUpdatedWareReadsBack)
{
    Find<QSpinBox>("edtWareCode")->setValue(7);
    Find<QSpinBox>("edtDepartment")->setValue(2);
    Find("edtPrice")->setText("12.50");
    Find("edtStringForPrinting")->setText("Молоко");
    Find<QComboBox>("cbTax3")->setCurrentIndex(4);
    Press("btnUpdateWare");
    ASSERT_EQ(Driver().ResultCode, 0);
    // Clearing the name and tax first means the checks below can only pass if the read actually
    // refilled them.
    Find("edtStringForPrinting")->clear();
    Find<QComboBox>("cbTax3")->setCurrentIndex(0);
    Press("btnReadWare");
    EXPECT_EQ(Find("edtStringForPrinting")->text(), QStringLiteral("Молоко"));
    EXPECT_EQ(Find<QComboBox>("cbTax3")->currentIndex(), 4);
    EXPECT_EQ(Find("edtPrice")->text(), QStringLiteral("12.50"));

    Press("btnGetWareBaseCashRegs");
    const QStringList lines = Find<QPlainTextEdit>("memOut")->toPlainText().split('\n');
    // A ware that was only updated, never sold, reads zero in every register; only the header and
    // two of the register lines are checked.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.at(0), QStringLiteral("Запрос денежных регистров по коду товара: 7"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Регистр продаж по данному товару в чеке: 0.00"));
    EXPECT_EQ(lines.at(9), QStringLiteral("Регистр возврата покупок по данному товару за смену: 0.00"));
}

TEST_F(WaresPage, APriceTakesEitherSeparatorAndStopsPastTheLimitBeforeAnyCall)
{
    for (const char* text : {"12,50", "12.50"}) {
        Emulator().ClearCallLog();
        Find("edtPrice")->setText(text);
        Press("btnUpdateWare");
        EXPECT_EQ(Methods(), QStringList{"UpdateWare"}) << text;
        // 12.50 × 10000 = 125000, whichever separator is typed.
        EXPECT_EQ(Emulator().CallLog().last().Property("Price").toLongLong(), 125000) << text;
    }
    Emulator().ClearCallLog();
    // A price past the page's limit stops before the driver is called: no method is logged and one
    // message names the field.
    Find("edtPrice")->setText("10995116277,01");
    Press("btnUpdateWare");
    EXPECT_TRUE(Methods().isEmpty());
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_EQ(dialogs.MessageTexts().first(), QStringLiteral("Некорректное значение в поле\r\n\"Price\""));
}

using DBPage = PageFixture<TfmDB>;

TEST_F(DBPage, FindsADocumentOfTheConnectedStorage)
{
    const int number = SellInNewShift();
    Find("edtDocumentNumber")->setText(QString::number(number));
    Press("btnFindDocument");
    ASSERT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(Find("edtSessionNumber")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Find("edtFiscalSign")->text().isEmpty());
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo")->toPlainText().contains(QStringLiteral("ИТОГ =200.00")));
    // No serial number was typed, so the lookup goes to the connected storage with an empty
    // serial.
    EXPECT_EQ(Emulator().CallLog().last().Property("SerialNumber").toString(), QString());

    Find("edtSerialNumber")->setText("1234");
    Press("btnFindDocument");
    // With a serial that matches no storage the lookup fails and the page leaves the fiscal sign
    // and memo empty.
    EXPECT_NE(Driver().ResultCode, 0);
    EXPECT_EQ(Find("edtFiscalSign")->text(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
}

using DBSessionPage = PageFixture<TfmDBSession>;

TEST_F(DBSessionPage, TotalsListOnlyReceiptsButAShiftWithNoneSaysSo)
{
    const int number = SellInNewShift();
    Find("edtSessionNumber")->setText("1");
    Press("btnSessionTotals");
    const QStringList lines = Find<QPlainTextEdit>("Memo")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("СМЕНА 1/ФД %1").arg(number));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("  КАССОВЫЙ ЧЕК/ПРИХОД")));
    EXPECT_EQ(lines.at(2), QStringLiteral("ИТОГ =200.00"));
    EXPECT_TRUE(dialogs.Log().empty());
    EXPECT_EQ(Driver().ResultCode, 0);
    // One read each for the shift's opening, the receipt and the end of the list.
    EXPECT_EQ(Methods().count("DBGetNextDocument"), 3) << "the shift's opening, the receipt, the end";

    Emulator().ClearCallLog();
    Find("edtSessionNumber")->setText("5");
    Press("btnPrintSession");
    // Session 5 holds no documents: the page says so, clears the result and never finishes a
    // document.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Нет найденных документов"});
    EXPECT_FALSE(Methods().contains("FinishDocument"));
    EXPECT_TRUE(Methods().contains("ClearResult"));
}

TEST_F(DBSessionPage, TotalsReadWholeInEnglish)
{
    BindTranslationDomain("LumeqTst");
    UseLanguage(LangEN);
    const int number = SellInNewShift();
    Press("btnSessionTotals");
    const QStringList lines = Find<QPlainTextEdit>("Memo")->toPlainText().split('\n');
    // Russian is restored before the first ASSERT, because a failed ASSERT returns early and would
    // otherwise leave English set.
    UseLanguage(LangRU);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("SHIFT 1/FD %1").arg(number));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("  RECEIPT/INCOME"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(2), QStringLiteral("TOTAL =200.00"));
}

TEST_F(DBSessionPage, PrintingTheTapeFeedsAfterEachDocumentAndFinishes)
{
    SellInNewShift();
    Emulator().ClearCallLog();
    Press("btnPrintSession");
    EXPECT_EQ(Methods(),
        (QStringList{"DBQueryDocumentsInSession", "DBPrintNextDocument", "FeedDocument", "DBPrintNextDocument",
            "FeedDocument", "DBPrintNextDocument", "ClearResult", "FinishDocument"}));
    // Call 2 is the first FeedDocument, which feeds two lines after the first printed document.
    EXPECT_EQ(Emulator().CallLog().at(2).Property("StringQuantity").toInt(), 2);
}

TEST_F(DBSessionPage, WhatAnotherPageSetsBetweenDocumentsDoesNotEndTheList)
{
    const int number = SellInNewShift();
    QTimer other;
    other.setInterval(0);
    // A zero-interval timer fires whenever events are processed during the totals, standing in for
    // another page changing SerialNumber between documents.
    QObject::connect(&other, &QTimer::timeout, [] { Driver().SerialNumber = QStringLiteral("9999078900012345"); });
    other.start();
    Press("btnSessionTotals");
    other.stop();
    const QStringList lines = Find<QPlainTextEdit>("Memo")->toPlainText().split('\n');
    // The list still comes out whole, so the page does not take the changed serial as the end of
    // the documents.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("СМЕНА 1/ФД %1").arg(number));
    EXPECT_EQ(Driver().ResultCode, 0);
}

using ReceiptDBNote = BenchTest;

// The note names the inputs it is about; each name in quotes is the start of one of the page's labels.
TEST_F(ReceiptDBNote, NamesItsInputsAsTheirLabelsReadInEnglish)
{
    if (benchtest::LanguageOfThisRun().isEmpty()) {
        // Without a run language the test runs again in English and this run ends.
        benchtest::RunTestInLanguage(LangEN);
        return;
    }
    BindTranslationDomain("LumeqTst");
    SetLanguage(LangEN);
    std::unique_ptr<TfmDB> db(CreatePage<TfmDB>());
    const QString note = db->findChild<QLabel*>("lblNote")->text();
    QStringList labels;
    for (const QLabel* label : db->findChildren<QLabel*>())
        labels << label->text();
    const QStringList parts = note.split('"');
    // Balanced quotes split into an odd number of parts, e.g. a "b" c gives 3, and the quoted
    // names sit at odd indices.
    ASSERT_EQ(parts.size() % 2, 1) << "a quote is left open: " << note.toStdString();
    for (int i = 1; i < parts.size(); i += 2) {
        if (parts.at(i).startsWith(QStringLiteral("Extra parameters")))
            continue; // the driver's setting, not an input of the page
        // A name counts as matched when some label starts with it followed directly by an
        // asterisk.
        EXPECT_TRUE(std::any_of(
            labels.begin(), labels.end(), [&](const QString& l) { return l.startsWith(parts.at(i) + '*'); }))
            << parts.at(i).toStdString() << " in " << labels.join(" | ").toStdString();
    }
}
