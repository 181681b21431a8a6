/*
 * Exercises the fiscalization page: input limits on the INN, the registration and reregistration
 * report calls and the table cells written before them, timeout handling, reason codes, the OSU
 * support question, and reading the registration document. `Written` and `Calls` inspect the
 * emulator's call log, so tests clear the log before pressing a button. A registration made here
 * is then checked from another page, from a separately created `TOwnedZelvik` driver object, and
 * after the driver is freed and the emulated devices are reloaded.
 */
#include "bench/pages/fiscal/fmuFN.h"
#include "bench/pages/fiscal/fmuFNFiscalization.h"
#include "common/BinUtils.h"
#include "tests/bench/PageFixture.h"
#include "tests/fixtures/OwnedZelvik.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace bench;
namespace {
// The driver view with the connection, status and FN members these tests use.
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TFNMembers>(); }
} // namespace

class FNFiscalizationPage : public PageFixture<TfmFNFiscalization> {
protected:
    void Tick(const char* box) { Find<QCheckBox>(box)->setChecked(true); }
    // The value the page wrote into a table cell, if it wrote one.
    static std::optional<int> Written(int table, int field)
    {
        std::optional<int> value;
        for (const auto& call : Calls("WriteTable"))
            if (call.Property("TableNumber").toInt() == table && call.Property("FieldNumber").toInt() == field)
                value = call.Property("ValueOfFieldInteger").toInt();
        return value;
    }
    // A fresh storage in the device, ready for a registration report.
    void NewStorage()
    {
        Driver().RequestType = 0x16; // the storage back to its state as delivered
        ASSERT_EQ(Driver().FNResetState(), 0);
        // Clearing the log keeps the reset call out of the checks that follow.
        Emulator().ClearCallLog();
    }
};

// INN type index 1 needs 10 digits. The 12-digit text is kept but no longer acceptable, typing is
// blocked at the length while deletion still works, and both report buttons refuse with a message
// before any device call.
TEST_F(FNFiscalizationPage, ShortINNIsRefusedBeforeAnythingIsSent)
{
    Find("edtINN")->setText("123456789012");
    Find<QComboBox>("cbINNType")->setCurrentIndex(1);
    EXPECT_EQ(Find("edtINN")->text(), QStringLiteral("123456789012")) << "the type change cuts nothing";
    EXPECT_FALSE(Find("edtINN")->hasAcceptableInput());
    QTest::keyClick(Find("edtINN"), Qt::Key_1);
    EXPECT_EQ(Find("edtINN")->text(), QStringLiteral("123456789012")) << "no digit beyond the limit";
    Find("edtINN")->end(false);
    QTest::keyClick(Find("edtINN"), Qt::Key_Backspace);
    EXPECT_EQ(Find("edtINN")->text(), QStringLiteral("12345678901")) << "a long text can be shortened";
    Find("edtINN")->setText("123456789012");
    Emulator().ClearCallLog();
    Press("btnFNFiscalization");
    Press("btnFNBuildReregistrationReport");
    EXPECT_EQ(dialogs.MessageTexts(),
        QStringList({"Длина ИНН должна быть 10 символов", "Длина ИНН должна быть 10 символов"}));
    EXPECT_TRUE(Emulator().CallLog().isEmpty());
}

// Tax box 1 becomes tax type 2 and work mode box 3 becomes work mode 8, one bit per box. Time zone
// index 4 is written as 5 into table 17, field 66, and the registration number is sent trimmed.
TEST_F(FNFiscalizationPage, RegistrationIsReportedEverywhereAndSurvivesARestart)
{
    NewStorage();
    Tick("chbTax1");
    Find<QComboBox>("cbTimeZone")->setCurrentIndex(4);
    Tick("chbWorkMode3");
    Find("edtKKTRegistrationNumber")->setText(" 0000000001045587 ");
    Press("btnFNFiscalization");
    EXPECT_EQ(Written(17, 66), 5) << "a box ticked after the zone keeps the zone";
    ASSERT_EQ(Calls("FNBuildRegistrationReport").size(), 1);
    const auto report = Calls("FNBuildRegistrationReport")[0];
    EXPECT_EQ(report.Property("TaxType").toInt(), 2);
    EXPECT_EQ(report.Property("WorkMode").toInt(), 8);
    EXPECT_EQ(report.Property("KKTRegistrationNumber").toString(), QStringLiteral("0000000001045587"));
    const QStringList built = MemoLines();
    ASSERT_EQ(built.size(), 4) << built.join('\n').toStdString();
    EXPECT_EQ(built[0], QStringLiteral(" Сформировать отчет о регистрации ККТ"));
    // The third memo line carries the new document's number, which is used below to find the same
    // document from another page.
    const QString documentLine = built[2];

    Find("edtINN")->clear();
    Press("btnFNGetFiscalizationResult");
    EXPECT_EQ(Find("edtINN")->text(), QStringLiteral("123456789012"));
    EXPECT_TRUE(MemoLines().contains(QStringLiteral(" Рег. номер ККТ          : 0000000001045587")));
    EXPECT_TRUE(MemoLines().contains(documentLine));
    EXPECT_TRUE(MemoLines().contains("   УСН доход" + QString(40 - 11, ' ') + ": [да]"));

    auto* status = CreatePage<TfmFN>();
    const QString number = documentLine.section(": ", 1);
    SetText(status, "edtDocumentNumber", number);
    Press(status, "btnFNFindDocument");
    const QStringList found = MemoLines(status);
    EXPECT_EQ(found.value(0), QStringLiteral(" Тип фиск. документа     : 1, Отчет о регистрации"));
    EXPECT_TRUE(found.contains(" ИНН                     : 123456789012"));
    delete status;

    // A separately created driver object must see the same registration as the page's driver.
    TOwnedZelvik<driver::TFNMembers> other;
    ASSERT_EQ(other.FNGetFiscalizationResult(), 0);
    EXPECT_EQ(QString(other.KKTRegistrationNumber), QStringLiteral("0000000001045587"));
    // After the driver is freed and the devices are reloaded, the result has to come from the
    // stored device state rather than from any value the driver still held.
    driver::FreeDriver();
    Emulator().ReloadDevices();
    Press("btnFNGetFiscalizationResult");
    EXPECT_TRUE(MemoLines().contains(documentLine));
}

// The reregistration call is sent with at least 10000 ms of timeout: 5000 goes out as 10000, 20000
// stays 20000. The driver's own timeout is unchanged afterwards.
TEST_F(FNFiscalizationPage, TimeoutIsRaisedForTheReportOnlyAndRestored)
{
    for (int timeout : {5000, 20000}) {
        Driver().Timeout = timeout;
        Emulator().ClearCallLog();
        Press("btnFNBuildReregistrationReport");
        ASSERT_EQ(Calls("FNBuildReregistrationReport").size(), 1) << timeout;
        EXPECT_EQ(Calls("FNBuildReregistrationReport")[0].Property("Timeout").toInt(), qMax(timeout, 10000));
        EXPECT_EQ(int(Driver().Timeout), timeout);
    }
}

// With table 17, row 1, field 17 set to 2, only field 21 of table 18 is written (4 from extended
// mode box 2). With 4, field 22 also receives the reason mask.
TEST_F(FNFiscalizationPage, ReasonMaskGoesToTheDeviceOnlyForNewerFormats)
{
    Find("edtReasonCodeEx")->setText("2147483648");
    Find("edtKKTRegistrationNumber")->setText("0000000001045587");
    Tick("chbTax0");
    Tick("chkWorkModeEx2");
    Driver().WriteTableInt(17, 1, 17, 2);
    Emulator().ClearCallLog();
    Press("btnFNBuildReregistrationReport");
    EXPECT_EQ(Written(18, 21), 4);
    EXPECT_FALSE(Written(18, 22).has_value());

    Driver().WriteTableInt(17, 1, 17, 4);
    Emulator().ClearCallLog();
    Press("btnFNBuildReregistrationReport");
    // 2147483648 does not fit in `qint32`, so the written value is compared as the wrapped
    // `0x80000000`.
    EXPECT_EQ(Written(18, 22), qint32(0x80000000u));
    ASSERT_EQ(Calls("FNBuildReregistrationReport").size(), 1);
    EXPECT_EQ(Calls("FNBuildReregistrationReport")[0].ResultCode, 0);
    EXPECT_EQ(Calls("FNBuildReregistrationReport")[0].Property("RegistrationReasonCode").toInt(), 1);

    Press("btnFNGetFiscalizationResult");
    const QStringList lines = MemoLines();
    EXPECT_TRUE(lines.contains(QStringLiteral(" Код причины перерегистрации: 1, Замена ФН")));
    const int header = lines.indexOf(QStringLiteral(" Код причины изменения сведений о ККТ: 2147483648"));
    ASSERT_GE(header, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[header + 1].startsWith(QStringLiteral("   Иные причины")));
    EXPECT_TRUE(Find<QCheckBox>("chkWorkModeEx2")->isChecked());
}

// Every reason is offered with its number; the code sent is the one of the reason chosen.
TEST_F(FNFiscalizationPage, TheReasonSentIsTheOneChosen)
{
    // Combo index `code - 1` must send reason code `code`.
    auto* list = Find<QComboBox>("cbReasonCode");
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->itemText(i);
    EXPECT_EQ(offered,
        (QStringList{"1. Замена ФН", "2. Замена ОФД", "3. Изменение реквизитов", "4. Изменение настроек ККТ"}));
    Find("edtKKTRegistrationNumber")->setText("0000000001045587");
    Tick("chbTax0");
    for (int code = 1; code <= 4; ++code) {
        list->setCurrentIndex(code - 1);
        Emulator().ClearCallLog();
        Press("btnFNBuildReregistrationReport");
        ASSERT_EQ(Calls("FNBuildReregistrationReport").size(), 1) << code;
        EXPECT_EQ(Calls("FNBuildReregistrationReport")[0].Property("RegistrationReasonCode").toInt(), code);
    }
}

// The OSU support query is scripted to return 55. The warning defaults to Cancel, and answering
// Cancel stops the fiscalization after that one query.
TEST_F(FNFiscalizationPage, OSUQuestionStopsTheReportOnCancel)
{
    Tick("chbWorkMode6");
    Emulator().ScriptResults("FNGetOSUSupportStatus", "55");
    dialogs.AnswerMessage(QMessageBox::Cancel);
    Emulator().ClearCallLog();
    Press("btnFNBeginFiscalization");
    EXPECT_EQ(dialogs.Last().Text,
        QStringLiteral("Текущая прошивка ККТ \r\nне поддерживает следующие параметры: \r\n"
                       " ККТ в обществ. питании,\r\n Опт. торговля с организациями и ИП,\r\n"
                       " ККТ с торговым автоматом.\r\nПродолжить в любом случае?"));
    EXPECT_EQ(dialogs.Last().DefaultButton, QMessageBox::Cancel);
    EXPECT_EQ(Emulator().CalledMethods(), QStringList{"FNGetOSUSupportStatus"});
}

TEST_F(FNFiscalizationPage, RegistrationDocumentAsTextAndOneTagAsHex)
{
    ASSERT_EQ(Driver().FNGetFiscalizationResult(), 0);
    const QString inn = Driver().INN;
    Press("btnReadRegistrationDoc");
    EXPECT_TRUE(MemoLines().contains("[1018] ИНН ПОЛЬЗ.: " + inn)) << MemoLines().join('\n').toStdString();
    Find("edtTagNumber")->setText("1018");
    Press("btnReadRegistrationTag");
    // Tag 1018 is 0x03FA, written low byte first as FA 03, followed by a 2-byte length and the INN
    // bytes.
    EXPECT_EQ(MemoLines(), QStringList{"FA 03 " + StrToHex(IntToBin(inn.size(), 2) + inn.toLatin1())});
    // Registration number 9 is not held by the storage, so the read leaves the memo with one empty
    // line.
    Find("edtRegistrationNumber")->setText("9");
    Press("btnReadRegistrationTag");
    EXPECT_EQ(MemoLines(), QStringList{QString()}) << "a registration the storage does not hold leaves the memo empty";
}
