#pragma once
// The reasons for re-registering a cash register: the reason code of a re-registration, and the
// extended reasons for changing its registration data (fiscal document format 1.2), one per bit
// of a 32-bit mask, of which bits 0 to 21 and 31 are defined. The names are translated.
#include <QString>
#include <QtGlobal>

constexpr int FirstReasonCode = 1;
constexpr int LastReasonCode = 4;

// The name of a reason code from first to last; empty for any other code.
QString ReasonCodeName(int code);

constexpr int ReasonCodeExBits = 32;

// The reason's name without its number; empty for a bit without a reason.
QString ReasonCodeExName(int bit);
// The bits of the mask that name no reason.
quint32 UnnamedReasonCodeExBits(quint32 mask);
