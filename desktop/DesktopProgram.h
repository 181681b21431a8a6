#pragma once
// The window programs as the desktop meets them: each its own icon, drawn for it
// (desktop/icons/<program>.svg) and carried by the program's library as the PNG sizes rendered from
// it (kkt_program_icon), so that no picture plugin is needed to show it, and the name of its menu
// entry.
#include <QIcon>
#include <QString>

class QWidget;

// The programs by the names of their binaries, which are also their icons' and menu entries' names.
inline const QString BenchProgram = QStringLiteral("lumeqtst");
inline const QString WizardProgram = QStringLiteral("mervalo");
inline const QString ServerProgram = QStringLiteral("hubrik");

// The icon of one of the programs above, in every size it was rendered in; a null icon for one whose
// icon this binary does not carry.
QIcon ProgramIcon(const QString& program);

// The start of a window program: its icon for every window that has none of its own, and its
// menu entry's name, by which the desktop matches its windows to the entry.
void SetUpDesktopProgram(const QString& program);

// With the environment variable set, the program ends as soon as it runs with its main window
// made, once it has printed a line to the standard output: "shown", then, each after a tab, the
// window's title, the folder its catalogs come from and the captions of its visible buttons (joined
// by "|"), which are in the interface's language. The start-up benchmark and the installed
// programs' test start the programs so.
void ExitWhenShown(QWidget& mainWindow, const char* variable);
