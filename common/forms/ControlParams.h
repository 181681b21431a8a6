#pragma once
// Saving and restoring what the user typed or chose, one settings value per input control,
// named by its dotted path of object names from the form down ("fmMain.pnlMain.edtPassword").
// Qt's own containers (objectName "qt_...", such as a tab widget's stack or a scroll area's
// viewport) and the widget a scroll area scrolls add no segment. Tab sheets have no name and add an empty one, so the
// price field of a page on a group's tab is "fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtPrice".
// Skipped: widgets with the property Tag = 1000 together with everything inside them,
// read-only edits and memos, and separate windows.
//
//   QSpinBox                     value        dword
//   QLineEdit, QTextEdit,
//   QPlainTextEdit (writable)    text         sz, its first 4096 characters
//   QComboBox                    index        dword (-1 when none)
//   QCheckBox, QRadioButton      checked      dword 0 or 1
//   QDateTimeEdit                date-time    binary, 8-byte double: days since 30.12.1899
//
// Restoring sets the control as the user would, so its change signals fire. A value of another
// type is told and skipped (SettingsValues.h); the other controls are restored.
#include <QString>

class QWidget;

namespace platform {
class TRegistry;
}

// The test bench's key of every form's inputs and its window layout.
inline const QString BenchParamsKey = QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Lumeq\\K7\\Param");

// path: the value-name prefix, the form's name for a whole form. reg: an open key.
void SaveControlParams(const QString& path, QWidget* parent, platform::TRegistry& reg);
void LoadControlParams(const QString& path, QWidget* parent, platform::TRegistry& reg);
// The path of control inside form, as the walk from form (named formPath) names it: the
// prefix that loads or saves control's inputs alone under the names the whole form gives them.
QString ControlParamsPath(const QString& formPath, const QWidget* form, const QWidget* control);
