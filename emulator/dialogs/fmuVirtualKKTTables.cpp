/*
 * Lets the user edit a copy of the device tables. The combo box lists each table the copy defines,
 * and choosing another one first stores the grid's edits into the copy, then refills the grid from
 * the chosen table. Edited stores the grid once more. It hands back the copy only when no field
 * refused a value; otherwise it returns the first refusal code and leaves the caller's tables as
 * they were.
 */
#include "emulator/dialogs/fmuVirtualKKTTables.h"

#include "common/LangUtils.h"
#include "emulator/model/DeviceErrors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace emulator {

TfmVirtualKKTTables::TfmVirtualKKTTables(const TDeviceTables& tables, QWidget* parent)
    : QDialog(parent),
      FTables(tables)
{
    setObjectName(QStringLiteral("fmVirtualKKTTables"));
    setWindowTitle(GetRes("Таблицы виртуальной ККТ"));
    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // Tables are numbered from 1, and the loop stops at the first number Def does not know. Each
    // item carries its table number as data, which ShowTable reads back.
    for (int t = 1; const TTableDef* def = FTables.Def(t); ++t)
        cbTable->addItem(QStringLiteral("%1. %2").arg(t).arg(def->Name), t);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(GetRes("Поля таблицы"));
    auto* tableLabel = new QLabel(GetRes("Таблица:"), this);
    tableLabel->setBuddy(cbTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(tableLabel);
    tableRow->addWidget(cbTable, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tableRow);
    layout->addWidget(Grid, 1);
    layout->addWidget(buttons);
    resize(720, 480);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The items were added before this connection, so no change signal reached ShowTable; the
    // first table is shown by hand below.
    connect(cbTable, &QComboBox::currentIndexChanged, this, &TfmVirtualKKTTables::ShowTable);
    ShowTable(0);
}

void TfmVirtualKKTTables::ShowTable(int index)
{
    // The edits of the table being left go into the copy first, while FShown still names it, since
    // clear() below discards the grid's items.
    StoreTable();
    FShown = cbTable->itemData(index).toInt();
    const TTableDef* def = FTables.Def(FShown);
    if (!def)
        return;
    Grid->clear();
    Grid->setRowCount(def->Rows);
    Grid->setColumnCount(def->Fields.size());
    QStringList names;
    for (const TFieldDef& field : def->Fields)
        names.append(field.Name);
    Grid->setHorizontalHeaderLabels(names);
    // Rows and fields are counted from 1 in the tables and from 0 in the grid. If Read leaves the
    // value untouched, the cell shows empty text.
    for (int r = 1; r <= def->Rows; ++r)
        for (int f = 1; f <= def->Fields.size(); ++f) {
            QVariant value;
            FTables.Read(FShown, r, f, value);
            Grid->setItem(r - 1, f - 1, new QTableWidgetItem(value.toString()));
        }
    // A field's name is seen whole: the grid scrolls sideways instead.
    Grid->resizeColumnsToContents();
}

// Keeps the shown table's edits before another table is shown; the first refused value is kept
// as the dialog's result.
void TfmVirtualKKTTables::StoreTable()
{
    const TTableDef* def = FTables.Def(FShown);
    if (!def)
        return;
    // The grid's own size bounds the loops too, so an empty grid (before any table was shown)
    // stores nothing.
    for (int r = 1; r <= def->Rows && r <= Grid->rowCount(); ++r)
        for (int f = 1; f <= def->Fields.size() && f <= Grid->columnCount(); ++f) {
            const QString text = Grid->item(r - 1, f - 1) ? Grid->item(r - 1, f - 1)->text() : QString();
            QVariant current;
            FTables.Read(FShown, r, f, current);
            // Unchanged cells are skipped, so only edited fields go through Write and its checks;
            // the comparison is on the text shown.
            if (text == current.toString())
                continue;
            QVariant value = text;
            // A numeric field takes its trimmed text as a 64-bit integer: " 12 " becomes 12, while
            // "12a" or empty text fails. A failure records BadValue unless an earlier refusal is
            // already kept.
            if (!def->Fields[f - 1].IsString) {
                bool ok = false;
                value = text.trimmed().toLongLong(&ok);
                if (!ok) {
                    FResult = FResult ? FResult : int(Err::BadValue);
                    continue;
                }
            }
            // Only the first nonzero code is kept, but later cells are still tried, and the writes
            // that succeed land in the copy.
            if (int code = FTables.Write(FShown, r, f, value); code && !FResult)
                FResult = code;
        }
}

int TfmVirtualKKTTables::Edited(TDeviceTables& tables)
{
    // The shown table's edits are otherwise stored only when another table is chosen.
    StoreTable();
    if (FResult)
        return FResult;
    // The copy is handed back only on success, so a refusal also withholds the writes that were
    // accepted.
    tables = FTables;
    return Err::Ok;
}

} // namespace emulator
