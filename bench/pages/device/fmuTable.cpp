/*
 * Shows and edits the device's settings tables through the driver. Each button handler copies the
 * spin boxes and edits into driver properties, makes one driver call, and on a result of 0 reads
 * the driver's properties back into the memo or the value edit. On any other result the memo stays
 * cleared and nothing is shown. AddFieldLines and ShowValue are the shared read-back steps, and
 * they rely on the field properties filled by the preceding successful call.
 */
#include "bench/pages/device/fmuTable.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Settings.h"
#include "driver/members/Tables.h"
#include "platform/widgets/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
// All handlers reach the driver through this view with the settings, graphics and tables members.
// A property set on it is the input of the next call, and after the call it holds that call's
// output.
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TGraphicsMembers, driver::TTablesMembers>();
}
} // namespace

TfmTable::TfmTable(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTable"));

    seTableNumber = NewSpinEdit(this, "seTableNumber", 1);
    seRowNumber = NewSpinEdit(this, "seRowNumber", 1);
    seFieldNumber = NewSpinEdit(this, "seFieldNumber", 1);
    // Starts as a 40-character digit string. Write table sends whatever text is here as the
    // field's value.
    edtValue = NewEdit(this, "edtValue", QStringLiteral("0123456789012345678901234567890123456789"));
    edtFileName = NewEdit(this, "edtFileName", QString());
    QPushButton* btnOpenFile = NewChooserButton(this, "btnOpenFile", QStringLiteral("Выбрать файл"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Таблицы"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFileName);
    fileRow->addWidget(btnOpenFile);
    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Номер таблицы:"), seTableNumber);
    inputs->addRow(QStringLiteral("Номер ряда:"), seRowNumber);
    inputs->addRow(QStringLiteral("Номер поля:"), seFieldNumber);
    inputs->addRow(QStringLiteral("Значение:"), edtValue);
    // Given a layout rather than a widget, addRow would make a label with no buddy, so the label
    // is built with edtFileName as its buddy.
    inputs->addRow(NewBuddyLabel(this, QStringLiteral("Имя файла:"), edtFileName), fileRow);

    auto* btnGetTableStruct = NewButton(this, "btnGetTableStruct", QStringLiteral("Получить структуру таблицы"));
    auto* btnGetFieldStruct = NewButton(this, "btnGetFieldStruct", QStringLiteral("Получить структуру поля"));
    auto* btnReadTable = NewButton(this, "btnReadTable", QStringLiteral("Прочитать таблицу"));
    auto* btnWriteTable = NewButton(this, "btnWriteTable", QStringLiteral("Записать таблицу"));
    auto* btnInitTable = NewButton(this, "btnInitTable", QStringLiteral("Инициализировать таблицы"));
    auto* btnShowTablesDlg = NewButton(this, "btnShowTablesDlg", QStringLiteral("Редактирование таблиц..."));
    auto* btnExportTables = NewButton(this, "btnExportTables", QStringLiteral("Сохранить таблицы в файл"));
    auto* btnImportTables = NewButton(this, "btnImportTables", QStringLiteral("Загрузить таблицы из файла"));
    auto* buttons = NewButtonColumn({btnGetTableStruct, btnGetFieldStruct, btnReadTable, btnWriteTable, btnInitTable,
        btnShowTablesDlg, btnExportTables, btnImportTables});

    // The button column spans both rows on the right and the memo sits under the inputs.
    // Stretching column 0 and row 1 gives the memo the spare space.
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->addWidget(Memo, 1, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    ConnectButton(btnGetTableStruct, &TfmTable::btnGetTableStructClick);
    ConnectButton(btnGetFieldStruct, &TfmTable::btnGetFieldStructClick);
    ConnectButton(btnReadTable, &TfmTable::btnReadTableClick);
    ConnectButton(btnWriteTable, &TfmTable::btnWriteTableClick);
    ConnectButton(btnInitTable, &TfmTable::btnInitTableClick);
    ConnectButton(btnShowTablesDlg, &TfmTable::btnShowTablesDlgClick);
    ConnectButton(btnExportTables, &TfmTable::btnExportTablesClick);
    ConnectButton(btnImportTables, &TfmTable::btnImportTablesClick);
    ConnectGuarded(btnOpenFile, &TfmTable::btnOpenFileClick);
}

void TfmTable::AddLine(const QString& text) { Memo->appendPlainText(text); }

// Reads the field properties left by a successful GetFieldStruct, ReadTable or WriteTable. With an
// indent of four spaces, a number field prints five lines, and only the first and third are
// indented.
void TfmTable::AddFieldLines(const QString& indent)
{
    AddLine(indent + QStringLiteral("%1: %2").arg(GetRes("Название поля"), static_cast<QString>(Driver().FieldName)));
    AddLine(Driver().FieldType ? GetRes("Тип поля: строка") : GetRes("Тип поля: число"));
    AddLine(indent + QStringLiteral("%1: %2").arg(GetRes("Размер поля")).arg(static_cast<int>(Driver().FieldSize)));
    // A nonzero FieldType is a string field, which has no range. The limits are printed as
    // unsigned 32-bit numbers.
    if (!Driver().FieldType) {
        AddLine(
            QStringLiteral("%1: %2").arg(GetRes("Мин. значение")).arg(static_cast<quint32>(Driver().MINValueOfField)));
        AddLine(
            QStringLiteral("%1: %2").arg(GetRes("Макс. значение")).arg(static_cast<quint32>(Driver().MAXValueOfField)));
    }
}

// The last call's FieldType picks the form: the string property as is, or the integer property
// cast to int.
void TfmTable::ShowValue()
{
    if (Driver().FieldType)
        edtValue->setText(Driver().ValueOfFieldString);
    else
        edtValue->setText(QString::number(static_cast<int>(Driver().ValueOfFieldInteger)));
}

void TfmTable::btnGetTableStructClick()
{
    Memo->clear();
    Driver().TableNumber = seTableNumber->value();
    if (Driver().GetTableStruct() != 0)
        return;
    AddLine(QStringLiteral("%1: %2").arg(GetRes("Название таблицы"), static_cast<QString>(Driver().TableName)));
    // RowNumber and FieldNumber come back as the table's counts. They are the same properties the
    // read and write handlers use as inputs, so those handlers set them again from the spin boxes.
    AddLine(QStringLiteral("%1: %2").arg(GetRes("Количество рядов: ")).arg(static_cast<int>(Driver().RowNumber)));
    AddLine(QStringLiteral("%1: %2").arg(GetRes("Количество полей")).arg(static_cast<int>(Driver().FieldNumber)));
}

void TfmTable::btnGetFieldStructClick()
{
    Memo->clear();
    Driver().TableNumber = seTableNumber->value();
    Driver().FieldNumber = seFieldNumber->value();
    if (Driver().GetFieldStruct() == 0)
        AddFieldLines();
}

void TfmTable::btnReadTableClick()
{
    Memo->clear();
    Driver().TableNumber = seTableNumber->value();
    Driver().FieldNumber = seFieldNumber->value();
    Driver().RowNumber = seRowNumber->value();
    if (Driver().ReadTable() != 0)
        return;
    AddFieldLines();
    ShowValue();
}

void TfmTable::btnWriteTableClick()
{
    Memo->clear();
    Driver().TableNumber = seTableNumber->value();
    Driver().FieldNumber = seFieldNumber->value();
    Driver().RowNumber = seRowNumber->value();
    // The value always goes as text through ValueOfFieldString, number fields included. After
    // success the field is described under a heading and the value shown is the one the driver
    // then holds.
    Driver().ValueOfFieldString = edtValue->text();
    if (Driver().WriteTable() != 0)
        return;
    AddLine(GetRes("Структура поля") + QStringLiteral(":"));
    AddFieldLines(QStringLiteral("    "));
    ShowValue();
}

void TfmTable::btnInitTableClick()
{
    // InitTable runs only on Yes; No or closing the box sends nothing.
    if (platform::MessageBox(this, GetRes("Вы уверены?"), GetRes("Инициализировать таблицы"), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        Driver().InitTable();
}

void TfmTable::btnShowTablesDlgClick()
{
    // Before opening its editor, the driver is given the native handle of this page's top-level
    // window, cast to int.
    Driver().ParentWnd = static_cast<int>(window()->winId());
    Driver().ShowTablesDlg();
}

void TfmTable::btnOpenFileClick()
{
    // One save dialog with an overwrite prompt picks the name for both export and import. If it
    // returns no name, the edit keeps its text.
    platform::TFileDialogParams params;
    params.DefaultExt = QStringLiteral("csv");
    params.Filter = QStringLiteral("CSV (*.csv)|*.csv|ALL (*.*)|*.*");
    params.FileName = edtFileName->text();
    params.OverwritePrompt = true;
    if (auto name = platform::Dialogs::Current().SaveFile(this, params))
        edtFileName->setText(*name);
}

void TfmTable::btnExportTablesClick()
{
    // The name is taken as typed; ExportTables and ImportTables read it from FileName.
    Driver().FileName = edtFileName->text();
    Driver().ExportTables();
}

void TfmTable::btnImportTablesClick()
{
    Driver().FileName = edtFileName->text();
    Driver().ImportTables();
}

} // namespace bench
