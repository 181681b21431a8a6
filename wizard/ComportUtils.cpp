/*
 * Builds the list of serial ports the device search probes. Update clears the list and adds, in
 * order, the devices enumerated under Roots, the port map's entries whose path exists, and the
 * driver's "COM<n>" names; the last two skip COM numbers already listed. Add drops any port whose
 * friendly name yields no COM number and logs each kept one. The free functions parse the COM
 * number and the USB ids out of names.
 */
#include "wizard/ComportUtils.h"

#include "common/LogFile.h"
#include "common/StringUtils.h"
#include "platform/PortMap.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace wizard {

namespace {

// Parses up to four characters after the key, matched in the lowered text, as hex:
// "USB\VID_1A2B&PID_3C4D" gives 0x1A2B for "vid_", while "vid_12&p" fails to parse and gives 0.
quint16 HexAfter(const QString& hwStr, const QString& key)
{
    const QString lower = hwStr.toLower();
    const qsizetype at = lower.indexOf(key);
    if (at < 0)
        return 0;
    bool ok = false;
    const uint value = lower.mid(at + key.size(), 4).toUInt(&ok, 16);
    return ok ? quint16(value) : 0;
}

} // namespace

int PortNumberOfFriendlyName(const QString& friendlyName)
{
    // A name with "(LPT" is refused even if it also has "(COM".
    if (friendlyName.contains(QLatin1String("(LPT")))
        return -1;
    const qsizetype open = friendlyName.indexOf(QLatin1String("(COM"));
    if (open < 0)
        return -1;
    const qsizetype start = open + 4;
    const qsizetype close = friendlyName.indexOf(QLatin1Char(')'), start);
    if (close < 0)
        return -1;
    bool ok = false;
    // "USB Serial (COM12)" gives 12; "(COMx)" fails to parse and gives -1.
    const int number = friendlyName.mid(start, close - start).toInt(&ok, 10);
    return ok ? number : -1;
}

quint16 VidOfHardwareId(const QString& hwStr) { return HexAfter(hwStr, QStringLiteral("vid_")); }

quint16 PidOfHardwareId(const QString& hwStr)
{
    // Without "vid_", the product id is 0 as well.
    if (!hwStr.toLower().contains(QLatin1String("vid_")))
        return 0;
    return HexAfter(hwStr, QStringLiteral("pid_"));
}

void TSerialPorts::Update(const QStringList& driverPorts, const QString& driverName)
{
    clear();
    GlobalLogger().Debug(QStringLiteral("EnumPorts"));
    for (const platform::TSerialDevice& device : platform::EnumerateSerialDevices(Roots))
        Add(device.FriendlyName, device.HardwareId);

    const QMap<int, QString> mapped = platform::MappedPorts();
    for (auto it = mapped.cbegin(); it != mapped.cend(); ++it)
        if (!HasNumber(it.key()) && QFileInfo::exists(it.value()))
            Add(QStringLiteral("%1 (COM%2)").arg(it.value()).arg(it.key()), it.value());

    // Built once; it matches the whole trimmed name without regard to case, so "com3" gives 3 and
    // "COM3a" nothing.
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : driverPorts) {
        const auto match = comName.match(name.trimmed());
        if (match.hasMatch() && !HasNumber(match.captured(1).toInt()))
            Add(QStringLiteral("%1 (COM%2)").arg(driverName).arg(match.captured(1).toInt()), driverName);
    }
}

void TSerialPorts::Add(const QString& friendlyName, const QString& hwStr)
{
    TSerialPortRec port;
    port.FriendlyName = friendlyName.trimmed();
    port.HWStr = hwStr.trimmed();
    port.ComNumber = PortNumberOfFriendlyName(port.FriendlyName);
    // The name is built before the check, but a port without a number returns without being added.
    port.Name = QStringLiteral("COM%1").arg(port.ComNumber);
    if (port.ComNumber < 0)
        return;
    append(port);
    TLogFile& log = GlobalLogger();
    log.Debug(QStringLiteral("  ") + port.Name);
    log.Debug(QStringLiteral("  ") + port.FriendlyName);
    log.Debug(QStringLiteral("  ") + port.HWStr);
    log.Debug(QStringLiteral("  vid=%1 pid=%2")
                  .arg(IntToHex(VidOfHardwareId(port.HWStr), 4), IntToHex(PidOfHardwareId(port.HWStr), 4)));
    log.Debug(QStringLiteral("----------------"));
}

bool TSerialPorts::HasNumber(int comNumber) const
{
    for (const TSerialPortRec& port : *this)
        if (port.ComNumber == comNumber)
            return true;
    return false;
}

} // namespace wizard
