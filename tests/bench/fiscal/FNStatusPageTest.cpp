/*
 * Tests the fiscal-storage status page and its text helpers against the emulated device. Free
 * tests check the answer-code texts, and fixture tests press the page's buttons and compare the
 * memo's lines with values read back from the driver. Each fixture test starts from a fresh bench,
 * so serial and document numbers are taken from the driver rather than fixed in the test. Some
 * tests advance the emulator's clock before reading the status, because the transfer and
 * confirmation results depend on the tickets that arrive then. The locale test sets the default
 * locale and puts the earlier one back at its end.
 */
#include "bench/pages/fiscal/fmuFN.h"
#include "bench/pages/fiscal/fmuFNData.h"
#include "common/InputValues.h"
#include "common/forms/ControlParams.h"
#include "common/StringUtils.h"
#include "platform/Registry.h"
#include "tests/bench/fiscal/FNPageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;
namespace {
// Driver view with the status, receipt, printing and FN member groups that these tests read or
// set.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TPrintingMembers,
        driver::TFNMembers>();
}
} // namespace

// The key-update text carries the key count in its wording, and an answer code without an entry
// gives the unknown-answer text. Both OSU texts checked start with the decimal code, followed by
// either a known meaning or the unknown-code text.
TEST(FNStatusTexts, OKPAnswersAndOSUStatus)
{
    EXPECT_EQ(OKPKeyUpdateResultToStr(0x01), QStringLiteral("Успешно. 1 ключ обновлен"));
    EXPECT_EQ(OKPKeyUpdateResultToStr(0xFF), QStringLiteral("Нет связи с сервером ОКП"));
    EXPECT_EQ(OKPKeyUpdateResultToStr(0x03), QStringLiteral("Неизвестный ответ"));
    EXPECT_EQ(OSUSupportStatusToStr(255), QStringLiteral("255, ФН не поддерживает ОСУ"));
    EXPECT_EQ(OSUSupportStatusToStr(7), QStringLiteral("7, Неизвестный код ответа"));
}

class FNStatusPage : public FNPageTest<TfmFN> {
protected:
    // Passed with failing asserts, so a wrong line count prints the whole report.
    QString Text() const { return Find<QPlainTextEdit>("Memo")->toPlainText(); }
};

// The separator is one space plus 40 dashes. Only some of the 15 lines are checked. The serial and
// last document number come from the driver, so the test holds however many documents the bench
// issued before it.
TEST_F(FNStatusPage, StatusReportOfTheRegisteredStorage)
{
    Press("btnFNGetStatus");
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 15) << Text().toStdString();
    const QString separator = ' ' + QString(40, '-');
    EXPECT_EQ(lines[0], separator);
    EXPECT_EQ(lines[1], QStringLiteral(" Состояние фазы жизни    : 03h, 3"));
    EXPECT_EQ(lines[2], separator);
    EXPECT_EQ(lines[3], QStringLiteral("   Проведена настройка ФН: [да]"));
    EXPECT_EQ(lines[5], QStringLiteral("   Закрыт фискальный режим: [нет]"));
    EXPECT_EQ(lines[7], separator);
    EXPECT_EQ(lines[8], QStringLiteral(" Текущий документ        : 00h, Нет открытого документа"));
    EXPECT_EQ(lines[10], QStringLiteral(" Состояние смены         : 00h, Смена закрыта"));
    EXPECT_EQ(lines[13], " Номер ФН                : " + Driver().SerialNumber);
    EXPECT_EQ(lines[14], " Номер последнего ФД     : " + QString::number(Driver().DocumentNumber));
}

// Beginning the close asks for confirmation, and Ok is queued before the press. The close writes a
// two-line result whose first line is the new document number. After it the phase reads 07h
// instead of 03h, while the transfer flag stays [нет] until the clock moves.
TEST_F(FNStatusPage, ClosingTheFiscalModeShowsInTheStatus)
{
    Press("btnFNBeginCloseFiscalMode");
    dialogs.AnswerMessage(QMessageBox::Ok);
    Press("btnFNCloseFiscalMode");
    ASSERT_EQ(MemoLines().size(), 2) << Text().toStdString();
    EXPECT_EQ(MemoLines()[0], " Номер ФД                : " + QString::number(Driver().DocumentNumber));

    Press("btnFNGetStatus");
    const QStringList lines = MemoLines();
    EXPECT_EQ(lines[1], QStringLiteral(" Состояние фазы жизни    : 07h, 7"));
    EXPECT_EQ(lines[5], QStringLiteral("   Закрыт фискальный режим: [да]"));
    EXPECT_EQ(lines[6], QStringLiteral("   Закончена передача фискальных данных в ОФД: [нет]"));

    // The operator's tickets for every document end the transfer.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 3);
    Press("btnFNGetStatus");
    EXPECT_EQ(MemoLines()[6], QStringLiteral("   Закончена передача фискальных данных в ОФД: [да]"));
}

// The status is read first, then the report is begun and built. The result is exactly four lines:
// a count of 0 and no date.
TEST_F(FNStatusPage, CalculationStateReportWithEveryDocumentConfirmed)
{
    // The operator's tickets for every document leave none unconfirmed.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 3);
    Press("btnFNGetStatus");
    Press("btnBeginCalculationStateReport");
    Press("btnBuildCalculationStateReport");
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 4) << Text().toStdString();
    EXPECT_EQ(lines[2], QStringLiteral(" Кол-во неподтвержденных документов: 0"));
    EXPECT_EQ(lines[3], QStringLiteral(" Дата первого неподтвержденного документа: нет"));
}

// The report is written to a standalone memo rather than the page's memo. Type 41 yields only two
// lines. For type 11, FiscalSign -1 is printed as the unsigned 4294967295. A reason code with only
// bit 31 set prints as 2147483648 and is followed by exactly one flag line, padded with 26 spaces
// before its value.
TEST_F(FNStatusPage, DocumentReportsFromTheDriverValues)
{
    QPlainTextEdit memo;
    TReportWriter report(&memo, FNReportWidths);
    auto lines = [&memo] { return memo.toPlainText().split('\n'); };
    Driver().DocumentType = 41;
    AddFNDocumentReport(report);
    EXPECT_EQ(lines().size(), 2);

    report.Clear();
    Driver().DocumentType = 11;
    Driver().FiscalSign = -1;
    Driver().RegistrationReasonCodeEx = qint32(0x80000000u);
    AddFNDocumentReport(report);
    EXPECT_TRUE(lines().contains(QStringLiteral(" Фискальный признак      : 4294967295")));
    const int header = lines().indexOf(QStringLiteral(" Код причины изменения сведений о ККТ: 2147483648"));
    ASSERT_GE(header, 0);
    ASSERT_EQ(lines().size(), header + 2);
    EXPECT_EQ(lines()[header + 1], "   Иные причины" + QString(40 - 14, ' ') + ": [да]");
}

// "Данные", "Состояние ФН" and "Операции ФН" write sums with one separator, the user's.
TEST_F(FNStatusPage, SumsHaveTheDecimalSeparatorOfTheLocale)
{
    // Kept so the default locale is restored after the loop. An EXPECT failure does not leave the
    // test, so the restore still runs.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()}) {
        QLocale::setDefault(locale);
        const QString sum = QStringLiteral("123") + locale.decimalPoint() + QStringLiteral("45");
        QPlainTextEdit memo;
        TReportWriter report(&memo, FNReportWidths);
        Driver().DocumentType = 3;
        // Sums are held in 1/10000 units: 1234500 / 10000 = 123.45. This gives "123,45" under the
        // Russian locale and "123.45" under C.
        Driver().Summ1 = 1234500;
        AddFNDocumentReport(report);
        EXPECT_TRUE(memo.toPlainText().split('\n').contains(" Сумма операции          : " + sum))
            << memo.toPlainText().toStdString();
        TDocumentRec receipt;
        receipt.DocType = 3;
        receipt.DocSum = 1234500;
        EXPECT_EQ(DocumentRowTexts(receipt)[3], sum);
        EXPECT_EQ(CurrToStr2(1234500), sum) << "as the operation page writes its sums";
    }
    QLocale::setDefault(before);
}

// On a fresh bench, document 1 is the registration report. The signed driver value is cast through
// quint32 because the page prints the fiscal sign unsigned.
TEST_F(FNStatusPage, RegistrationDocumentFoundByNumber)
{
    Find("edtDocumentNumber")->setText("1");
    Press("btnFNFindDocument");
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 6) << Text().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral(" Тип фиск. документа     : 1, Отчет о регистрации"));
    EXPECT_EQ(lines[4],
        QStringLiteral(" Фискальный признак      : ") + QString::number(quint32(qint32(Driver().FiscalSign))));
    EXPECT_TRUE(lines.contains(" ИНН                     : " + Driver().INN));
    EXPECT_TRUE(
        lines.contains(QStringLiteral(" Расширенные признаки работы ККТ: ") + QString::number(Driver().WorkModeEx)));
}

TEST_F(FNStatusPage, BadNumberAndCancelledCloseSendNothing)
{
    // Fills the memo first, so the pages start from a non-empty state. The call log is then
    // cleared so that only the following presses are counted.
    Press("btnFNGetSerial");
    const QString before = Text();
    Emulator().ClearCallLog();
    Find("edtDocumentNumber")->setText("1.5");
    // The non-integer text is refused with a message before any device call.
    Press("btnFNFindDocument");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"'1.5' is not a valid integer value"});
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNFindDocument"));

    // Cancel is queued before the press. The confirmation appears with its caption, and the close
    // command is never sent.
    dialogs.AnswerMessage(QMessageBox::Cancel);
    Press("btnFNCloseFiscalMode");
    EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("Закрытие фискального режима?"));
    EXPECT_FALSE(Emulator().CalledMethods().contains("FNCloseFiscalMode"));
}

TEST_F(FNStatusPage, OKPKeyUpdateSendsTheParameterOfTheSettings)
{
    // The default parameter goes out as four zero bytes after FE E1. The emulator answers the
    // first update with success and a repeat with the error text. Opening a session then reports
    // the update state.
    Press("btnFNUpdateOKPKeys");
    ASSERT_FALSE(Emulator().CallLog().isEmpty());
    EXPECT_EQ(Emulator().CallLog().last().Method, QStringLiteral("ExchangeBytes"));
    EXPECT_EQ(Emulator().CallLog().last().Property("TransferBytes").toString(), QStringLiteral("FE E1 00 00 00 00"));
    EXPECT_EQ(MemoLines(), QStringList({" Результат обновления ключей ОКП: ", " Успешно. 2 ключа обновлено"}));
    Press("btnFNUpdateOKPKeys");
    EXPECT_EQ(MemoLines(),
        QStringList({" Результат обновления ключей ОКП: ", " Ошибка. См. напечатанное.",
            " Либо не поддерживается данной прошивкой,", " либо ключи уже обновлены"}));
    Press("btnFNOpenSession");
    EXPECT_EQ(MemoLines(), QStringList({" Состояние обновления ключей:", " ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ"}));

    // Writing four bytes under the bench settings key changes the bytes sent. The emulator answers
    // that parameter with nothing, so the memo stays empty.
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
    reg.WriteBinaryData(OKPKeyUpdateParameterName, QByteArray::fromHex("0A0B0C0D"));
    reg.CloseKey();
    Press("btnFNUpdateOKPKeys");
    EXPECT_EQ(Emulator().CallLog().last().Property("TransferBytes").toString(), QStringLiteral("FE E1 0A 0B 0C 0D"));
    EXPECT_EQ(Text(), QString()) << "the device refuses another parameter";
}

TEST_F(FNStatusPage, ReceiptQRCodeAndTheSavedReport)
{
    // Price is 10 * 10000, so the QR string carries s=10.00 and, in i=, the receipt's document
    // number.
    OpenReceipt();
    CloseReceipt();
    const int number = Driver().DocumentNumber;
    Find("edtDocumentNumber")->setText(QString::number(number));
    Press("btnFNReadFiscalBarcode");
    EXPECT_TRUE(Text().startsWith("t=")) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("&s=10.00&"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("&i=%1&").arg(number)));

    Press("btnFNGetStatus");
    QTemporaryDir dir;
    dialogs.AnswerFile(dir.filePath("status.txt"));
    // Save As writes the memo in CP1251 with CRLF after every line, including the last one.
    Press("btnSaveAs");
    QFile file(dir.filePath("status.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_EQ(saved, EncodeCP1251(MemoLines().join("\r\n") + "\r\n"));
    EXPECT_TRUE(saved.contains(EncodeCP1251(QStringLiteral(" Состояние фазы жизни    : 03h, 3\r\n"))));
}
