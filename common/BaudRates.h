#pragma once
// Baud-rate codes of the devices and their connection settings: code n is the n-th rate of
// 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600.
#include <QStringList>

// The rates as the items of a choice list, item n for code n.
QStringList BaudRateTexts();

// Code to bits per second; any other code gives 4800.
int IntToBaudRate(int code);
// The same table where an unknown code means the driver's default rate, 115200.
int CodeToBaudrate(int code);
// Bits per second to code; a rate not in the table gives 6 (115200).
int BaudrateToCode(int baudrate);
