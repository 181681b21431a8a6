#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>

class QLabel;
class QProgressBar;

namespace bench {

// Sizes of the files the SD card takes (0 loader, 1 firmware): below the minimum a file is
// refused; above it a file gets a closing empty block, a loader only on devices whose software
// version does not begin with "D.3".
int CardFileMinimumSize(int fileType);
bool CardFileNeedsClosingBlock(int fileType, qint64 size, bool versionD3);

// Formats the device's SD card and writes a loader or firmware file onto it, 128 bytes a call.
class TfmSDCard : public TPage {
    Q_OBJECT
public:
    explicit TfmSDCard(QWidget* owner = nullptr);

    // The most a loader or firmware file may hold.
    static constexpr qint64 MaxCardFileBytes = 64 * 1024 * 1024;

    // Sends the file's data as the given file type (0 loader, 1 firmware).
    void WriteFile(int fileType, const QByteArray& data);

private:
    void btnFormatSDCardClick();
    void ChooseAndWrite(int fileType);
    void WriteBlocks(int fileType, const QByteArray& data);

    QProgressBar* Progress;
    QLabel* lblLoading;
    QLabel* lblSuccess;
};

} // namespace bench
