/*
 * Builds a page for fast payments through the driver's payment methods. Each button copies what it
 * needs from the edits into the driver, calls one method, checks the result and logs the
 * processing response to the memo. The payment QR code, or the cash link, is kept in FQRCode and
 * drawn in a TQrBox. Printing later sends that kept text to the device as a 2D barcode. UpdatePage
 * and UpdateObject keep the cash link edit and the driver's property in step.
 */
#include "bench/pages/fiscal/fmuOlvaro.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "common/forms/DesignScale.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Payments.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "platform/widgets/QrCode.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
// One driver view covering settings, status, receipts, printing, graphics and payment members; the
// page uses all of them.
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers, driver::TGraphicsMembers, driver::TPaymentsMembers>();
}
} // namespace

// Codes 1 to 9 have names; any other code, including 0, is shown as unknown.
QString StatusCodeToStr(int status)
{
    switch (status) {
    case 1:
        return GetRes("новый");
    case 2:
        return GetRes("создан в процессинге");
    case 3:
        return GetRes("в процессе выполнения в процессинге");
    case 4:
        return GetRes("успешно выполнен");
    case 5:
        return GetRes("ошибка");
    case 6:
        return GetRes("отменен");
    case 7:
        return GetRes("частично возвращен");
    case 8:
        return GetRes("возвращен полностью");
    case 9:
        return GetRes("в процессе возврата");
    default:
        return GetRes("Неизвестный");
    }
}

QString GetCenterAlignedString(const QString& text, int width)
{
    // A text longer than the width is returned unpadded, not cut.
    if (width < text.length())
        return text;
    // Pads on the left only, rounding down: a 25-character text in 40 columns gets 7 spaces.
    return QString((width - text.length()) / 2, QLatin1Char(' ')) + text;
}

int CharsPerLine(int printWidth, int charWidth)
{
    // A device that gives no character width gets the same width as one that does not answer.
    return charWidth > 0 ? printWidth / charWidth : 40;
}

int GetPrintWidth()
{
    // The metrics are asked for font 1, which stays selected in the driver afterwards.
    Driver().FontType = 1;
    // A nonzero result from the metrics request means the device gave no width, so the
    // 40-character default is used.
    if (Driver().GetFontMetrics() != 0)
        return 40;
    return CharsPerLine(Driver().PrintWidth, Driver().CharWidth);
}

TQrBox::TQrBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbQr"));
    // Its design size when there is room; in a small window it gives way to the report.
    setMinimumSize(ScaleToFont(this, QSize(150, 150)));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TQrBox::sizeHint() const { return ScaleToFont(this, QSize(240, 240)); }

void TQrBox::SetPicture(const QImage& modules)
{
    FModules = modules;
    update();
}

void TQrBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FModules.isNull())
        return;
    // The shorter side sets the scale: a 240x300 box showing a 50x50 image uses 4.8, giving a
    // 240x240 picture at the top left.
    const double factor
        = width() < height() ? double(width()) / FModules.width() : double(height()) / FModules.height();
    // Smoothing stays off so the modules, scaled up, keep sharp edges instead of blurring.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, int(factor * FModules.width()), int(factor * FModules.height())), FModules);
}

TfmOlvaro::TfmOlvaro(QWidget* owner) : TPage(owner), FClient(std::make_unique<TOlvaroClient>())
{
    setObjectName(QStringLiteral("fmOlvaro"));

    edtSum = NewEdit(this, "edtSum", QStringLiteral("10.50"));
    edtServerPaymentID = NewEdit(this, "edtServerPaymentID", {});
    edtClientPaymentID = NewEdit(this, "edtClientPaymentID", {});
    edtCashRegisterCode = NewEdit(this, "edtCashRegisterCode", {});
    // The Tag property, with its value, is read elsewhere, by whatever code looks for it.
    edtCashRegisterCode->setProperty("Tag", 1000);
    memResult = NewReportMemo(this, "memResult");
    // The page's one memo, named after the page.
    memResult->setAccessibleName(QStringLiteral("Olvaro"));
    memResult->setMinimumWidth(ScaleToFont(memResult, 120));
    FReport = std::make_unique<TReportWriter>(memResult);
    pbQr = new TQrBox(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Сумма, руб:"), edtSum);
    fields->addRow(QStringLiteral("ID платежа на сервере:"), edtServerPaymentID);
    fields->addRow(QStringLiteral("ID платежа Клиента:"), edtClientPaymentID);
    fields->addRow(QStringLiteral("Кассовая ссылка:"), edtCashRegisterCode);

    struct TButton {
        const char* name;
        const char* caption;
        void (TfmOlvaro::*handler)();
    };
    // Buttons are made in this order down the column; the order of the entries is the order on
    // screen.
    const TButton buttons[] = {
        {"btnCreatePayData", "Создать оплату", &TfmOlvaro::btnCreatePayDataClick},
        {"btnCreatePayDataByLink", "Создать оплату по ссылке", &TfmOlvaro::btnCreatePayDataByLinkClick},
        {"btnCreateCashRegisterCode", "Создать кассовую ссылку", &TfmOlvaro::btnCreateCashRegisterCodeClick},
        {"btnShowLink", "Показать кассовую ссылку", &TfmOlvaro::btnShowLinkClick},
        {"btnCheckStatus", "Проверить статус", &TfmOlvaro::btnCheckStatusClick},
        {"btnCancel", "Отмена операции", &TfmOlvaro::btnCancelClick},
        {"btnRefund", "Возврат", &TfmOlvaro::btnRefundClick},
        {"btnPrintQR", "Распечатать QR на ККТ", &TfmOlvaro::btnPrintQRClick},
    };
    auto* column = new QVBoxLayout;
    for (const TButton& b : buttons) {
        QPushButton* button = NewButton(this, b.name, QString::fromUtf8(b.caption));
        column->addWidget(button);
        // Showing the link calls no driver method, and printing without a code calls nothing.
        if (b.handler == &TfmOlvaro::btnShowLinkClick)
            ConnectGuarded(button, &TfmOlvaro::btnShowLinkClick);
        else if (b.handler == &TfmOlvaro::btnPrintQRClick)
            ConnectButton(button, [this] {
                if (!FQRCode.isEmpty())
                    btnPrintQRClick();
            });
        else
            ConnectButton(button, b.handler);
    }
    column->addStretch();

    auto* work = new QHBoxLayout;
    work->addLayout(column);
    // The memo takes the spare width, and the QR box stays at the top.
    work->addWidget(memResult, 1);
    work->addWidget(pbQr, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(work, 1);
}

TfmOlvaro::~TfmOlvaro() = default;

// The cash link shown is the one the driver holds, for example one loaded with its saved settings.
void TfmOlvaro::UpdatePage() { edtCashRegisterCode->setText(Driver().OlvaroCashRegisterCode); }

void TfmOlvaro::UpdateObject() { Driver().OlvaroCashRegisterCode = edtCashRegisterCode->text(); }

void TfmOlvaro::Log(const QString& line) { FReport->AddRawLine(line); }

void TfmOlvaro::DrawQr(const QString& text)
{
    if (text.isEmpty())
        return;
    FQRCode = text;
    // The code is encoded from the UTF-8 bytes of the text.
    pbQr->SetPicture(platform::QrCodeImage(text.toUtf8(), 2));
}

void TfmOlvaro::ClearQr()
{
    FQRCode.clear();
    pbQr->SetPicture(QImage());
}

void TfmOlvaro::LogPayStatus()
{
    const int status = Driver().OlvaroPayStatus;
    // Logged as the number followed by its name, for example "Pay status:4 [успешно выполнен]".
    Log(QStringLiteral("Pay status:%1 [%2]").arg(status).arg(StatusCodeToStr(status)));
}

void TfmOlvaro::TakePaymentIds()
{
    edtServerPaymentID->setText(Driver().OlvaroServerPaymentID);
    edtClientPaymentID->setText(Driver().OlvaroClientPaymentID);
}

void TfmOlvaro::btnCreatePayDataClick()
{
    Log(QStringLiteral("CREATE PAY DATA"));
    // The old identifiers are cleared before the request, so they are not shown against the new
    // payment.
    edtServerPaymentID->clear();
    edtClientPaymentID->clear();
    // The code of an earlier payment is not this one's, whatever the create answers.
    ClearQr();
    // The sum is read before the driver call, so a sum that GetSumm rejects stops the handler
    // before anything is sent.
    Driver().Summ1 = GetSumm(edtSum->text(), QStringLiteral("Summ1"));
    Check(Driver().OlvaroCreatePayData());
    TakePaymentIds();
    // An empty BarCode draws nothing, which leaves the QR area empty after the ClearQr above.
    DrawQr(Driver().BarCode);
    Log(QStringLiteral("Processing response: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnCreatePayDataByLinkClick()
{
    Log(QStringLiteral("CREATE PAY DATA BY CODE"));
    edtServerPaymentID->clear();
    edtClientPaymentID->clear();
    Driver().OlvaroCashRegisterCode = edtCashRegisterCode->text();
    // The link's code is drawn before the request and does not depend on its result. An empty link
    // keeps the code drawn earlier, because no ClearQr runs here.
    DrawQr(edtCashRegisterCode->text());
    Driver().Summ1 = GetSumm(edtSum->text(), QStringLiteral("Summ1"));
    Check(Driver().OlvaroCreatePayDataByCode());
    TakePaymentIds();
    Log(QStringLiteral("Processing response: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnCreateCashRegisterCodeClick()
{
    // Emptied first, so the field shows no old link if the request fails.
    edtCashRegisterCode->clear();
    Check(Driver().OlvaroCreateCashRegisterCode());
    const QString link = Driver().OlvaroCashRegisterCode;
    DrawQr(link);
    edtCashRegisterCode->setText(link);
    // The new link is saved with the driver's parameters, so UpdatePage shows it the next time.
    Driver().SaveParams();
    Log(QStringLiteral("Processing response: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnShowLinkClick() { DrawQr(edtCashRegisterCode->text()); }

void TfmOlvaro::btnCheckStatusClick()
{
    Log(QStringLiteral("STATUS"));
    // The status is asked for whichever payment the driver holds; the ID edits are not copied in.
    Check(Driver().OlvaroGetPayStatus());
    LogPayStatus();
    Log(QStringLiteral("Is status final: ")
        + (Driver().OlvaroIsStatusFinal ? QStringLiteral("True") : QStringLiteral("False")));
    Log(QStringLiteral("Processing response: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnCancelClick()
{
    Log(QStringLiteral("CANCEL"));
    // Like the status check, it works on the payment the driver holds.
    Check(Driver().OlvaroCancel());
    LogPayStatus();
    Log(QStringLiteral("Processing respnose: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnRefundClick()
{
    Log(QStringLiteral("REFUND"));
    // A refund is the one request that takes the server payment ID from its edit, together with
    // the sum.
    Driver().OlvaroServerPaymentID = edtServerPaymentID->text();
    Driver().Summ1 = GetSumm(edtSum->text(), QStringLiteral("Summ1"));
    Check(Driver().OlvaroRefund());
    LogPayStatus();
    Log(QStringLiteral("Processing response: ") + Driver().OlvaroProcessingResponse);
}

void TfmOlvaro::btnPrintQRClick()
{
    // The user's BarCode is saved and TRestore puts it back on every exit, including an early exit
    // from a failed Check. The other barcode properties set below are not restored.
    const QString savedBarCode = Driver().BarCode;
    struct TRestore {
        QString text;
        ~TRestore() { Driver().BarCode = text; }
    } restore{savedBarCode};
    Driver().BarCode = FQRCode;
    Driver().BarcodeType = 3;
    Driver().BarcodeStartBlockNumber = 0;
    Driver().BarcodeParameter1 = 0;
    Driver().BarcodeParameter2 = 0;
    Driver().BarcodeParameter3 = 7;
    Driver().BarcodeParameter4 = 0;
    Driver().BarcodeParameter5 = 1;
    Driver().BarcodeAlignment = 0;
    // Each print waits for the printer before the next step, so the QR code, the blank line, the
    // sum and the feed come out in that order.
    Check(Driver().LoadAndPrint2DBarcode());
    Check(Driver().WaitForPrinting());
    Driver().StringForPrinting = QStringLiteral(" ");
    Check(Driver().PrintString());
    Check(Driver().WaitForPrinting());
    // The line is centred in the width of font 1, as read from the device.
    const QString amount = QStringLiteral("Сумма к оплате: ") + edtSum->text() + QStringLiteral("руб.");
    Driver().StringForPrinting = GetCenterAlignedString(amount, GetPrintWidth());
    Check(Driver().PrintString());
    Check(Driver().WaitForPrinting());
    // Feeds 14 lines after the sum.
    Driver().StringQuantity = 14;
    Check(Driver().FeedDocument());
}

} // namespace bench
