#pragma once
// A text that one thread writes while another reads it.
#include <QString>
#include <mutex>

class TThreadString {
public:
    QString GetValue() const
    {
        std::lock_guard guard(FLock);
        return FValue;
    }
    void SetValue(const QString& value)
    {
        std::lock_guard guard(FLock);
        FValue = value;
    }

private:
    QString FValue;
    mutable std::mutex FLock;
};
