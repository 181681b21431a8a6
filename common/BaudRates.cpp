/*
 * Maps baud-rate codes to rates and back using one table. The two lookups treat an unknown code
 * differently: code 10 gives 4800 from IntToBaudRate and 115200 from CodeToBaudrate.
 * BaudrateToCode(9600) gives 2.
 */
#include "common/BaudRates.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int Rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int DefaultCode = 6;

// Range check shared by both code-to-rate lookups.
int RateOrDefault(int code, int fallback) { return code >= 0 && code < int(std::size(Rates)) ? Rates[code] : fallback; }

} // namespace

QStringList BaudRateTexts()
{
    QStringList texts;
    for (int rate : Rates)
        texts.append(QString::number(rate));
    return texts;
}

int IntToBaudRate(int code) { return RateOrDefault(code, 4800); }

int CodeToBaudrate(int code) { return RateOrDefault(code, Rates[DefaultCode]); }

int BaudrateToCode(int baudrate)
{
    const auto it = std::find(std::begin(Rates), std::end(Rates), baudrate);
    return it == std::end(Rates) ? DefaultCode : int(it - std::begin(Rates));
}
