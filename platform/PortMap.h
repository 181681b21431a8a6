#pragma once
// Serial ports are numbered as on Windows (COM1, COM2, ...). The store key below maps a number to
// a device path; a number without an entry is /dev/ttyS<n-1>. Tests point numbers at
// pseudo-terminals through the same key.
#include <QMap>
#include <QString>

namespace platform {

inline constexpr char kPortMapKey[] = "\\SOFTWARE\\Veldar\\Zelvik\\Ports";

// The highest COM number the programs give a device, as the Windows edition's COM names go.
inline constexpr int MaxComNumber = 256;

// The device path of COM<comNumber>; empty for a number below 1.
// Raises ERegistryException when the entry exists but is not a string.
QString PortDevicePath(int comNumber);

// Points COM<comNumber> at devicePath; an empty path removes the entry, so the default applies.
// Raises ERegistryException when the store cannot be written.
void SetPortDevicePath(int comNumber, const QString& devicePath);

// The map's own entries, number to device path, in number order; entries that are no COM name
// or no text are left out.
QMap<int, QString> MappedPorts();

// The number whose path leads to devicePath (following symbolic links): an entry of the map,
// else the default of /dev/ttyS<k> when no entry takes COM<k+1> elsewhere; -1 when none does.
int PortNumberOfDevice(const QString& devicePath);

} // namespace platform
