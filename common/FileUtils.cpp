/*
 * Reads whole files under a byte limit and writes lists of lines as CP1251 text, raising
 * EFOpenError on failure. ReadFileData opens the file and reads it through ReadAtMost, then turns
 * an open error, a read error or an oversize file into EFOpenError. ReadTextFile decodes those
 * bytes, while CheckFileSize only tests the size the file system reports and reads nothing.
 */
#include "common/FileUtils.h"

#include "common/LangUtils.h"
#include "common/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <QStringDecoder>

QString FileTooLargeMessage(const QString& fileName, qint64 size, qint64 maxBytes)
{
    return GetRes("Файл \"%1\" слишком велик: %2 байт, допустимо не более %3 байт")
        .arg(fileName)
        .arg(size)
        .arg(maxBytes);
}

std::optional<QByteArray> ReadAtMost(QFile& file, qint64 maxBytes)
{
    // A remaining size above the limit is refused without reading. Asking for maxBytes + 1 bytes
    // then catches a file whose reported size is smaller than its content, because one byte past
    // the limit is enough to refuse it.
    if (file.size() - file.pos() > maxBytes)
        return std::nullopt;
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

void CheckFileSize(const QString& fileName, qint64 maxBytes)
{
    const qint64 size = QFileInfo(fileName).size();
    if (size > maxBytes)
        throw EFOpenError(FileTooLargeMessage(fileName, size, maxBytes));
}

QByteArray ReadFileData(const QString& fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    auto data = ReadAtMost(file, maxBytes);
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    if (!data)
        throw EFOpenError(FileTooLargeMessage(fileName, std::max(file.size(), maxBytes + 1), maxBytes));
    return *data;
}

QString ReadTextFile(const QString& fileName, qint64 maxBytes)
{
    const QByteArray data = ReadFileData(fileName, maxBytes);
    // A byte-order mark names the encoding (UTF-16 and UTF-32 included); without one the text is
    // UTF-8 when it reads as such, else the ANSI code page.
    if (const auto marked = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*marked);
        const QString text = decoder.decode(data);
        if (!decoder.hasError())
            return text;
    }
    // Also reached when decoding by the byte-order mark fails, so such data is tried as UTF-8 and
    // then through DecodeCP1251.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(data);
    return utf8.hasError() ? DecodeCP1251(data) : text;
}

void WriteTextLines(const QString& fileName, const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines)
        data += EncodeCP1251(line) + "\r\n";
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        throw EFOpenError(QString("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}
