/*
 * Checks the product code page TfmFNKTN against receipts made on the virtual cash register. Each
 * case opens an item straight through the driver, fills the page's marking type, code, hex or
 * ASCII mode and GTIN, presses send, then closes the receipt and compares the item's last member,
 * tag 1162, with the expected bytes. Other tests check which type enables the GTIN edit and what
 * the info label says, and that codes not fitting their type are refused with result 9 and never
 * reach the receipt.
 */
#include "bench/pages/fiscal/fmuFNKTN.h"
#include "common/BinUtils.h"
#include "tests/bench/FNReceiptPagesTest.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TReceiptsMembers, driver::TFNMembers>(); }
} // namespace

using namespace bench;

namespace {

// Raw bytes of ASCII text in hex, with no code page conversion.
QString Hex(const char* text) { return StrToHex(QByteArray(text)); }

} // namespace

class FNProductCodePage : public FNReceiptPages {
protected:
    void SetUp() override
    {
        FNReceiptPages::SetUp();
        page = AddPage<TfmFNKTN>();
    }
    // ASSERT_EQ in a helper returns only from the helper, so a failed FNOperation is reported but
    // the calling test goes on.
    static void OpenItem()
    {
        auto& kkt = Driver();
        kkt.CheckType = 1;
        kkt.Quantity = 1;
        // The item costs 10000, exactly what CloseReceipt pays as Summ1.
        kkt.Price = 10000;
        kkt.Tax1 = 1;
        ASSERT_EQ(kkt.FNOperation(), 0);
    }
    static void CloseReceipt()
    {
        Driver().Summ1 = 10000;
        ASSERT_EQ(Driver().FNCloseCheckEx(), 0);
    }
    void Send(int typeIndex, const QString& code, bool hex, const QString& gtin = QString())
    {
        // All four inputs are set on every call, so an empty gtin clears a GTIN left by an earlier
        // case.
        Find<QComboBox>(page, "cbMarkingType")->setCurrentIndex(typeIndex);
        Find<QPlainTextEdit>(page, "memBarcode")->setPlainText(code);
        Find<QRadioButton>(page, hex ? "rbHEX" : "rbASCII")->setChecked(true);
        SetText(page, "edtGTIN", gtin);
        Press(page, "btnFNSendItemCodeData");
    }

    TfmFNKTN* page = nullptr;
};

TEST_F(FNProductCodePage, EachTypeSendsItsProductCodeWithTheItem)
{
    struct Case {
        int index;
        QString code;
        bool hex;
        QString gtin;
        QString tag;
    };
    // Line breaks and CR inside the code are dropped: the split EAN-8 yields the same 1162 bytes
    // as the whole one, and spaces and newlines between hex pairs are ignored.
    const Case cases[] = {
        {0, "ABC", false, "", "00 00 41 42 43"},
        {1, "46012345", false, "", "45 08 00 00 02 BE 17 B9"},
        {1, "4601\r2345", false, "", "45 08 00 00 02 BE 17 B9"},
        {2, "460123\n4567893", false, "", "45 0D 04 2F 4E F3 B2 D5"},
        {3, Hex("04601234567893"), true, "", "49 0E 04 2F 4E F3 B2 D5"},
        {4, "41 42\n 43", true, "04601234567893", "44 4D 04 2F 4E F3 B2 D5 41 42 43"},
        {4, "5ABCDE", false, "04601234567893", "44 4D 04 2F 4E F3 B2 D5 " + Hex("5ABCDE")},
        // ASCII after the hex ITF-14: the typed code, not the hex left in the driver
        {5, "RU-430302-ABC1234567", false, "", "52 46 " + Hex("RU-430302-ABC1234567")},
        {6, "ABCDEFGHIJKLMNOPQRSTUVW", false, "", "C5 14 " + Hex("ABCDEFGHIJKLMNOPQRSTUVW")},
        {7, "ABCDEFGHIJKLMN", false, "", "C5 1E " + Hex("ABCDEFGHIJKLMN")},
    };
    for (const Case& c : cases) {
        // Each case makes its own receipt, so item 0 of the last document belongs to that case.
        OpenItem();
        Send(c.index, c.code, c.hex, c.gtin);
        const auto call = LastCall("FNSendItemCodeData");
        EXPECT_EQ(call.ResultCode, 0) << c.index;
        // Only the type at index 4 writes GTIN and SerialNumber to the driver.
        const bool dataMatrix = c.index == 4;
        EXPECT_EQ(call.Written.contains("GTIN"), dataMatrix) << c.index;
        EXPECT_EQ(call.Written.contains("SerialNumber"), dataMatrix) << c.index;
        CloseReceipt();
        EXPECT_EQ(LastDocumentItems().value(0).last(), "1162:" + c.tag) << c.index;
    }
}

TEST_F(FNProductCodePage, OnlyGS1DataMatrixTakesAGTINAndEachTypeSaysWhatItExpects)
{
    auto* types = Find<QComboBox>(page, "cbMarkingType");
    auto* info = Find<QLabel>(page, "lblDataInfo");
    ASSERT_EQ(types->count(), 8);
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(info->text(), QStringLiteral("Массив информации шк товара. Длина до 30 байт"));
    for (int i = 0; i < types->count(); ++i) {
        types->setCurrentIndex(i);
        // The GTIN edit is enabled only for the type whose item data is 17485.
        EXPECT_EQ(Find(page, "edtGTIN")->isEnabled(), types->currentData().toInt() == 17485) << i;
    }
    types->setCurrentIndex(4);
    EXPECT_EQ(info->text(), QStringLiteral("Серийный номер (и GTIN)"));
}

TEST_F(FNProductCodePage, ACodeThatDoesNotFitItsTypeIsRefusedAndNothingIsSent)
{
    struct Case {
        const char* name;
        int index;
        QString code;
        QString gtin;
    };
    const Case cases[] = {
        {"EAN-13 with letters", 2, "460123456789X", ""},
        {"EAN-8 of 7 digits", 1, "4601234", ""},
        {"DataMatrix without GTIN", 4, "5ABCDE", ""},
        {"fur code too short", 5, "RU-430302-ABC", ""},
        {"empty code", 0, "", ""},
    };
    // One item stays open for all refused cases; the close then shows none of them added 1162.
    OpenItem();
    for (const Case& c : cases) {
        Send(c.index, c.code, false, c.gtin);
        EXPECT_EQ(LastCall("FNSendItemCodeData").ResultCode, 9) << c.name;
        EXPECT_FALSE(QString(Driver().ResultCodeDescription).isEmpty()) << c.name;
    }
    CloseReceipt();
    EXPECT_FALSE(LastDocumentItems().value(0).join(' ').contains("1162:"));

    // Without an open item there is nothing to bind the code to.
    Send(1, "46012345", false);
    EXPECT_NE(LastCall("FNSendItemCodeData").ResultCode, 0);
}
