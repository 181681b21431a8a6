#include "bench/pages/device/fmuTestReceipt.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>

namespace bench {

namespace {
// A single driver view covering connection, status, receipt and printing members.
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TReceiptsMembers,
        driver::TPrintingMembers>();
}

constexpr int DeviceBusy = 80;
constexpr int ReceiptOpenMode = 8;

} // namespace

TfmTestReceipt::TfmTestReceipt(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTestReceipt"));

    seSaleCount = NewSpinEdit(this, "seSaleCount", 3);
    seLineCount = NewSpinEdit(this, "seLineCount", 5);
    QPushButton* btnTestReceipt = NewButton(this, "btnTestReceipt", QStringLiteral("Тестовый чек"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Количество продаж:"), seSaleCount);
    fields->addRow(QStringLiteral("Количество строк:"), seLineCount);
    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addWidget(btnTestReceipt, 0, 1, Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);

    ConnectButton(btnTestReceipt, &TfmTestReceipt::btnTestReceiptClick);
}

void TfmTestReceipt::btnTestReceiptClick()
{
    struct TUnlock {
        // Declared before LockPort, so UnlockPort runs on every way out of the method: a normal
        // end, a stop or a raised failure.
        ~TUnlock() { Driver().UnlockPort(); }
    } unlock;
    Check(Driver().LockPort());
    Check(Driver().GetECRStatus());
    // The mode is read first because a receipt still open would make the first Sale part of it.
    if (Driver().ECRMode == ReceiptOpenMode)
        Check(Driver().SysAdminCancelCheck());
    const int saleCount = seSaleCount->value();
    const int lineCount = seLineCount->value();
    const QString sale = GetRes("Продажа");
    const QString line = GetRes("строка");
    // The window stays responsive through a long run, and its close ends it: events are
    // processed at every step of both loops. A stopped run leaves its receipt open; the next
    // press cancels it.
    for (int i = 1; i <= saleCount; ++i) {
        if (Stopped())
            return;
        Check(Driver().WaitForPrinting());
        Driver().Price = 100; // 0.01
        Driver().Quantity = 0.001;
        Driver().Department = 1;
        Driver().Tax1 = 0;
        Driver().Tax2 = 0;
        Driver().Tax3 = 0;
        Driver().Tax4 = 0;
        Driver().StringForPrinting = QStringLiteral("%1 № %2").arg(sale).arg(i);
        // The call is retried through BusyRetry with the busy code. Tests can make that wait
        // instant.
        Check(BusyRetry.Call([] { return Driver().Sale(); }, DeviceBusy));
        // The ribbon choice is set after the first Sale. From then on it holds for every text
        // line, and it stays set for the later sales.
        Driver().UseJournalRibbon = false;
        Driver().UseReceiptRibbon = true;
        for (int j = 1; j <= lineCount; ++j) {
            if (Stopped())
                return;
            Driver().StringForPrinting = QStringLiteral("%1 № %2, %3 %4").arg(sale).arg(i).arg(line).arg(j);
            Check(Driver().PrintString());
        }
    }
    // Cash alone pays: the other payments and the discount are what another page left.
    Driver().ClearSumms(1, 4);
    Driver().DiscountOnCheck = 0;
    // Cleared so the last printed line is not left in StringForPrinting when CloseCheck is called.
    Driver().StringForPrinting = QString();
    Check(BusyRetry.Call([] { return Driver().CloseCheck(); }, DeviceBusy));
}

} // namespace bench
