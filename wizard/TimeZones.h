#pragma once
// The time zones the work-mode page offers: the list entry, the value the device's time-zone
// field takes, and the hint that names the zone's regions.
#include <QString>
#include <span>

namespace wizard {

struct TTimeZone {
    const char* Entry;
    int Value;
    const char* Hint;
};

std::span<const TTimeZone> TimeZones();

} // namespace wizard
