#pragma once
// The storage's notifications about sold marked goods as the pages read them through the driver.
#include <QByteArray>
#include <QString>

namespace bench {

// The state of the notifications' transfer, as the exchange status gives it.
QString MessageStateToStr(int value);
// One notification gathered from the storage's blocks; false when none is left or a block
// starts in the middle of one.
bool ReadNotification(int& number, QByteArray& data);

} // namespace bench
