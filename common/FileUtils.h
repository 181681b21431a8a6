#pragma once
// Whole-file reading and writing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class EFOpenError : public std::runtime_error {
public:
    explicit EFOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class QFile;

// Each reader of whole files names the most it takes; a larger file is refused before it is
// read, so what a user picks cannot freeze the window or fill the memory.

// The message for a file above its reader's limit, naming its size and the limit.
QString FileTooLargeMessage(const QString& fileName, qint64 size, qint64 maxBytes);
// The rest of the open file when it holds at most maxBytes, else nothing; reads no more than
// maxBytes + 1 even where the system gives no size.
std::optional<QByteArray> ReadAtMost(QFile& file, qint64 maxBytes);
// Raises EFOpenError with FileTooLargeMessage when the file holds more than maxBytes.
void CheckFileSize(const QString& fileName, qint64 maxBytes);
// The whole file; raises EFOpenError when it cannot be opened or read, or holds more than
// maxBytes.
QByteArray ReadFileData(const QString& fileName, qint64 maxBytes);
// The whole file as text: UTF-8 when its bytes are valid UTF-8, else the ANSI code page;
// raises EFOpenError as ReadFileData does.
QString ReadTextFile(const QString& fileName, qint64 maxBytes);
// Replaces the file with the lines as CP1251 text, each ended by CR LF; raises EFOpenError
// when it cannot be written.
void WriteTextLines(const QString& fileName, const QStringList& lines);
