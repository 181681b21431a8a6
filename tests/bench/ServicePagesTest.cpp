/*
 * Exercises several device service pages of the bench, each built by a PageFixture against the
 * emulator. A test presses buttons by object name, then checks the emulator's call log, the
 * driver's result code and the page's widgets. Emulator().ScriptResults makes the named calls
 * answer the given codes in order, which forces a failure on a chosen press. The dialogs object
 * records every message box and supplies scripted answers, so prompts and error texts can be
 * checked without a user. Driver() reads and sets the shared driver through its result, settings
 * and status members.
 */
#include "bench/pages/device/fmuBrondel.h"
#include "bench/pages/device/fmuDateTime.h"
#include "bench/pages/device/fmuFindDevice.h"
#include "bench/pages/device/fmuPresenter.h"
#include "bench/pages/device/fmuTaxOfficer.h"
#include "bench/pages/device/fmuTaxOfficer2.h"
#include "bench/pages/device/fmuWriteSerial.h"
#include "emulator/model/DeviceSet.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

namespace {
// Returns the driver view that exposes the result, settings and status members. Tests read
// ResultCode, RNM and EnteredTaxPassword through it and set Password.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers>();
}
} // namespace

using namespace bench;

using DateTimePage = PageFixture<TfmDateTime>;

TEST_F(DateTimePage, CurrentDateAndTimeStopAtTheFirstFailure)
{
    // Only the first SetDate answers 0x73, so the first press must end right after it. The second
    // press has no scripted answer left and runs all three calls.
    Emulator().ScriptResults("SetDate", QVector<int>{0x73});
    Press("btnSetCurrentDateTime");
    EXPECT_EQ(Methods(), QStringList{"SetDate"});
    // Clearing the log leaves only the second press's calls in Methods().
    Emulator().ClearCallLog();
    Press("btnSetCurrentDateTime");
    EXPECT_EQ(Methods(), (QStringList{"SetDate", "ConfirmDate", "SetTime"}));
    EXPECT_EQ(Driver().ResultCode, 0);
    const auto calls = Emulator().CallLog();
    // Entry 1 of the log is the ConfirmDate call, and the date it carried must be today's.
    EXPECT_EQ(calls.at(1).Property("Date").toDateTime().date(), QDate::currentDate());
}

TEST_F(DateTimePage, PickersFeedTheirProperty)
{
    // The picker's date is what SetDate and ConfirmDate send, and the check reads it back from the
    // ConfirmDate entry.
    Find<QDateEdit>("dtpDate")->setDate(QDate(2030, 5, 6));
    Press("btnSetDate");
    Press("btnConfirmDate");
    EXPECT_EQ(Methods(), (QStringList{"SetDate", "ConfirmDate"}));
    EXPECT_EQ(Emulator().CallLog().at(1).Property("Date").toDateTime().date(), QDate(2030, 5, 6));
    EXPECT_EQ(Driver().ResultCode, 0);
}

using FindDevicePage = PageFixture<TfmFindDevice>;

TEST_F(FindDevicePage, FoundAndNotFound)
{
    // The found device is the first emulator config with COM 3 and baud code 6, and the page shows
    // baud code 6 as 115200.
    emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs().first();
    config.ComNumber = 3;
    config.BaudCode = 6;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    Press("btnRead");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(),
        QStringLiteral("Устройство найдено.\nПорт: COM3, Скорость: 115200"));
    // When FindDevice answers -1, the page writes the not-found text in place of the port report.
    Emulator().ScriptResults("FindDevice", QVector<int>{-1});
    Press("btnRead");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Устройство не найдено."));
}

using WriteSerialPage = PageFixture<TfmWriteSerial>;

TEST_F(WriteSerialPage, PointPositionAndPasswordsAreSentAsTyped)
{
    // Combo index 1 sends PointPosition as true and index 0 sends it as false.
    Find<QComboBox>("cbPointPosition")->setCurrentIndex(1);
    Press("btnSetPointPosition");
    EXPECT_TRUE(Emulator().CallLog().last().Property("PointPosition").toBool());
    Find<QComboBox>("cbPointPosition")->setCurrentIndex(0);
    Press("btnSetPointPosition");
    EXPECT_FALSE(Emulator().CallLog().last().Property("PointPosition").toBool());

    // The new password 1234 goes out as an integer. After this press it replaces the one the page
    // still sends as the old password.
    Find("edtNewSCPassword")->setText("1234");
    Press("btnSetSCPassword");
    EXPECT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(Emulator().CallLog().last().Property("NewSCPassword").toInt(), 1234);
    Press("btnSetSCPassword");
    EXPECT_EQ(Driver().ResultCode, 0x4F) << "the old password is no longer right";

    Emulator().ClearCallLog();
    // A password field that is not an integer stops the press before any driver call. The page
    // then shows a conversion message that quotes the text.
    Find("edtSCPassword")->setText("12x");
    Press("btnSetSCPassword");
    EXPECT_TRUE(Methods().isEmpty());
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("'12x' is not a valid integer value"));
}

using TaxOfficerPage = PageFixture<TfmTaxOfficer>;
using TaxOfficer2Page = PageFixture<TfmTaxOfficer2>;

TEST_F(TaxOfficerPage, WithoutTheTaxLockNothingIsAsked)
{
    Find<QSpinBox>("seRegistrationNumber")->setValue(1);
    // With Password at 0, the read runs with no prompt and fills the RNM and date fields from the
    // driver.
    Driver().Password = 0;
    Press("btnGetFiscalizationParameters");
    EXPECT_TRUE(dialogs.Log().empty());
    EXPECT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(Find("edtRNM")->text(), static_cast<QString>(Driver().RNM));
    EXPECT_FALSE(Find("edtDate")->text().isEmpty());
}

TEST_F(TaxOfficerPage, DigitFieldsDropOtherKeys)
{
    auto* rnm = Find("edtRNM");
    rnm->clear();
    // Keys other than digits and the point are dropped, so typing "12a.3" leaves "12.3".
    QTest::keyClicks(rnm, "12a.3");
    EXPECT_EQ(rnm->text(), QStringLiteral("12.3"));
}

TEST_F(TaxOfficer2Page, AsksBeforeSendingWithoutShowingThePassword)
{
    // A nonzero password makes the page ask before sending. Answering No must send nothing, and
    // the prompt must not show the password's digits.
    Driver().Password = 4321;
    dialogs.AnswerMessage(QMessageBox::No);
    Press("btnReadEKLZActivizationParams");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("Внимание!"));
    EXPECT_TRUE(dialogs.Last().Text.startsWith(QStringLiteral("Будет введен пароль налогового инспектора\r\n")));
    EXPECT_FALSE(dialogs.Last().Text.contains(QStringLiteral("4321")));
    EXPECT_TRUE(Methods().isEmpty());

    // A Yes answer lets the call through.
    dialogs.AnswerMessage(QMessageBox::Yes);
    Find("edtEKLZNumber")->setText("old");
    Press("btnReadEKLZActivizationParams");
    EXPECT_EQ(Methods(), QStringList{"ReadEKLZActivizationParams"});
    EXPECT_EQ(Find("edtEKLZNumber")->text(), QString()) << "a failure clears the outputs";
}

TEST_F(TaxOfficer2Page, AnEnteredTaxPasswordIsNotAskedForAgain)
{
    // The first confirmed press records the entered tax password, which here equals Password, 0.
    // The second command, on another report, asks nothing.
    Driver().Password = 0;
    dialogs.AnswerMessage(QMessageBox::Yes);
    Press("btnGetShortReportInDatesRange");
    EXPECT_EQ(Driver().EnteredTaxPassword, 0);
    dialogs.Clear();
    Press("btnGetShortReportInSessionRange");
    EXPECT_TRUE(dialogs.Log().empty());
}

using PresenterPage = PageFixture<TfmPresenter>;

TEST_F(PresenterPage, EachOutputButtonSendsItsType)
{
    // The buttons are pressed in the order 2, 1, 0. Each one sends OutputReceipt with
    // ReceiptOutputType equal to the digit in its name.
    for (const auto& [button, type] :
        {std::pair{"btnOutputReceipt2", 2}, {"btnOutputReceipt1", 1}, {"btnOutputReceipt0", 0}}) {
        Press(button);
        EXPECT_EQ(Emulator().CallLog().last().Method, QStringLiteral("OutputReceipt"));
        EXPECT_EQ(Emulator().CallLog().last().Property("ReceiptOutputType").toInt(), type) << button;
    }
    // With the emulator's default status, both paper sensors read as absent. A scripted answer of
    // 1 then leaves the memo empty.
    Press("btnGetECRStatus");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(),
        QStringLiteral("Бумага на входе в накопитель [нет]\nБумага на выходе из накопителя [нет]"));
    Emulator().ScriptResults("GetECRStatus", QVector<int>{1});
    Press("btnGetECRStatus");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
}

using BrondelPage = PageFixture<TfmBrondel>;

TEST_F(BrondelPage, AFailedLookUpKeepsTheLastText)
{
    // Code 0x4F is looked up into its description. Code 300 makes the driver fail, and the field
    // keeps the text of the last lookup that succeeded.
    Find<QSpinBox>("edtErrorCode")->setValue(0x4F);
    Press("btnOpenDrawer");
    EXPECT_EQ(Find("edtErrorDescription")->text(), QStringLiteral("Неверный пароль"));
    Find<QSpinBox>("edtErrorCode")->setValue(300);
    Press("btnOpenDrawer");
    EXPECT_NE(Driver().ResultCode, 0);
    EXPECT_EQ(Find("edtErrorDescription")->text(), QStringLiteral("Неверный пароль"));
}
