/*
 * Exercises the OFD exchange page: the text of operator error codes and notification states, the
 * exchange status memo before and after the operator answers, the extended status with its network
 * lines, the marking notification state, and printing a report. `SetDevice` takes the first
 * emulated device's configuration, changes the ticket delay and table layout, and applies it.
 * Tests read the memo line by line, so a change in line order or count breaks them.
 */
#include "bench/pages/fiscal/fmuFNOFD.h"
#include "bench/pages/fiscal/NotificationExchange.h"
#include "emulator/model/DeviceSet.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;
namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers, driver::TFNMembers>(); }
} // namespace

// With flag 0 the code is ignored and "no errors" is shown. With flag 1, code 5 has its own text
// and code 9 falls to the unknown-code text.
TEST(FNOFDTexts, OperatorErrorsAndNotificationStates)
{
    struct {
        int flag;
        int code;
        QString text;
    } errors[] = {
        {0, 9, "0, Нет ошибок"},
        {1, 9, "9, Неизвестный код ошибки"},
        {1, 5, "5, Неверный CRC"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(OFDErrorToStr(e.flag, e.code), e.text) << e.flag << "/" << e.code;
    EXPECT_EQ(MessageStateToStr(2), QStringLiteral("ожидание квитанции на уведомление"));
    EXPECT_EQ(MessageStateToStr(3), QStringLiteral("неизвестное значение"));
}

class FNOFDPage : public PageFixture<TfmFNOFD> {
protected:
    // `value(0)` yields a default-constructed configuration if the set is empty. Only the two
    // given fields differ from it when the configuration is applied.
    static void SetDevice(int ofdTicketDelay, bool altLayout)
    {
        emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs().value(0);
        config.OFDTicketDelay = ofdTicketDelay;
        config.AltTableLayout = altLayout;
        emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    }
};

// Under the default device every stored document is still unsent. After `SetDevice(0, false)` the
// queue empties and document 1 gets a ticket.
TEST_F(FNOFDPage, UnsentDocumentsUntilTheOperatorAnswers)
{
    ASSERT_EQ(Driver().FNGetStatus(), 0);
    const int last = Driver().DocumentNumber;
    // The search uses the `DocumentNumber` left by the status call, so `Date` and `Time` belong to
    // the newest document, which the status's last line must match.
    ASSERT_EQ(Driver().FNFindDocument(), 0);
    Press("btnFNGetInfoExchangeStatus");
    QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 14) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral(" Статус инф. обмена      : 2h"));
    EXPECT_EQ(lines[4], QStringLiteral(" Есть сообщение для передачи в ОФД       : [да]"));
    EXPECT_EQ(lines[10], QStringLiteral(" Состояние чтения сообщения              : [нет]"));
    EXPECT_EQ(lines[11], " Количество сообщений для ОФД: " + QString::number(last));
    EXPECT_EQ(lines[12], QStringLiteral(" Номер документа для ОФД первого в очереди: 1"));
    EXPECT_EQ(lines[13].section(": ", 1), FNDateTimeToStr(Driver().Date, Driver().Time));
    // The shown date must differ from the value formatted from the base date, which rules out an
    // empty date.
    EXPECT_NE(lines[13].section(": ", 1), FNDateTimeToStr(QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
    SetText("edtDocumentNumber", "1");
    Press("btnFNGetOFDTicketByDocNumber");
    EXPECT_EQ(MemoLines(), QStringList{QString()}) << "no ticket yet";

    SetDevice(0, false);
    Press("btnFNGetInfoExchangeStatus");
    lines = MemoLines();
    EXPECT_EQ(lines[1], QStringLiteral(" Статус инф. обмена      : 0h"));
    for (int line = 3; line < 9; ++line)
        EXPECT_TRUE(lines[line].endsWith(": [нет]")) << lines[line].toStdString();
    EXPECT_EQ(lines[11], QStringLiteral(" Количество сообщений для ОФД: 0"));
    Press("btnFNGetUnconfirmedDocCount");
    EXPECT_EQ(MemoLines(), QStringList{" Кол-во неподтвержденных документов: 0"});

    Press("btnFNGetOFDTicketByDocNumber");
    lines = MemoLines();
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Квитанция"));
    // The ticket's hex field must hold 18 space-separated bytes.
    EXPECT_EQ(lines[4].section(": ", 1).split(' ').size(), 18);
    EXPECT_EQ(lines[5], QStringLiteral(" Номер ФД                : 1"));
}

TEST_F(FNOFDPage, ExtendedStatusAddsTheExchangeLogAndTheNetworkUnlessAltLayout)
{
    // Values 1 and 9 are written into table 20, row 1, fields 6 and 7. The extended status then
    // shows operator code 9 with the unknown-code text, followed by the network lines.
    Driver().WriteTableInt(20, 1, 6, 1);
    Driver().WriteTableInt(20, 1, 7, 9);
    Press("btnFNGetInfoExchangeStatusEx");
    const QStringList lines = MemoLines();
    EXPECT_TRUE(lines.contains(QStringLiteral(" Код ответа ОФД: 9, Неизвестный код ошибки")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(" IP ККТ     : 192.168.137.111")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Socks5 клиент: Выключен")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Порт ОФД   : 7777")));
    EXPECT_EQ(lines.last(), QStringLiteral(" Tarvik    : Служба не установлена"));

    // With the alternative table layout, the extended status adds no network lines and reads no
    // table at all.
    SetDevice(emulator::OFDNever, true);
    Emulator().ClearCallLog();
    Press("btnFNGetInfoExchangeStatusEx");
    EXPECT_EQ(MemoLines().size(), 14);
    EXPECT_FALSE(Emulator().CalledMethods().contains("ReadTable"));
}

TEST_F(FNOFDPage, NotificationStateWithNothingPending)
{
    Press("btnFNGetKMServerExchangeStatus");
    EXPECT_EQ(MemoLines(),
        QStringList({"Состояние передачи уведомлений   : 0, нет активного обмена",
            "Количество уведомлений в очереди : 0", "Номер текущего уведомления       : 0",
            "Дата и время текущего уведомления: на все уведомления получена квитанция",
            "Заполн. обл. хранения уведомлений  : 0%"}));
}

// Every printed line uses font 5 and repeats the memo line, and the final call, `FinishDocument`,
// must succeed.
TEST_F(FNOFDPage, PrintedReportEndsItsDocument)
{
    Press("btnFNGetUnconfirmedDocCount");
    Emulator().ClearCallLog();
    Press("btnPrint");
    const QStringList called = Emulator().CalledMethods();
    ASSERT_FALSE(called.isEmpty());
    EXPECT_EQ(called.last(), QStringLiteral("FinishDocument"));
    EXPECT_EQ(Emulator().CallLog().last().ResultCode, 0);
    int printed = 0;
    for (const auto& call : Emulator().CallLog())
        if (call.Method == "PrintStringWithFont") {
            EXPECT_EQ(call.Property("FontType").toInt(), 5);
            EXPECT_TRUE(call.Property("StringForPrinting").toString().startsWith(" Кол-во неподтвержденных"));
            ++printed;
        }
    EXPECT_GE(printed, 1);
}
