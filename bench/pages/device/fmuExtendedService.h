#pragma once
#include "bench/frame/untPages.h"

#include <QByteArray>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace bench {

// One-button service operations: raw commands of the device's FEh group, writes into the
// service table 10, the two print-form table batches and two read-outs.
class TfmExtendedService : public TPage {
    Q_OBJECT
public:
    explicit TfmExtendedService(QWidget* owner = nullptr);

private:
    QPushButton* AddButton(const char* name, const QString& caption, const QString& hint = {});
    void SendServiceCommand(const QByteArray& bytes);
    // Writes one field of row 1 under the service-table password, restoring Password afterwards.
    void SetServiceTableValue(int table, int field, int value);
    void SetTableValue(int table, int field, int value);
    void SetPrintForm(bool classic);
    void btnGetFwVersionClick();
    void btnFNOSUSupportClick();

    QComboBox* cbLogSettings;
    QLineEdit* edtFwVersion;
    QLineEdit* edtOSUSupport;
};

// The text of the fiscal storage's OSU support value.
QString OsuSupportValueToString(int value);
// The service-table password: the setting ServiceTablePassword of the bench, its default when unset.
int ServiceTablePassword();
inline constexpr int DefaultServiceTablePassword = 30;
// The board's firmware version out of the answer bytes: the code and the result dropped,
// blanks and control characters trimmed.
QString BoardVersionOfAnswer(const QByteArray& answer);

} // namespace bench
