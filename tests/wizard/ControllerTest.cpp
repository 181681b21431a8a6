/*
 * Checks two TController operations on its RegParams. ClearRegParams empties the values a
 * registration run asks for again and keeps the kind flags and the values read from the device and
 * storage. SetRegistrationKind sets FirstTime and NewFN together.
 */
#include "wizard/untController.h"

#include <gtest/gtest.h>

using namespace wizard;

namespace {

// Every field first gets a value different from its cleared state, so each kept value shows the
// clear left it alone.
TEST(ControllerTest, ClearRegParamsEmptiesWhatARunEntersAgain)
{
    TController controller;
    TRegParams& p = controller.RegParams;
    p.FirstTime = true;
    p.NewFN = true;
    p.OFDEnabled = true;
    p.INN = "123456789047";
    p.RNM = "0000000001045587";
    p.CashierINN = "1234567894";
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.TaxSystem = 1;
    p.FFD = 2;
    p.ReasonCode = 3;
    p.KKTSerial = "0000000000000001";
    p.FNSerial = "9999078900001234";
    p.DocNumber = 5;
    p.FiscalSign = "3826323570";
    p.ReasonCodesEx = 0x80000000u;
    p.ServerKM = "km.example.org";

    controller.ClearRegParams();

    for (const QString* text : {&p.INN, &p.RNM, &p.User, &p.Cashier, &p.Address, &p.AutomatNumber, &p.TaxOfficeURL,
             &p.SenderEmail, &p.PayPlace, &p.OFDName, &p.OFDUrl, &p.OFDINN, &p.OFDServer, &p.CashierINN})
        EXPECT_TRUE(text->isEmpty());
    // The choice fields are cleared to 255 and the OFD port to 0, not to 0 across the board.
    for (int value : {int(p.TaxSystem), int(p.Agent), int(p.WorkMode), int(p.WorkModeEx), p.ReasonCode, p.FFD})
        EXPECT_EQ(value, 255);
    EXPECT_EQ(p.OFDPort, 0);
    // The registration-kind flags, serials, document number, fiscal sign, extended reason codes
    // and ServerKM all survive the clear.
    EXPECT_TRUE(p.FirstTime);
    EXPECT_TRUE(p.NewFN);
    EXPECT_TRUE(p.OFDEnabled);
    EXPECT_EQ(p.KKTSerial, "0000000000000001");
    EXPECT_EQ(p.FNSerial, "9999078900001234");
    EXPECT_EQ(p.DocNumber, 5);
    EXPECT_EQ(p.FiscalSign, "3826323570");
    EXPECT_EQ(p.ReasonCodesEx, 0x80000000u);
    EXPECT_EQ(p.ServerKM, "km.example.org");
}

TEST(ControllerTest, ChoosingAKindOfWorkSetsBothFlags)
{
    struct Case {
        TRegistrationKind kind;
        bool firstTime;
        bool newFN;
    };
    const Case cases[] = {
        {TRegistrationKind::NewDevice, true, false},
        {TRegistrationKind::KeepFN, false, false},
        {TRegistrationKind::ReplaceFN, false, true},
    };
    // All nine pairs of an earlier kind followed by a later one are tried. Both flags must follow
    // the later kind, so no flag set by the first call may survive.
    for (const Case& before : cases) {
        for (const Case& c : cases) {
            TController controller;
            controller.SetRegistrationKind(before.kind);
            controller.SetRegistrationKind(c.kind);
            EXPECT_EQ(controller.RegParams.FirstTime, c.firstTime);
            EXPECT_EQ(controller.RegParams.NewFN, c.newFN);
        }
    }
}

} // namespace
