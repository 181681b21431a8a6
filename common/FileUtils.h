#pragma once
// Whole-file reading and writing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class EFOpenError : public std::runtime_error {
public:
    explicit EFOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The whole file; raises EFOpenError when it cannot be opened or read.
QByteArray ReadFileData(const QString& fileName);
// The whole file as text: UTF-8 when its bytes are valid UTF-8, else the ANSI code page;
// raises EFOpenError as ReadFileData does.
QString ReadTextFile(const QString& fileName);
// Replaces the file with the lines as CP1251 text, each ended by CR LF; raises EFOpenError
// when it cannot be written.
void WriteTextLines(const QString& fileName, const QStringList& lines);
