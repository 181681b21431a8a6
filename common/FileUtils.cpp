#include "common/FileUtils.h"

#include "common/StringUtils.h"

#include <QFile>
#include <QStringDecoder>

QByteArray ReadFileData(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return data;
}

QString ReadTextFile(const QString& fileName)
{
    const QByteArray data = ReadFileData(fileName);
    // A byte-order mark names the encoding (UTF-16 and UTF-32 included); without one the text is
    // UTF-8 when it reads as such, else the ANSI code page.
    if (const auto marked = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*marked);
        const QString text = decoder.decode(data);
        if (!decoder.hasError())
            return text;
    }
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
