// The device's service functions: the general clearing, the service centre's password, the
// authorization key and the files written onto the SD card.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"

namespace emulator {

// Clear wipes every bank, the non-clearable sums and corrections included. So the clearing is
// refused while any document is open or the fiscal storage has a shift open.
int TVirtualDevice::ResetSummary()
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (FFN.SessionOpen)
        return Err::WrongMode;
    FRegisters.Clear();
    Touch();
    return Err::Ok;
}

int TVirtualDevice::SetServicePassword(int password, int newPassword)
{
    if (password != FServicePassword)
        return Err::WrongPassword;
    // Takes up to eight decimal digits. The old password is checked first, so a wrong one is
    // reported before a bad new one.
    if (newPassword < 0 || newPassword > 99999999)
        return Err::BadParameters;
    FServicePassword = newPassword;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::WriteAuthKey(const QByteArray& key, bool rewrite)
{
    if (key.size() != 16)
        return Err::BadParameters;
    // rewrite must match whether a key exists: a first key needs rewrite false, and a replacement
    // needs true.
    if (rewrite != HasAuthKey())
        return Err::WrongOperation;
    FAuthKey = key;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::ResetAuthKey()
{
    FAuthKey.clear();
    Touch();
    return Err::Ok;
}

int TVirtualDevice::FormatCard()
{
    for (int f = 0; f < 2; ++f) {
        FCardNextBlock[f] = 0;
        FCardBytes[f] = 0;
        FCardClosed[f] = false;
    }
    Touch();
    return Err::Ok;
}

// Only counts blocks and bytes for file types 0 and 1. Blocks must come numbered 0, 1, 2 and on,
// and block 0 restarts the file. A gap, such as 3 after 0 and 1, is refused with the counters
// unchanged. Empty data closes a file only once it has at least one byte.
int TVirtualDevice::LoadCardBlock(int fileType, int blockNumber, const QByteArray& data)
{
    if (fileType != 0 && fileType != 1)
        return Err::BadParameters;
    if (data.isEmpty()) {
        if (FCardBytes[fileType] == 0)
            return Err::WrongOperation;
        FCardClosed[fileType] = true;
        Touch();
        return Err::Ok;
    }
    if (data.size() > 128)
        return Err::BadParameters;
    if (blockNumber == 0) {
        FCardNextBlock[fileType] = 0;
        FCardBytes[fileType] = 0;
        FCardClosed[fileType] = false;
    }
    if (blockNumber != FCardNextBlock[fileType])
        return Err::BadParameters;
    ++FCardNextBlock[fileType];
    FCardBytes[fileType] += data.size();
    Touch();
    return Err::Ok;
}

} // namespace emulator
