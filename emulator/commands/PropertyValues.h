#pragma once
// The typed store behind the virtual KKT's property bag: one member per driver property,
// named and typed as the driver tables give it, with the defaults a fresh driver has.
#include "driver/ZelvikTables.h"

#include <QStringList>
#include <QVariant>

namespace emulator {

// Property numbers in table order, for the call log and the write hooks.
enum TPropertyIndex : int {
#define ZELVIK_PROPERTY_RW(Name, DispId, Type) P_##Name,
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) P_##Name,
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO
    P_Count
};

struct TPropertyValues {
#define ZELVIK_PROPERTY_RW(Name, DispId, Type) driver::types::Type Name{};
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) driver::types::Type Name{};
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    TPropertyValues();

    // A property's value by name (without regard to case); invalid for an unknown name.
    QVariant Value(const QString& name) const;
    static QString NameOf(int index);

    bool ByTcp() const { return ConnectionType == 6; }
    // The computer name stands for the address unless the address is chosen or no name is given.
    QString TcpHost() const { return UseIPAddress || ComputerName.isEmpty() ? IPAddress : ComputerName; }
};

// The automation date of day 0 (30 December 1899), which a TDateTime of no date carries.
QDateTime AutomationZero();

} // namespace emulator
