#pragma once
// Fixed-pitch fonts by name, on machines that may not have the named one.
#include <QFont>
#include <QString>

namespace platform {

// The named family where it is installed, else the system's fixed-pitch font in its place.
QFont FixedPitchFont(const QString& family);

} // namespace platform
