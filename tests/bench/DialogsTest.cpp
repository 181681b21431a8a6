/*
 * Tests the bench's small dialogs: the reason-code checkboxes, the two payment-amount forms, and
 * the holder that builds a shared form lazily. State is kept under the bench's registry key, so a
 * dialog created after another one is destroyed reads back what the first left there. The
 * fixture's scripted dialogs record message boxes instead of showing them. Amounts are fixed-point
 * with four decimal places, so one rouble is 10000.
 */
#include "bench/frame/fmuExpayments.h"
#include "bench/pages/device/fmuExpayments2.h"
#include "bench/pages/fiscal/fmuReasonCodes.h"
#include "tests/bench/BenchFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using namespace bench;

using Dialogs = BenchTest;

namespace {
// One rouble in the forms' fixed-point amounts, so "12,34" is stored as 123400.
const qint64 Rub = 10000;

void PressOk(QWidget* dialog) { dialog->findChild<QPushButton*>("btnOk")->click(); }

// Counts top-level payment forms, to see whether a shared form has actually been built or
// destroyed.
int OpenPaymentForms()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.begin(), windows.end(),
        [](QWidget* window) { return qobject_cast<TfmExPayments*>(window) != nullptr; }));
}
} // namespace

TEST_F(Dialogs, ReasonCodesKeepOnlyTheBitsThatHaveABox)
{
    TfmReasonCodes codes;
    // Setting every bit keeps only bits 0 to 21 and bit 31, the bits that have a box.
    codes.SetCode(0xFFFFFFFFu);
    EXPECT_EQ(codes.GetCode(), 0x803FFFFFu);
    EXPECT_EQ(QString::number(codes.GetCode()), QStringLiteral("2151677951"));
    // Bits 22 to 30 have no box, so setting only them reads back as zero.
    codes.SetCode(0x7FC00000u);
    EXPECT_EQ(codes.GetCode(), 0u);
    EXPECT_EQ(codes.FindCheckBox(22), nullptr);
    // Bit 31 is shown by the box named chk22, following chk0 to chk21 for bits 0 to 21.
    EXPECT_EQ(codes.FindCheckBox(31)->objectName(), QStringLiteral("chk22"));
    EXPECT_EQ(codes.ReasonText(31), QStringLiteral("Иные причины"));
    EXPECT_EQ(codes.ReasonText(9).left(14), QStringLiteral("Перевод ККТ из"));
}

TEST_F(Dialogs, ReasonCodesBoxesSurviveARestart)
{
    {
        TfmReasonCodes codes;
        // Sets bits 0, 2 and 31; the boxes' states persist in the registry after this dialog is
        // destroyed at the closing brace.
        codes.SetCode(0x80000005u);
    }
    TfmReasonCodes codes;
    EXPECT_EQ(codes.GetCode(), 0x80000005u);
    // The scroll area's inner container adds no segment of its own.
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
    // Each value name joins the dialog, the scroll box and the box name with single dots.
    EXPECT_EQ(reg.ReadInteger("fmReasonCodes.scrlbx.chk0"), 1);
    EXPECT_EQ(reg.ReadInteger("fmReasonCodes.scrlbx.chk22"), 1);
    EXPECT_EQ(reg.ReadInteger("fmReasonCodes.scrlbx.chk1"), 0);
    EXPECT_FALSE(reg.ValueExists("fmReasonCodes.scrlbx..chk0"));
}

TEST_F(Dialogs, AmountsParseWithCommaOrPointAndTheSixteenthRowIsItsOwn)
{
    TfmExPayments2 payments;
    // Every row starts at zero.
    for (int type = 5; type <= 16; ++type)
        EXPECT_EQ(payments.Summ(type), 0);
    payments.Edit(9)->setText(QStringLiteral("12,34"));
    payments.Edit(10)->setText(QStringLiteral("12.34"));
    payments.Edit(13)->setText(QStringLiteral("1"));
    payments.Edit(16)->setText(QStringLiteral("16"));
    // Row 16 is the edit named edtSumm17, so here the index and the name differ by one.
    EXPECT_EQ(payments.Edit(16)->objectName(), QStringLiteral("edtSumm17"));
    PressOk(&payments);
    // Comma and point both work as the decimal separator: 12.34 gives 1234 * 100 = 123400.
    EXPECT_EQ(payments.Summ(9), 1234 * 100);
    EXPECT_EQ(payments.Summ(10), 1234 * 100);
    EXPECT_EQ(payments.Summ(13), 1 * Rub);
    // A row left empty stays zero.
    EXPECT_EQ(payments.Summ(14), 0);
    EXPECT_EQ(payments.Summ(16), 16 * Rub);
    EXPECT_EQ(payments.result(), QDialog::Accepted);
}

TEST_F(Dialogs, ABadRowStopsOkAtThatRow)
{
    TfmExPayments2 payments;
    for (int type = 5; type <= 16; ++type)
        payments.Edit(type)->setText(QString::number(type));
    // A first OK stores each row as its own number.
    PressOk(&payments);
    for (int type = 5; type <= 16; ++type)
        payments.Edit(type)->setText(QString::number(type * 2));
    // Row 9 now holds text that cannot be parsed.
    payments.Edit(9)->setText(QStringLiteral("1.2.3"));
    payments.setResult(QDialog::Rejected);
    // The second OK stores rows 5 to 8 with their doubled values and stops at row 9 with one
    // message naming Summ9. It leaves the result rejected, and rows 10 to 16 keep the values from
    // the first OK.
    PressOk(&payments);

    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().first().contains(QStringLiteral("\"Summ9\"")));
    EXPECT_EQ(payments.result(), QDialog::Rejected);
    for (int type = 5; type <= 8; ++type)
        EXPECT_EQ(payments.Summ(type), type * 2 * Rub) << type;
    for (int type = 10; type <= 16; ++type)
        EXPECT_EQ(payments.Summ(type), type * Rub) << type;
}

TEST_F(Dialogs, TypedAmountsCountOnlyAfterOkButAreRestoredAtTheNextStart)
{
    {
        TfmExPayments payments;
        payments.Edit(3)->setText(QStringLiteral("5"));
        // Typing alone does not change Summ; a typed value counts only after OK.
        EXPECT_EQ(payments.Summ(3), 0);
        EXPECT_EQ(payments.FirstType(), 3);
        EXPECT_EQ(payments.LastType(), 13);
    }
    TfmExPayments payments;
    // The typed text carries over to the next form, which parses it at creation.
    EXPECT_EQ(payments.Edit(3)->text(), QStringLiteral("5"));
    EXPECT_EQ(payments.Summ(3), 5 * Rub);
}

TEST_F(Dialogs, AStoredTextThatDoesNotParseIsReportedAtCreation)
{
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
        reg.WriteString("fmExPayments.edtSumm3", "7");
        // Row 5 holds text that cannot be parsed.
        reg.WriteString("fmExPayments.edtSumm5", "x");
        reg.WriteString("fmExPayments.edtSumm6", "9");
    }
    TfmExPayments payments;
    // Parsing at creation reports row 5 once; row 3 before it is taken, and row 6 after it is not.
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().first().contains(QStringLiteral("\"Summ5\"")));
    EXPECT_EQ(payments.Summ(3), 7 * Rub);
    EXPECT_EQ(payments.Summ(6), 0);
}

TEST_F(Dialogs, ASharedFormIsMadeOnceAtItsFirstUseAndSavesItsInputsWhenReleased)
{
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
    reg.WriteString("fmExPayments.edtSumm3", "5");
    reg.CloseKey();

    TSharedForm<TfmExPayments> payments;
    EXPECT_FALSE(payments) << "no form until the program makes them";
    payments.MakeOnFirstUse();
    ASSERT_TRUE(payments);
    // MakeOnFirstUse only arms the holder; the form is built by the first access through
    // operator-> below.
    EXPECT_EQ(OpenPaymentForms(), 0) << "the start builds no form";
    EXPECT_EQ(payments->Summ(3), 5 * Rub) << "the saved amount is there at the first use";
    TfmExPayments* made = payments.Get();
    EXPECT_EQ(payments.Get(), made);
    EXPECT_EQ(OpenPaymentForms(), 1);
    made->Edit(3)->setText(QStringLiteral("8"));

    // Releasing destroys the form and saves its edits, so 8 replaces the stored 5.
    payments.Release();
    EXPECT_FALSE(payments);
    EXPECT_EQ(OpenPaymentForms(), 0);
    ASSERT_TRUE(reg.OpenKeyReadOnly(BenchParamsKey));
    EXPECT_EQ(reg.ReadString("fmExPayments.edtSumm3"), QStringLiteral("8"));
}
