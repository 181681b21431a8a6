#pragma once
// The time zones of the registration page: the item text and its hint.
#include <QString>

namespace bench {

// The texts of the time-zone list and the hint of each zone; the hint without a zone is last.
int TimeZoneCount();
QString TimeZoneText(int index);
QString TimeZoneHint(int index);

} // namespace bench
