/*
 * Checks the reports page and its key update text. Each report button must clear the result memo
 * and call its driver method exactly once. The calculation state report is read line by line and
 * compared with the storage's document number. Emulator clock advance is used to check the
 * unconfirmed document count, and a scripted failure checks that the memo stays empty.
 */
#include "bench/pages/device/fmuReports.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;
namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TFNMembers>(); }
} // namespace

TEST(ReportsTexts, KeyUpdateResult)
{
    const struct {
        int code;
        int status;
        QString text;
    } cases[] = {
        {0, 6,
            "ОБНОВЛЕНО КЛЮЧЕЙ: 1, ОШИБОК НЕТ\r\nОбновление ключей проверки не выполнено. Обратитесь в службу "
            "технической поддержки"},
        {0, 0, "ОБНОВЛЕНО КЛЮЧЕЙ: 0, ОШИБОК НЕТ"},
        {254, 1, "Обновление не требуется\r\nОбновление ключей проверки не выполнено."},
        {255, 0, "НЕТ СВЯЗИ"},
        {48, 0, "ФН не отвечает"},
    };
    // The text depends on both code and status: code 0 reports the updated key count, status 6
    // adds a failure line, and 254, 255 and 48 each have their own text.
    for (const auto& c : cases)
        EXPECT_EQ(GetUpdateKeysResult(c.code, c.status), c.text) << c.code << ' ' << c.status;
}

class ReportsPage : public PageFixture<TfmReports> {
protected:
    // The page's result memo as plain text.
    QString Memo() const { return Find<QPlainTextEdit>("memResult")->toPlainText(); }
};

TEST_F(ReportsPage, EveryButtonClearsTheMemoAndCallsItsMethodOnce)
{
    const struct {
        const char* button;
        const char* method;
    } cases[] = {
        {"btnOpenSession", "OpenSession"},
        {"btnPrintReportWithoutCleaning", "PrintReportWithoutCleaning"},
        {"btnPrintDepartmentReport", "PrintDepartmentReport"},
        {"btnPrintTaxReport", "PrintTaxReport"},
        {"btnPrintCashierReport", "PrintCashierReport"},
        {"btnPrintHourlyReport", "PrintHourlyReport"},
        {"btnPrintWareReport", "PrintWareReport"},
        {"btnPrintOperationReg", "PrintOperationReg"},
        {"btnPrintReportWithCleaning", "PrintReportWithCleaning"},
        {"btnPrintZReportInBuffer", "PrintZReportInBuffer"},
        {"btnPrintZReportFromBuffer", "PrintZReportFromBuffer"},
    };
    // Fills the memo first, so the first button checked must really clear it.
    Press("btnBuildCalculationStateReport");
    ASSERT_FALSE(Memo().isEmpty());
    for (const auto& c : cases) {
        Emulator().ClearCallLog();
        Press(c.button);
        // Counted, not merely present, so a method called twice fails the case.
        EXPECT_EQ(Emulator().CalledMethods().count(c.method), 1) << c.button;
        EXPECT_TRUE(Memo().isEmpty()) << c.button;
    }
    // The shift was opened and then closed by the report with cleaning.
    Driver().RegisterNumber = 159;
    ASSERT_EQ(Driver().GetOperationReg(), 0);
    EXPECT_GE(static_cast<int>(Driver().ContentsOfOperationRegister), 1);
}

TEST_F(ReportsPage, CalculationStateReportShowsItsDocument)
{
    Press("btnBuildCalculationStateReport");
    const QStringList lines = Memo().split('\n');
    // Four lines: document number, fiscal sign, unconfirmed count and the date of the first
    // unconfirmed document.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(
        lines.at(0), QStringLiteral(" Номер ФД                : %1").arg(static_cast<int>(Driver().DocumentNumber)));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral(" Фискальный признак      : ")));
    // Right after setup one document is still unconfirmed, so a date is shown.
    EXPECT_EQ(lines.at(2), QStringLiteral(" Кол-во неподтвержденных документов: 1"));
    EXPECT_NE(lines.at(3), QStringLiteral(" Дата первого неподтвержденного документа: нет"));

    // Once the operator's tickets have come for every document, none waits and no date is shown.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 3);
    // Refreshes the storage status after the clock advance, before the report is built again.
    ASSERT_EQ(Driver().FNGetStatus(), 0);
    Press("btnBuildCalculationStateReport");
    EXPECT_EQ(Memo().split('\n').mid(2),
        (QStringList{QStringLiteral(" Кол-во неподтвержденных документов: 0"),
            QStringLiteral(" Дата первого неподтвержденного документа: нет")}));

    // A failed build leaves the memo empty, with no partial lines.
    Emulator().ScriptResults("FNBuildCalculationStateReport", QVector<int>{2});
    Press("btnBuildCalculationStateReport");
    EXPECT_TRUE(Memo().isEmpty());
}
