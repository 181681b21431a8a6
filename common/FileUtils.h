#pragma once
// Whole-file reading.
#include <QByteArray>
#include <QString>
#include <stdexcept>

class EFOpenError : public std::runtime_error {
public:
    explicit EFOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The whole file; raises EFOpenError when it cannot be opened or read.
QByteArray ReadFileData(const QString& fileName);
