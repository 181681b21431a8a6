#pragma once
// Marking codes under FFD 1.2: the storage checks a code (locally and online), the checked code
// is accepted or declined, a code is sent with a receipt item; every result decoded into lines.
#include "bench/frame/untPages.h"

#include <QPlainTextEdit>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace bench {

class TReportWriter;

// The code memo: the GS character, typed or pasted, becomes the marker "<0x1D>" in the text;
// the clipboard itself stays as it is.
class TBarcodeMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The memo text as the driver takes it: CR LF pairs removed, and for ASCII every "<0x1D>" (any
// letter case) turned into the GS byte.
QString TakeBarcode(const QString& text, bool hex);

QString CheckItemLocalResultToStr(int value);
QString CheckItemLocalErrorToStr(int value);
QString MarkingTypeToStr2(int value);
QString KMServerErrorCodeToStr(int value);
QString KMServerCheckingStatusToStr(int value);
QString ReasonErrorToStr(int value);
QString MarkingTypeToStr(int type, int extendedType);
QString MCCheckStatusToStr(int value);
QString MCNotificationStatusToStr(int value);
QString MCStorageSizeToStr(int value);

class TfmFNKTN2 : public TPage {
    Q_OBJECT
public:
    explicit TfmFNKTN2(QWidget* owner = nullptr);
    ~TfmFNKTN2() override;

    void FormShow() override;

private:
    void UpdateForm();
    void chkOSUSignClick();
    void SetBarcode();
    void AddCheckLines(const QString& reasonLabel);
    void AddSavedResult();
    void btnFNCheckItemBarcodeClick();
    void btnFNSendItemBarcodeClick();
    void btnFNAcceptMakringCodeClick();
    void btnFNDeclineMarkingCodeClick();
    void btnFNMarkingClearBufferClick();
    // Status and notifications (fmuFNKTN2Status.cpp)
    QWidget* NewNotificationBox(QWidget* parent);
    void btnFNGetKMServerExchangeStatusClick();
    void btnFNGetMarkingCodeWorkStatusClick();
    void btnFNBeginReadNotificationsClick();
    void btnFNReadNotificationBlockClick();
    void btnReadNotificationClick();
    void btnFNConfirmNotificationReadClick();

    TBarcodeMemo* memBarcode;
    QRadioButton* rbASCII;
    QRadioButton* rbHEX;
    QComboBox* cbItemStatus;
    QComboBox* cbMeasureUnit;
    QLineEdit* edtQuantity;
    QCheckBox* chkDivisionalQuantity;
    QLineEdit* edtNumerator;
    QLineEdit* edtDenominator;
    QCheckBox* chkOSUSign;
    QCheckBox* chkSeparateKT;
    QLineEdit* edtNotificationNumber;
    QLineEdit* edtCheckSum;
    QPlainTextEdit* memResult;
    std::unique_ptr<TReportWriter> FReport;
};

} // namespace bench
