#pragma once
// The extended reasons for changing a cash register's registration data (fiscal document
// format 1.2), one per bit of a 32-bit mask: bits 0 to 21 and 31 are defined.
#include <QString>

constexpr int ReasonCodeExBits = 32;

// The reason's name without its number; empty for a bit without a reason.
QString ReasonCodeExName(int bit);
