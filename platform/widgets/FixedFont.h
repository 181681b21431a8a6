#pragma once
// Fixed-pitch fonts by name, on machines that may not have the named one.
#include <QFont>
#include <QString>

namespace platform {

// The named family where it is installed, else the system's fixed-pitch font; so the font a
// widget reports is the one it shows (and a font dialog opens on it).
QFont FixedPitchFont(const QString& family);

} // namespace platform
