#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>
#include <atomic>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace bench {

// A block's bytes as memo lines of 16 bytes, hex pairs each followed by a blank.
QStringList DumpBlockLines(const QByteArray& block);

// Reads a memory image of the device: block by block by hand, or all blocks in a worker thread,
// then saves it or shows it in the hex view.
class TfmReadDump : public TPage {
    Q_OBJECT
public:
    explicit TfmReadDump(QWidget* owner = nullptr);

    void Initialize() override;
    // Buttons come back without "Прервать", which serves only a running download.
    void EnableButtons(bool value) override;
    const QByteArray& Dump() const { return FDump; }
    bool Downloading() const { return FWorker->Running(); }

private:
    void btnDampRequestClick();
    void btnGetDataClick();
    void btnInterruptDataStreamClick();
    void btnStartClick();
    void btnStopClick();
    void btnViewDataClick();
    void btnSaveDumpClick();
    void ThreadProc();
    void UpdateProgress();
    void OnCompleted();
    // Whether the image holds every block the request announced.
    bool Complete() const { return FBlockNumber.load() == FCount; }

    QComboBox* cbDeviceCode;
    QLineEdit* edtBlockCount;
    QLineEdit* edtBlockNumber;
    QPlainTextEdit* Memo;
    QPushButton* btnStop;
    QProgressBar* ProgressBar;
    QLabel* lblCount;
    QTimer* Timer;

    QByteArray FDump;
    int FCount = 0;
    std::atomic<int> FBlockNumber{0};
    int FResultCode = 0;
    QString FResultCodeDescription;
    std::unique_ptr<TPageWorker> FWorker;
};

} // namespace bench
