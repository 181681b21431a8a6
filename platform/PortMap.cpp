/*
 * Translates between COM numbers and device paths through the store's port-map key: a string value
 * COM<n> overrides the default /dev/ttyS<n-1>, and the reverse lookup accepts a default only when
 * no entry claims its number.
 */
#include "platform/PortMap.h"

#include "platform/Registry.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

QString ValueName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }

// COM1 is /dev/ttyS0, COM3 is /dev/ttyS2.
QString DefaultPath(int comNumber) { return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1); }

// Two spellings of one device: the same file after links are followed, or the same clean path
// when the file is not there.
bool SameDevice(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    // With either file missing, the absolute paths are compared without following links.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

int ComNumberOfValue(const QString& name)
{
    // One to six digits without a leading zero, in any case: "com3" gives 3, while "COM03" and
    // "COM0" give -1.
    static const QRegularExpression pattern(
        QStringLiteral("^COM([1-9][0-9]{0,5})$"), QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

QString PortDevicePath(int comNumber)
{
    if (comNumber < 1)
        return {};
    TRegistry reg;
    if (reg.OpenKeyReadOnly(kPortMapKey)) {
        const QString path = reg.ReadString(ValueName(comNumber));
        if (!path.isEmpty())
            return path;
    }
    return DefaultPath(comNumber);
}

void SetPortDevicePath(int comNumber, const QString& devicePath)
{
    TRegistry reg;
    // The key is made when missing, even when the call only removes an entry.
    if (!reg.OpenKey(kPortMapKey, true))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(ValueName(comNumber)));
    if (devicePath.isEmpty())
        reg.DeleteValue(ValueName(comNumber));
    else
        reg.WriteString(ValueName(comNumber), devicePath);
}

QMap<int, QString> MappedPorts()
{
    QMap<int, QString> mapped;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(kPortMapKey))
        return mapped;
    for (const QString& name : reg.GetValueNames()) {
        const int n = ComNumberOfValue(name);
        // An entry of another type is skipped, as ReadString would raise for it.
        if (n < 1 || reg.GetDataType(name) != TRegDataType::rdString)
            continue;
        const QString path = reg.ReadString(name);
        if (!path.isEmpty())
            mapped.insert(n, path);
    }
    return mapped;
}

int PortNumberOfDevice(const QString& devicePath)
{
    const QMap<int, QString> mapped = MappedPorts();
    // Entries are tried in number order, so of two numbers naming one device the lower wins.
    for (auto it = mapped.cbegin(); it != mapped.cend(); ++it)
        if (SameDevice(it.value(), devicePath))
            return it.key();
    static const QRegularExpression ttyS(QStringLiteral("^ttyS([0-9]{1,5})$"));
    const auto match = ttyS.match(QFileInfo(devicePath).fileName());
    if (match.hasMatch() && QFileInfo(devicePath).absolutePath() == "/dev") {
        // ttyS4 gives 5, taken only when COM5 is not mapped to another device.
        const int n = match.captured(1).toInt() + 1;
        if (!mapped.contains(n))
            return n;
    }
    return -1;
}

} // namespace platform
