#pragma once
#include "bench/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// The device's settings tables: structure of a table and a field, one field's value, the
// tables' initialisation, the driver's table editor, and export and import of all tables.
class TfmTable : public TPage {
    Q_OBJECT
public:
    explicit TfmTable(QWidget* owner = nullptr);

private:
    void btnGetTableStructClick();
    void btnGetFieldStructClick();
    void btnReadTableClick();
    void btnWriteTableClick();
    void btnInitTableClick();
    void btnShowTablesDlgClick();
    void btnOpenFileClick();
    void btnExportTablesClick();
    void btnImportTablesClick();
    // The field's name, type, size and, for numbers, range; indent goes before the name and size.
    void AddFieldLines(const QString& indent = {});
    void ShowValue();
    void AddLine(const QString& text);

    QSpinBox* seTableNumber;
    QSpinBox* seRowNumber;
    QSpinBox* seFieldNumber;
    QLineEdit* edtValue;
    QLineEdit* edtFileName;
    QPlainTextEdit* Memo;
};

} // namespace bench
