/*
 * Builds and saves the notification archive. Add checks each record before putting it in the list.
 * SaveToFile refuses an empty list and writes what FileBytes assembles: a fixed-width header, a
 * CRC placeholder and the records' data, with the CRC then filled in over everything around the
 * placeholder.
 */
#include "untFNNotificationArchive.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"

#include <QSaveFile>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

const QString ArchiveTitle = QStringLiteral("Отчет о реализации маркированного товара");
constexpr int TitleWidth = 66;
constexpr int ProgNameWidth = 256;
constexpr int RNMWidth = 20;
constexpr int FNSerialWidth = 16;
// The header widths add up to this offset: 66 + 256 + 20 + 16 + 1 + 3 × 4 = 371. The CRC follows,
// so the records start at 375.
constexpr int CrcOffset = 371;
constexpr int CrcSize = 4;
constexpr qsizetype MaxRecordData = 0xFFFF;

// Lookup table for the reflected CRC-32 polynomial, built once on the first call.
const std::array<quint32, 256>& Crc32Table()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Runs the CRC-32 register over data; the caller starts with FFFFFFFFh and inverts at the end.
quint32 UpdateCrc32(quint32 reg, QByteArrayView data)
{
    const auto& table = Crc32Table();
    for (const char byte : data)
        reg = table[(reg ^ quint8(byte)) & 0xFF] ^ (reg >> 8);
    return reg;
}

QByteArray UInt32LE(quint32 value) { return IntToBin(value, 4); }

[[noreturn]] void Raise(const QString& message) { throw std::runtime_error(message.toStdString()); }

} // namespace

TFNNotificationArchive::TFNNotificationArchive(
    const QString& progName, qint32 ffdVersion, const QString& fnSerial, const QString& rnm)
    : FProgName(progName),
      FRNM(EncodeCP1251(rnm)),
      FFNSerial(EncodeCP1251(fnSerial)),
      FFFDVersion(ffdVersion)
{}

void TFNNotificationArchive::Add(qint32 number, const QByteArray& data)
{
    if (data.size() > MaxRecordData)
        Raise(QStringLiteral("Notification %1: Data too long").arg(number));
    // The unique_ptr frees the record if either check raises; only after both checks pass is it
    // released and attached to FNotifications.
    auto notification = std::make_unique<TNotification>();
    notification->SetNumber(number);
    notification->SetData(data);
    // Too short to hold its checksum field, it is damaged whatever the rest computes to.
    if (data.size() < 4 || quint16(BinToInt(data, 3, 2)) != notification->GetCRC())
        Raise(QStringLiteral("Notification %1: Invalid CRC").arg(number));
    notification.release()->SetOwner(&FNotifications);
}

QByteArray TFNNotificationArchive::FileBytes() const
{
    const int count = FNotifications.GetCount();
    QByteArray file;
    // Text fields are cut or blank-padded to their widths. The title and program name are padded
    // before encoding, while RNM and serial are already encoded bytes.
    file += EncodeCP866(ArchiveTitle.leftJustified(TitleWidth, ' ', true));
    file += EncodeCP866(FProgName.leftJustified(ProgNameWidth, ' ', true));
    file += FRNM.leftJustified(RNMWidth, ' ', true);
    file += FFNSerial.leftJustified(FNSerialWidth, ' ', true);
    file += char(FFFDVersion & 0xFF);
    // SaveToFile makes sure at least one record exists, so items 0 and count - 1 are valid. The
    // first and last numbers are taken by list position, not by value.
    file += UInt32LE(quint32(FNotifications.GetItem(0)->Number()));
    file += UInt32LE(quint32(FNotifications.GetItem(count - 1)->Number()));
    file += UInt32LE(quint32(count));
    Q_ASSERT(file.size() == CrcOffset);
    file += QByteArray(CrcSize, '\0');
    for (int i = 0; i < count; ++i)
        file += FNotifications.GetItem(i)->GetData();

    // The CRC skips its own four bytes: it runs over bytes 0-370, continues from byte 375 to the
    // end, is inverted and is written lowest byte first.
    const QByteArrayView bytes(file);
    quint32 reg = UpdateCrc32(0xFFFFFFFFu, bytes.first(CrcOffset));
    reg = UpdateCrc32(reg, bytes.sliced(CrcOffset + CrcSize));
    file.replace(CrcOffset, CrcSize, UInt32LE(~reg));
    return file;
}

void TFNNotificationArchive::SaveToFile(const QString& fileName) const
{
    if (FNotifications.GetCount() == 0)
        Raise(QStringLiteral("Нет ни одного уведомления"));
    const QByteArray bytes = FileBytes();

    // QSaveFile writes to a temporary file; commit is reached only after a complete write, and a
    // file that is not committed is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Raise(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}
