#pragma once
// The driver's logical devices: named connection profiles addressed by number, one of them
// active. The driver object keeps them; the active one's connection is the driver's.
#include <QList>
#include <QString>

namespace emulator {

struct TLogicalDevice {
    int Number = 0;
    QString Name;
    int ComNumber = 1;
    int BaudRate = 0;
    int Timeout = 0;
    QString ComputerName;
};

class TLogicalDevices {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    // The number the new device got.
    int Add(TLogicalDevice device);
    bool Remove(int number);
    // nullptr for a number or index that is not there.
    TLogicalDevice* Find(int number);
    const TLogicalDevice* At(int index) const;
    int Active() const { return FActive; }
    void SetActive(int number) { FActive = number; }

private:
    QList<TLogicalDevice> FList;
    int FActive = 0;
};

} // namespace emulator
