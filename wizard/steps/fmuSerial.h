#pragma once
// A new registration checks the device's serial number and, on a device without one, writes
// the number typed or scanned.
#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

namespace wizard {

// A scanned code "a;b;serial;..." gives its third field; any other text is the number itself.
QString ExtractSerial(const QString& text);

class TfmEnterSerial : public TParamPage {
    Q_OBJECT

public:
    explicit TfmEnterSerial(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the device's number; a number of zeros only, or none, is not entered.
    bool SerialEntered(QString& serial);

    QLineEdit* edtSerial;
    QLabel* lblSerialEntered;
};

} // namespace wizard
