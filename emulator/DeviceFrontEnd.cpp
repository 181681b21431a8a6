/*
 * Answers every command frame with its first byte followed by the not-supported-by-model error,
 * whatever the command and the port number.
 */
#include "emulator/DeviceFrontEnd.h"

#include "emulator/DeviceErrors.h"

namespace emulator {

TDeviceFrontEnd::TDeviceFrontEnd(int comNumber) : FComNumber(comNumber) {}

QByteArray TDeviceFrontEnd::Answer(const QByteArray& command)
{
    QByteArray answer = command.left(1);
    answer.append(char(Err::NotSupportedByModel));
    return answer;
}

} // namespace emulator
