#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TFNNotificationArchive;

namespace bench {

// "Arc_" with the storage's serial number and the document range.
QString GetDefaultFileName(const QString& serialNumber, int first, int last);
// The fiscal document format version of the device, low byte.
int GetFFDVersion();

// Exports the fiscal storage's documents as an archive file and its notifications about sold
// marked goods as the notification archive, confirming them only once the file is written.
class TfmFNArchive : public TPage {
    Q_OBJECT
public:
    explicit TfmFNArchive(QWidget* owner = nullptr);

    void FormShow() override;

private:
    void btnReadFNArchiveClick();
    void btnReadLastDocClick();
    void btnGetNotificationCountClick();
    void btnSaveNotificationsClick();
    void chkDownloadAllClick();

    // The notifications into the archive: all of them, or count from the first number.
    void ReadNotifications(TFNNotificationArchive& archive, int first, bool all, int count);
    void SetProgress(int position);
    void SetProgressSteps(int steps);
    void CheckStopped();

    QSpinBox* seFirstDocumentNumber;
    QSpinBox* seLastDocumentNumber;
    QCheckBox* chkIncludeMarkingOnly;
    QProgressBar* Progress;
    QLabel* lblPercent;
    QPushButton* btnStop;
    QCheckBox* chkDownloadAll;
    QLineEdit* edtFirstNotification;
    QLineEdit* edtNotificationCount;
};

} // namespace bench
