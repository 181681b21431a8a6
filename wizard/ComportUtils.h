#pragma once
// The serial ports the device search probes: this computer's, the port map's, and those the
// driver reaches by itself (the virtual KKT's devices), each once, with its COM number.
#include "platform/SerialPorts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wizard {

struct TSerialPortRec {
    QString Name; // "COM" + number
    QString FriendlyName;
    QString HWStr;
    int ComNumber = -1;
};

// The number of "(COM<n>)" in a friendly name; -1 for a parallel port "(LPT...", a name
// without "(COM", without ")" after it, or without a number between them.
int PortNumberOfFriendlyName(const QString& friendlyName);
// USB vendor and product ids: the 4 hex digits after "vid_" and "pid_" (without regard to
// case); 0 when missing or not a number, and both 0 without "vid_".
quint16 VidOfHardwareId(const QString& hwStr);
quint16 PidOfHardwareId(const QString& hwStr);

class TSerialPorts : public QList<TSerialPortRec> {
public:
    // Lists the ports again: this computer's, then the port map's entries whose device exists,
    // then driverPorts ("COM<n>" names) described by driverName, leaving out numbers listed.
    void Update(const QStringList& driverPorts = {}, const QString& driverName = {});

    // Where this computer's ports are read from.
    platform::TSerialEnumRoots Roots;

private:
    void Add(const QString& friendlyName, const QString& hwStr);
    bool HasNumber(int comNumber) const;
};

} // namespace wizard
