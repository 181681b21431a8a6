#pragma once
// The virtual KKT behind a driver of a chosen version, for the wizard's version check, and
// with a chosen firmware date.
#include <QDateTime>
#include <array>

// What the driver controls registered here report instead of the virtual KKT's own.
struct TVersionedKKT {
    static inline std::array<int, 4> Version{4, 13, 0, 594};
    static inline QDateTime SoftDate; // the device's own when not valid
};

// Drivers created from now on report this version; a creation failure scripted through the
// test interface still fails them.
void RegisterVersionedKKT(std::array<int, 4> version = {4, 13, 0, 594});
