#pragma once
// The virtual KKT's own table editor: every table of the device, its rows and fields in a grid,
// edited on a copy that the device takes when the dialog is accepted.
#include "emulator/model/DeviceTables.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

namespace emulator {

class TfmVirtualKKTTables : public QDialog {
public:
    explicit TfmVirtualKKTTables(const TDeviceTables& tables, QWidget* parent = nullptr);

    // The tables with the grid's edits; 0, or the result code of the first value a field refuses.
    int Edited(TDeviceTables& tables);

    QComboBox* cbTable;
    QTableWidget* Grid;

private:
    void ShowTable(int index);
    void StoreTable();

    TDeviceTables FTables;
    int FShown = 0;
    int FResult = 0;
};

} // namespace emulator
