#pragma once
// Each program's log switch, kept in its own settings key with the values
//   Enabled      dword, 1 switches logging on (default 0)
//   FileName     sz, the log file (default $XDG_DATA_HOME/Veldar/<program>/Logs/<program>.log)
//   MaxFileSize  dword, MiB before the file rolls over (default 10; 0 means no limit)
//   MaxFileCount dword, numbered old files kept (default 5; 0 means no rollover)
// A missing key leaves logging off; it is then created with the defaults.
#include <QString>

inline const QString BenchLogKey = QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Lumeq\\K7\\Log");
inline const QString WizardLogKey = QStringLiteral("\\SOFTWARE\\Veldar\\Mervalo\\Log");
inline const QString ServerLogKey = QStringLiteral("\\SOFTWARE\\Veldar\\Zelvik\\K7\\Log");

QString DefaultLogFileName(const QString& programName);

// Applies the key's values to GlobalLogger; unreadable settings leave logging off.
void ApplyLogSettings(const QString& key, const QString& programName);

// Creates a missing key with the defaults. Saving waits for the disk, so a program with a window
// calls this once the window is shown.
void WriteMissingLogDefaults(const QString& key, const QString& programName);
