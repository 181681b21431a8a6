#pragma once
// A fiscal storage page on a fresh test bench, with the receipt steps its tests share.
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "tests/bench/PageFixture.h"

template <class TPageClass> class FNPageTest : public PageFixture<TPageClass> {
protected:
    // An FN receipt with one item of 10 roubles, left open.
    static void OpenReceipt()
    {
        auto& kkt = driver::DriverWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers>();
        kkt.CheckType = 1;
        kkt.Price = 10 * 10000;
        kkt.Quantity = 1;
        kkt.Tax1 = 1;
        kkt.Department = 0;
        kkt.StringForPrinting = QStringLiteral("Товар");
        ASSERT_EQ(kkt.FNOperation(), 0);
    }
    static void CloseReceipt()
    {
        auto& kkt = driver::DriverWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers>();
        kkt.Summ1 = 10 * 10000;
        kkt.TaxType = 1;
        ASSERT_EQ(kkt.FNCloseCheckEx(), 0);
    }
};
