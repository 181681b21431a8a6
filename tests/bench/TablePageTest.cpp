/*
 * Tests the table page, which reads and writes the emulated device's tables by the table, row and
 * field chosen in three spin boxes. Select sets those three numbers. Lines splits the memo, where
 * the page writes the structure of a table or field, and Value is the edit that holds the field's
 * text. The expected names, sizes and ranges come from the emulator's tables. Scripted failures
 * show what the page keeps on an error, and export and import take their file from the dialogs'
 * scripted answer.
 */
#include "bench/pages/device/fmuTable.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <tuple>

namespace {
// Only the result members are needed here, to read ResultCode.
auto& Driver() { return driver::DriverWith<driver::TResultMembers>(); }
} // namespace

using namespace bench;

class TablePage : public PageFixture<TfmTable> {
protected:
    void Select(int table, int row, int field)
    {
        Find<QSpinBox>("seTableNumber")->setValue(table);
        Find<QSpinBox>("seRowNumber")->setValue(row);
        Find<QSpinBox>("seFieldNumber")->setValue(field);
    }
    QStringList Lines() const { return Find<QPlainTextEdit>("Memo")->toPlainText().split('\n'); }
    QLineEdit* Value() const { return Find("edtValue"); }
};

TEST_F(TablePage, TableAndFieldStructure)
{
    // Table 1, row 1, field 6 is a one-byte number from 0 to 4, and several tests below reuse it.
    Select(1, 1, 6);
    Press("btnGetTableStruct");
    EXPECT_EQ(
        Lines(), (QStringList{"Название таблицы: Тип и режим кассы", "Количество рядов: : 1", "Количество полей: 30"}));
    Press("btnGetFieldStruct");
    EXPECT_EQ(Lines(),
        (QStringList{"Название поля: Количество строк рекламного текста", "Тип поля: число", "Размер поля: 1",
            "Мин. значение: 0", "Макс. значение: 4"}));
}

TEST_F(TablePage, ReadingAStringFieldShowsNoRange)
{
    // Table 4, row 12, field 1 is a 48-character string, and a string field lists no minimum or
    // maximum.
    Select(4, 12, 1);
    Press("btnReadTable");
    EXPECT_EQ(Lines(), (QStringList{"Название поля: Строка", "Тип поля: строка", "Размер поля: 48"}));
    EXPECT_EQ(Value()->text(), QStringLiteral("ВИРТУАЛЬНАЯ ККТ"));
}

TEST_F(TablePage, AnUnsignedFieldShowsItsMaximumUnsigned)
{
    // Field 12 of table 17 is unsigned, so its maximum prints in full as 4294967295, which is 2^32
    // - 1.
    Select(17, 1, 12);
    Press("btnGetFieldStruct");
    EXPECT_EQ(Lines().last(), QStringLiteral("Макс. значение: 4294967295"));
}

TEST_F(TablePage, AFailedReadLeavesMemoAndValue)
{
    Select(1, 1, 6);
    Value()->setText("keep");
    // A ReadTable failure empties the memo but leaves the value field as it was typed.
    Emulator().ScriptResults("ReadTable", QVector<int>{0x5D});
    Press("btnReadTable");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
    EXPECT_EQ(Value()->text(), QStringLiteral("keep"));
}

TEST_F(TablePage, WritingANumberShowsTheIndentedStructureAndTheValueReadBack)
{
    Select(1, 1, 6);
    // The text " 2" is sent as typed, leading space included. The page then reads the field back
    // and shows "2". In the structure, the name and size lines are indented and the other lines
    // are not.
    Value()->setText(" 2");
    Press("btnWriteTable");
    EXPECT_EQ(Lines(),
        (QStringList{"Структура поля:", "    Название поля: Количество строк рекламного текста", "Тип поля: число",
            "    Размер поля: 1", "Мин. значение: 0", "Макс. значение: 4"}));
    EXPECT_EQ(Value()->text(), QStringLiteral("2"));
    EXPECT_EQ(Emulator().CallLog().first().Property("ValueOfFieldString").toString(), QStringLiteral(" 2"));
}

TEST_F(TablePage, InitialisingAsksFirst)
{
    // A No answer must keep InitTable from running, and a Yes answer lets it run once.
    dialogs.AnswerMessage(QMessageBox::No);
    Press("btnInitTable");
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("Вы уверены?"));
    EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("Инициализировать таблицы"));
    EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Warning);
    EXPECT_TRUE(Methods().isEmpty());
    dialogs.AnswerMessage(QMessageBox::Yes);
    Press("btnInitTable");
    EXPECT_EQ(Methods(), QStringList{"InitTable"});
}

TEST_F(TablePage, ExportThenImportBringsTheTablesBack)
{
    QTemporaryDir dir;
    // The scripted file answer fills edtFileName, and export writes the tables there. The write to
    // table 4, row 1, field 1 is then undone by import, so reading it back gives an empty value.
    dialogs.AnswerFile(dir.filePath("t.csv"));
    Press("btnOpenFile");
    EXPECT_EQ(dialogs.Last().File.DefaultExt, QStringLiteral("csv"));
    EXPECT_TRUE(dialogs.Last().File.OverwritePrompt);
    EXPECT_EQ(Find("edtFileName")->text(), dir.filePath("t.csv"));
    Press("btnExportTables");
    Select(4, 1, 1);
    Value()->setText("changed");
    Press("btnWriteTable");
    Press("btnImportTables");
    Press("btnReadTable");
    EXPECT_EQ(Value()->text(), QString());
    // Only the first logged method is checked here, and it must be the export.
    EXPECT_EQ(Methods().mid(0, 1), QStringList{"ExportTables"});
    EXPECT_EQ(Driver().ResultCode, 0);
}

TEST_F(TablePage, TheDriversTableEditorWritesWhatWasEditedOnAccept)
{
    for (const auto& [text, accept, expected, code] :
        {std::tuple{"3", true, "3", 0}, {"9", true, "3", 0x6A}, {"1", false, "3", 0}}) {
        // The handler receives the dialog the driver opens, and its return value decides whether
        // that dialog is accepted.
        Emulator().SetDialogHandler([text = QString(text), accept = accept](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>("Grid");
            grid->item(0, 5)->setText(text); // table 1, field 6: 0 to 4
            return accept;
        });
        Press("btnShowTablesDlg");
        EXPECT_EQ(Driver().ResultCode, code) << text;
        Select(1, 1, 6);
        Press("btnReadTable");
        EXPECT_EQ(Value()->text(), QString(expected)) << text;
    }
}
