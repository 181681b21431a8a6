#pragma once
// The texts of the marking-code check keys' update, as the status and shift pages show it.
#include <QString>

namespace bench {

// Number of updated keys held in a key-update status.
int GetKeysCount(int status);
QString UpdateKeysErrorCodeToStr(int code, int status);
QString UpdateKeysStatusToStr(int status);
// The key-update state after a shift was opened: the result text, and on a line of its own what
// the user must do when the update failed.
QString GetUpdateKeysResult(int resultCode, int status);

} // namespace bench
