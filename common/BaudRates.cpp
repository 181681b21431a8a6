#include "common/BaudRates.h"

#include <iterator>

int IntToBaudRate(int code)
{
    static const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    return code >= 0 && code < int(std::size(rates)) ? rates[code] : 4800;
}
