/*
 * Tests the correction page. Combo indexes and sum edits become the parameters of
 * FNBuildCorrectionReceipt2 or of the older FNBuildCorrectionReceipt. The result is checked in
 * three places: the recorded call, the memo the page fills from the finished document, and the
 * document's tags. The failure cases are a tax system the device was not registered for, a sum
 * that is not a number, and a scripted failure of FNBeginCorrectionReceipt.
 */
#include "bench/pages/fiscal/fmuFNOperation2.h"
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {
auto& Driver() { return driver::DriverWith<driver::TFNMembers>(); }
} // namespace

using namespace bench;

class FNCorrectionPage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        page = AddPage<TfmFNOperation2>();
    }
    // Returns the page's result memo as plain text.
    QString Memo() const { return Find<QPlainTextEdit>(page, "Memo")->toPlainText(); }

    TfmFNOperation2* page = nullptr;
};

TEST_F(FNCorrectionPage, ACorrectionWithItsBasisKeepsTheBasisAndTheSumsAsTags)
{
    Find<QComboBox>(page, "cbCorrectionType")->setCurrentIndex(1);
    Find<QComboBox>(page, "cbCalculationSign")->setCurrentIndex(1);
    // Tax system index 5 is sent as TaxType 32, which the device refuses as not registered. The
    // half-built document is then cancelled so the next attempt can start.
    Find<QComboBox>(page, "cbTaxSystem")->setCurrentIndex(5);
    SetText(page, "edtSumm1", QStringLiteral("100"));
    SetText(page, "edtSumm2", QStringLiteral("89,5"));
    SetText(page, "edtSumm3", QStringLiteral("10,5"));
    SetText(page, "edtSumm20", QStringLiteral("3"));
    SetText(page, "edtDocNumber", QStringLiteral("12"));
    Find<QDateEdit>(page, "dtpDate")->setDate(QDate(2026, 2, 3));
    Press(page, "btnCorrectionReceiptWithTags");
    const auto refused = LastCall("FNBuildCorrectionReceipt2");
    EXPECT_EQ(refused.Property("TaxType").toInt(), 32);
    EXPECT_EQ(refused.ResultCode, emulator::Err::FNNotAsRegistered) << "the factory device is registered for ОСН alone";
    EXPECT_NE(LastDocument().Type, emulator::FNDoc::Correction);
    ASSERT_EQ(Driver().FNCancelDocument(), 0);

    // Index 0 gives TaxType 1, and calculation sign index 1 gives 3. The entered 3 in Summ20
    // arrives as 30000.
    Find<QComboBox>(page, "cbTaxSystem")->setCurrentIndex(0);
    Press(page, "btnCorrectionReceiptWithTags");
    const auto build = LastCall("FNBuildCorrectionReceipt2");
    ASSERT_EQ(build.ResultCode, 0);
    EXPECT_EQ(build.Property("CalculationSign").toInt(), 3);
    EXPECT_EQ(build.Property("TaxType").toInt(), 1);
    EXPECT_EQ(build.Property("CorrectionType").toInt(), 1);
    EXPECT_EQ(build.Property("Summ20").toLongLong(), 30000);
    EXPECT_FALSE(build.Property("AddTaxesEnabled").toBool());

    const auto document = LastDocument();
    // A negative field width left-justifies each label in 24 columns, which gives three lines:
    // receipt number, FD number and fiscal sign.
    EXPECT_EQ(Memo(),
        QStringLiteral(" %1: %2\n %3: %4\n %5: %6")
            .arg(QStringLiteral("Номер чека"), -24)
            .arg(document.ReceiptNumber)
            .arg(QStringLiteral("Номер ФД"), -24)
            .arg(document.Number)
            .arg(QStringLiteral("Фискальный признак"), -24)
            .arg(document.FiscalSign));
    const QStringList tags = LastDocumentTags();
    EXPECT_EQ(Driver().DocumentType, emulator::FNDoc::Correction);
    const QString midnight = StrToHex(IntToBin(QDateTime(QDate(2026, 2, 3), QTime(0, 0)).toSecsSinceEpoch(), 4));
    // The expected tags are "12" as 31 32 and then local midnight of the date. The cash 89,5
    // appears as 8950 = 0x22F6, stored as F6 22, and the cashless 10,5 as 1050, stored as 1A 04.
    EXPECT_EQ(tags.mid(0, 5), (QStringList{"1179:31 32", "1178:" + midnight, "1173:01", "1031:F6 22", "1081:1A 04"}));
    EXPECT_TRUE(tags.contains("1055:01"));
    EXPECT_TRUE(tags.filter(QRegularExpression("^1123:")).isEmpty()) << "the sum of 7/107 was not to be sent";
}

TEST_F(FNCorrectionPage, AnInvalidSumStopsBeforeTheReceiptAndTheOlderFormTakesOneSum)
{
    // A sum that is not a number produces one message naming "Summ8", and the receipt is never
    // built.
    SetText(page, "edtSumm8", QStringLiteral("x"));
    dialogs.Clear();
    Press(page, "btnFNBuildCorrectionReceipt2");
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNBuildCorrectionReceipt2"));
    ASSERT_EQ(dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs.MessageTexts().first().contains("\"Summ8\""));

    Find<QComboBox>(page, "cbCalculationSign")->setCurrentIndex(1);
    SetText(page, "edtSumm1", QStringLiteral("5"));
    // The older form takes one sum. Calculation sign index 1 becomes CheckType 3, and the entered
    // 5 becomes a document sum of 50000.
    Press(page, "btnFNBuildCorrectionReceipt");
    const auto build = LastCall("FNBuildCorrectionReceipt");
    ASSERT_EQ(build.ResultCode, 0);
    EXPECT_EQ(build.Property("CheckType").toInt(), 3);
    EXPECT_EQ(LastDocument().Sum, 50000);
    EXPECT_EQ(Memo().split('\n').size(), 3);

    // A failing start clears the memo and builds nothing.
    Emulator().ScriptResults("FNBeginCorrectionReceipt", "2");
    Emulator().ClearCallLog();
    Press(page, "btnCorrectionReceiptWithTags");
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_EQ(Emulator().CalledMethods(), QStringList{"FNBeginCorrectionReceipt"});
}
