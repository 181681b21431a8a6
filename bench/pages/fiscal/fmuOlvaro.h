#pragma once
// Fast payments through the driver's payment methods: a payment by a QR code or by a fixed cash
// link, the cash link itself, status, cancel and refund; the payment QR code on the page and on
// the device's paper.
#include "bench/pages/fiscal/Sbp.Client.h"
#include "bench/frame/untPages.h"

#include <QImage>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace bench {

class TReportWriter;

QString StatusCodeToStr(int status);
// The text centred in width characters; a longer text is unchanged.
QString GetCenterAlignedString(const QString& text, int width);
// Characters of a line: the dots divided by the dots of a character, 40 without a character width.
int CharsPerLine(int printWidth, int charWidth);
// Characters of font 1 on a line; 40 when the device does not say.
int GetPrintWidth();

// The QR picture: white, the code stretched from the top-left corner as far as the shorter side.
class TQrBox : public QWidget {
    Q_OBJECT
public:
    explicit TQrBox(QWidget* parent);
    void SetPicture(const QImage& modules);
    const QImage& Picture() const { return FModules; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FModules;
};

class TfmOlvaro : public TPage {
    Q_OBJECT
public:
    explicit TfmOlvaro(QWidget* owner = nullptr);
    ~TfmOlvaro() override;

    void UpdatePage() override;
    void UpdateObject() override;
    // The text of the QR code drawn last; empty until one is drawn.
    QString QRCode() const { return FQRCode; }

private:
    void btnCreatePayDataClick();
    void btnCreatePayDataByLinkClick();
    void btnCreateCashRegisterCodeClick();
    void btnShowLinkClick();
    void btnCheckStatusClick();
    void btnCancelClick();
    void btnRefundClick();
    void btnPrintQRClick();

    // Shows a code, to be printed on request; an empty text leaves the one shown.
    void DrawQr(const QString& text);
    void ClearQr();
    void Log(const QString& line);
    void LogPayStatus();
    void TakePaymentIds();

    QLineEdit* edtSum;
    QLineEdit* edtServerPaymentID;
    QLineEdit* edtClientPaymentID;
    QLineEdit* edtCashRegisterCode;
    QPlainTextEdit* memResult;
    TQrBox* pbQr;
    std::unique_ptr<TReportWriter> FReport;
    QString FQRCode;
    // The payment service's own client lives with the page; the buttons go through the driver.
    std::unique_ptr<TOlvaroClient> FClient;
};

} // namespace bench
