#pragma once
// The time zones the registration pages offer, in list order: the entry and the hint that names
// the zone's regions. The eleven zones come first, then an entry without a zone whose hint asks
// for a choice; the device's time-zone field takes an entry's position plus one.
#include <QString>
#include <span>

struct TTimeZone {
    const char* Entry;
    const char* Hint;
};

std::span<const TTimeZone> TimeZones();
// The zones without the last entry.
int TimeZoneCount();
// The value of the entry at index for the device's time-zone field.
int TimeZoneValue(int index);
// Translated texts of a zone; the hint of an index out of range is the last entry's.
QString TimeZoneText(int index);
QString TimeZoneHint(int index);
