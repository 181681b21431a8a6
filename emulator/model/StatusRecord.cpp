/*
 * Builds the status answer from the device's status: operator, software and storage versions,
 * counters, mode, clock, serial number and INN, appended field by field in the order a serial
 * client reads them.
 */
#include "emulator/model/StatusRecord.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/VirtualDevice.h"

namespace emulator {

namespace {

// Always exactly four bytes: the CP1251 text is padded with zero bytes or cut.
void PutVersion(QByteArray& out, const QString& version) { out += EncodeCP1251(version).leftJustified(4, '\0', true); }

void PutDate(QByteArray& out, const QDate& date)
{
    out += char(date.day());
    out += char(date.month());
    // Two digits only: 2024 gives 24.
    out += char(date.year() % 100);
}

} // namespace

QByteArray StatusRecord(const TVirtualDevice& device, int operatorNumber)
{
    const TDeviceStatus s = device.Status();
    QByteArray out;
    out += char(operatorNumber);
    PutVersion(out, device.SoftVersion());
    out += IntToBin(TVirtualDevice::SoftBuild(), 2);
    PutDate(out, TVirtualDevice::SoftDate());
    out += char(s.LogicalNumber);
    out += IntToBin(s.DocumentNumber, 2);
    out += IntToBin(s.Flags, 2);
    // Mode in the low nibble, its status in the high one: mode 2, status 3 give 0x32.
    out += char((s.Mode & 0x0F) | (s.ModeStatus & 0x0F) << 4);
    out += char(s.AdvancedMode);
    out += char(0); // the port the command came by
    // The fiscal storage's software.
    PutVersion(out, QStringLiteral("1.0"));
    out += IntToBin(1, 2);
    PutDate(out, TVirtualDevice::SoftDate());
    // 1+4+2+3+1+2+2+1+1+1+4+2+3 bytes so far make 27.
    Q_ASSERT(out.size() == StatusClockAt);
    PutDate(out, s.Now.date());
    out += char(s.Now.time().hour());
    out += char(s.Now.time().minute());
    out += char(s.Now.time().second());
    out += char(0); // storage flags
    // The serial number's last nine characters as a number, kept to its low 32 bits.
    out += IntToBin(qint64(s.SerialNumber.right(9).toULongLong() & 0xFFFFFFFF), 4);
    out += IntToBin(s.LastClosedSession, 2);
    out += IntToBin(0, 2); // free records of the classic fiscal memory
    out += char(0);
    out += char(0);
    out += IntToBin(s.INN.toLongLong(), 6);
    return out;
}

} // namespace emulator
