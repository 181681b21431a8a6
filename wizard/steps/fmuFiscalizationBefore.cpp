/*
 * Previews a registration before it is sent. FormShow reads the device's and the storage's serial
 * numbers into RegParams and renders the registration report into the memo. Next sends the
 * registration with RegisterKKT, and a Lost answer still moves on after the LostReportMessage is
 * shown.
 */
#include "wizard/steps/fmuFiscalizationBefore.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Status.h"
#include "common/LangUtils.h"
#include "platform/widgets/Dialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers, driver::TStatusMembers>(GlobalDriver()); }
} // namespace

TfmFiscalizationBefore::TfmFiscalizationBefore(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFiscalizationBefore"));
    setWindowTitle(GetRes("Регистрация ККТ"));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    Memo = NewReportMemo(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(lbl1);
    layout->addWidget(Memo, 1);
}

void TfmFiscalizationBefore::FormShow()
{
    TRegParams& p = Controller().RegParams;
    lbl1->setText(p.FirstTime ? GetRes("Будет произведена регистрация ККТ со следующими параметрами:")
                              : GetRes("Будет произведена перерегистрация ККТ со следующими параметрами:"));
    auto d = Driver();
    TDisconnectOnExit disconnect;
    // Both serials arrive in the same SerialNumber field, so each one is copied before the next
    // read overwrites it.
    CheckResult(d.ReadSerialNumber());
    p.KKTSerial = d.SerialNumber;
    CheckResult(d.FNGetSerial());
    p.FNSerial = d.SerialNumber;
    // A new 80-column slip on each show keeps lines from an earlier show out of the memo. The
    // report is built with its last argument false here, while the result page passes true.
    FSlip = TSlip(80);
    FSlip.SetWidth2(24);
    FSlip.SetRightAligned(false);
    AddRegistrationReport(FSlip, p, false);
    Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
}

void TfmFiscalizationBefore::Next()
{
    const TRegParams& p = Controller().RegParams;
    // RegisterKKT assigns the answer inside the inner scope, so the device is released before any
    // message is shown.
    TDocumentAnswer answer = TDocumentAnswer::Received;
    {
        TDisconnectOnExit disconnect;
        answer = RegisterKKT(p);
    }
    // Only a Lost answer shows a message; GoOn follows in either case.
    if (answer == TDocumentAnswer::Lost)
        platform::ShowMessage(LostReportMessage(p));
    GoOn(this);
}

} // namespace wizard
