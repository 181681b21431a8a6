#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace bench {

class TVarnoxListener;

// Listens for the text monitored devices send over TCP or UDP and shows it line by line.
class TfmVarnox : public TPage {
    Q_OBJECT
public:
    explicit TfmVarnox(QWidget* owner = nullptr);

    // The memo keeps this many lines and characters; older ones are dropped. A longer line goes
    // on in the next memo lines.
    static constexpr int MaxMemoLines = 10000;
    static constexpr int MaxMemoChars = 1000000;
    static constexpr int MaxLineChars = 4096;

private:
    void btnOpenPortClick();
    void btnClosePortClick();
    void btnSaveDataClick();
    void ServerData(const QByteArray& data);
    void AppendToMemo(const QStringList& lines);
    void PeerRefused();
    QString GetLineData(const QByteArray& data) const;

    QRadioButton* rbTCP;
    QRadioButton* rbUDP;
    QLineEdit* edtPort;
    QPushButton* btnOpenPort;
    QPushButton* btnClosePort;
    QCheckBox* chbShowData;
    QCheckBox* chbCP866;
    QLabel* lblLineCount;
    QLabel* lblRefusedCount;
    QPlainTextEdit* Memo;
    QPushButton* btnClear;
    QPushButton* btnSaveData;
    TVarnoxListener* FListener;
    int FLineCount = 0;
    int FRefusedCount = 0;
};

} // namespace bench
