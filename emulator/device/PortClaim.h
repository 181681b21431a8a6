#pragma once
// One COM number of the port map, held by this process for its pseudo-terminal. A lock file in
// the runtime folder tells a live holder from an entry a holder left behind when it was killed.
#include <QString>

namespace lumeqdev {

class TPortClaim {
public:
    // Points COM<comNumber> at devicePath. Raises std::runtime_error when a live process holds the
    // number, or when the lock or the entry cannot be written.
    TPortClaim(int comNumber, const QString& devicePath);
    // Removes the entry, unless it has been pointed elsewhere since.
    ~TPortClaim();
    TPortClaim(const TPortClaim&) = delete;
    TPortClaim& operator=(const TPortClaim&) = delete;

    static QString LockPath(int comNumber);

private:
    int FComNumber;
    QString FDevicePath;
    int FLock = -1;
};

} // namespace lumeqdev
