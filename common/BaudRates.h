#pragma once
// Baud-rate codes of the devices and their connection settings.

// 0 -> 2400 ... 9 -> 921600 bits per second; any other code gives 4800.
int IntToBaudRate(int code);
