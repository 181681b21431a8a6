#pragma once
// The process-wide log writer: timestamped CP1251 lines with size-limited numbered rollover.
// It writes only while enabled and given a file name; otherwise every call is a cheap no-op.
#include <QString>
#include <atomic>
#include <exception>
#include <mutex>

class TLogFile {
public:
    TLogFile();
    virtual ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    bool Enabled() const;
    void SetEnabled(bool value);
    QString FileName() const;
    void SetFileName(const QString& value);
    // Size limit in MiB; 0 or less: no limit.
    int MaxFileSize() const;
    void SetMaxFileSize(int value);
    // Numbered old files kept; 0 or less: no rollover.
    int MaxFileCount() const;
    void SetMaxFileCount(int value);

    void Trace(const QString& data);
    void Info(const QString& data);
    void Error(const QString& data);
    void Error(const QString& data, const std::exception& e);
    void Debug(const QString& data);

private:
    void Write(const char* level, const QString& data);
    bool OpenFile();
    void CloseFile();
    void RollOver();
    static QString LineHeader();

    int FHandle = -1;
    QString FFileName;
    // Read without the lock: the check of every line that is not written.
    std::atomic<bool> FEnabled{false};
    int FMaxFileSize = 0;
    int FMaxFileCount = 0;
    mutable std::mutex FLock;
};

// Created on first use, closed when the program ends.
TLogFile& GlobalLogger();
