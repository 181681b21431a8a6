#pragma once
// A named front for GlobalLogger: every line starts with the component's name.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <exception>

class TLogger {
public:
    explicit TLogger(const QString& name);

    QString Name() const { return FName; }
    // Whether lines reach the log; a caller with a costly message checks it before making one.
    bool Enabled() const;

    void Info(const QString& message) const;
    void Debug(const QString& message) const;
    // With an exception its message follows in parentheses; without, the message stands alone.
    void Error(const QString& message, const std::exception* err = nullptr) const;
    void WriteMethodName(const QString& methodName) const;
    void WriteMethodValue(const QString& methodName, const QVariant& value) const;
    void WriteSeparator() const;
    void WriteTxData(const QByteArray& data) const;
    void WriteRxData(const QByteArray& data) const;
    // Hex dump, 20 bytes a line; empty data writes the prefix alone.
    void WriteData(const QString& prefix, const QByteArray& data) const;

private:
    const QString FName;
};
