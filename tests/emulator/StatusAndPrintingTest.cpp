/*
 * Tests, through a driver object connected to emulated device 1, that the status, model-parameter
 * and error-text reads answer for their whole ranges and refuse the first value past them. They
 * also check that printing, tags, buffered shift reports and fiscal storage documents end up in
 * the device's journal and storage. Each test sets driver properties, calls a method and checks
 * its return code. It then reads properties back, or holds the device's lock to inspect journal
 * lines and stored documents directly.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/ModelParams.h"

#include <QRegularExpression>
#include <functional>

using StatusAndPrintingTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers>;
using TKKT = StatusAndPrintingTest::TKKT;

using emulator::TJournalLine;

TEST_F(StatusAndPrintingTest, ModelParametersAndErrorTextsAnswerTheStatusPageLoops)
{
    // The metrics call fills ModelParamCount. With 75 parameters, indices 0 to 74 are valid, index
    // i answers parameter number i+1, and index 75 is one past the end.
    ASSERT_EQ(kkt->GetDeviceMetrics(), 0);
    ASSERT_EQ(int(kkt->ModelParamCount), 75);
    for (int index = 0; index < kkt->ModelParamCount; ++index) {
        kkt->ModelParamIndex = index;
        ASSERT_EQ(kkt->ReadModelParam(), 0) << index;
        EXPECT_EQ(int(kkt->ModelParamNumber), index + 1);
        EXPECT_FALSE(QString(kkt->ModelParamDescription).isEmpty());
    }
    kkt->ModelParamIndex = 75;
    EXPECT_EQ(kkt->ReadModelParam(), emulator::Err::BadParameters);

    struct Case {
        int number;
        QVariant value;
    };
    // ReadModelParamValue looks up by ModelParamNumber rather than by index, so the cases need not
    // be in order. Expected values are compared as QVariant so that boolean and integer parameters
    // share one check.
    for (const Case& c : {Case{71, true}, Case{72, 18}, Case{73, 19}, Case{75, 24}, Case{28, false}, Case{32, 37}}) {
        kkt->ModelParamNumber = c.number;
        ASSERT_EQ(kkt->ReadModelParamValue(), 0);
        EXPECT_EQ(QVariant(kkt->ModelParamValue), c.value) << c.number;
    }

    // Every byte-sized code from 0 to 255 must have a description, and 256, the first value past a
    // byte, is refused.
    for (int code = 0; code <= 255; ++code) {
        kkt->ErrorCode = code;
        ASSERT_EQ(kkt->ReadErrorDescription(), 0) << code;
    }
    kkt->ErrorCode = 0x4F;
    kkt->ReadErrorDescription();
    EXPECT_EQ(QString(kkt->ErrorDescription), QStringLiteral("Неверный пароль"));
    kkt->ErrorCode = 256;
    EXPECT_EQ(kkt->ReadErrorDescription(), emulator::Err::BadParameters);
}

TEST_F(StatusAndPrintingTest, StatusFollowsTheReceipt)
{
    // A fresh device starts in mode 4, a closed shift, with its ribbon present.
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 4);
    EXPECT_EQ(QString(kkt->ECRModeDescription), QStringLiteral("Закрытая смена"));
    EXPECT_EQ(QString(kkt->SerialNumber), QStringLiteral("0012000000000001"));
    EXPECT_EQ(QString(kkt->INN), QStringLiteral("7700000009"));
    EXPECT_TRUE(bool(kkt->ReceiptRibbonIsPresent));
    EXPECT_GE(QDateTime(kkt->ECRSoftDate).date(), QDate(2018, 10, 24));
    // CheckType 2 opens a return receipt, so Sale is refused while ReturnSale is accepted.
    kkt->CheckType = 2;
    ASSERT_EQ(kkt->OpenCheck(), 0);
    kkt->Price = 5 * Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), emulator::Err::WrongOperation) << "a sale does not go into a return receipt";
    ASSERT_EQ(kkt->ReturnSale(), 0);
    // With the return line in, the short status shows mode 8 with status 2 and one operation. The
    // mode before it is still 4.
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 8);
    EXPECT_EQ(int(kkt->ECRModeStatus), 2);
    EXPECT_EQ(int(kkt->QuantityOfOperations), 1);
    EXPECT_EQ(int(kkt->PreviousECRMode), 4) << "the receipt was opened from the closed shift";
    // While the receipt is open, waiting for it to close times out and a shift report is refused
    // with ReceiptOpen.
    EXPECT_EQ(kkt->WaitForCheckClose(), emulator::Err::WaitTimeout);
    EXPECT_EQ(kkt->PrintReportWithCleaning(), emulator::Err::ReceiptOpen);
    // Cancelling closes the receipt, so the wait now succeeds and the previous mode becomes 8.
    ASSERT_EQ(kkt->SysAdminCancelCheck(), 0);
    EXPECT_EQ(kkt->WaitForCheckClose(), 0);
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_NE(int(kkt->ECRMode), 8);
    EXPECT_EQ(int(kkt->PreviousECRMode), 8) << "the mode before the receipt closed";
}

TEST_F(StatusAndPrintingTest, TagsNeedAnOpenDocument)
{
    kkt->TagNumber = 1203;
    kkt->TagType = 7;
    kkt->TagValueStr = QStringLiteral("123456789012");
    // No document is open yet, so the storage refuses the tag.
    EXPECT_EQ(kkt->FNSendTag(), emulator::Err::FNWrongState);
    kkt->Price = 5 * Rub;
    kkt->Quantity = 1;
    // The sale opens a receipt, which lets the same tag go in.
    ASSERT_EQ(kkt->Sale(), 0);
    ASSERT_EQ(kkt->FNSendTag(), 0);
    kkt->Summ1 = 5 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // The device's state is shared with the driver's calls, so its documents are read only under
    // its lock.
    std::lock_guard guard(device->Lock());
    ASSERT_FALSE(device->FN().Documents().last().Tags.isEmpty());
    EXPECT_EQ(device->FN().Documents().last().Tags[0].Number, 1203) << "the tag sent, then the receipt's own";
    EXPECT_EQ(device->FN().Documents().last().Tags[0].Value.toString(), QStringLiteral("123456789012"));
}

TEST_F(StatusAndPrintingTest, JournalKeepsFontsFeedsCutsAndWraps)
{
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // The default font holds 48 characters, so 50 a's wrap into 48 and 2. The CRLF then starts a
    // third line holding "b".
    kkt->StringForPrinting = QString(50, QLatin1Char('a')) + QStringLiteral("\r\nb");
    ASSERT_EQ(kkt->PrintStringWithWrap(), 0);
    // Font 2 holds 32 characters, and a line printed with a font is cut at that width rather than
    // wrapped. The 40 c's therefore give one line of 32.
    kkt->FontType = 2;
    kkt->StringForPrinting = QString(40, QLatin1Char('c'));
    ASSERT_EQ(kkt->PrintStringWithFont(), 0);
    kkt->StringQuantity = 3;
    ASSERT_EQ(kkt->FeedDocument(), 0);
    kkt->CutType = true;
    ASSERT_EQ(kkt->CutCheck(), 0);
    kkt->FontType = 2;
    // PrintWidth divided by CharWidth gives 32 characters per line for font 2, the same width as
    // the cut above.
    ASSERT_EQ(kkt->GetFontMetrics(), 0);
    EXPECT_EQ(kkt->PrintWidth / kkt->CharWidth, 32);

    std::lock_guard guard(device->Lock());
    const auto& lines = device->Journal().Lines();
    // Three wrapped lines, one font line, one feed and one cut make six entries.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].Text, QString(48, QLatin1Char('a')));
    EXPECT_EQ(lines[1].Text, QStringLiteral("aa"));
    EXPECT_EQ(lines[2].Text, QStringLiteral("b"));
    EXPECT_EQ(lines[3].Font, 2);
    EXPECT_EQ(lines[3].Text, QString(32, QLatin1Char('c'))) << "a line is cut at the font's width";
    EXPECT_EQ(lines[4].Kind, TJournalLine::TKind::Feed);
    EXPECT_EQ(lines[4].Count, 3);
    EXPECT_EQ(lines[5].Kind, TJournalLine::TKind::Cut);
}

TEST_F(StatusAndPrintingTest, BufferedShiftReportPrintsLater)
{
    ASSERT_EQ(kkt->OpenSession(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    qsizetype printed = 0;
    {
        std::lock_guard guard(device->Lock());
        // The journal's size after the shift opens is the baseline that the buffered report must
        // not change.
        printed = device->Journal().Lines().size();
    }
    // The buffered Z-report closes the shift at once (mode 4) but adds nothing to the journal.
    // Printing from the buffer then adds the closing report, and a second print is refused.
    ASSERT_EQ(kkt->PrintZReportInBuffer(), 0);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 4) << "the shift closed";
    {
        std::lock_guard guard(device->Lock());
        EXPECT_EQ(device->Journal().Lines().size(), printed) << "nothing printed yet";
    }
    ASSERT_EQ(kkt->PrintZReportFromBuffer(), 0);
    {
        std::lock_guard guard(device->Lock());
        EXPECT_TRUE(device->Journal().Texts().contains(QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ")));
    }
    EXPECT_EQ(kkt->PrintZReportFromBuffer(), emulator::Err::WrongOperation) << "the buffer prints once";
}

TEST_F(StatusAndPrintingTest, EveryFiscalStorageDocumentEndsWithItsNumberAndSign)
{
    struct Case {
        const char* what;
        int type;
        std::function<int(TKKT&)> issue;
    };
    // The cases run in order on the same device, each from the state the last one left. Each
    // issues one document and names the type the storage must record for it.
    const Case cases[] = {
        {"shift opening", emulator::FNDoc::OpenSession, [](TKKT& k) { return k.OpenSession(); }},
        {"receipt", emulator::FNDoc::Receipt,
            [](TKKT& k) {
                k.CheckType = 1;
                k.Price = 30 * Rub;
                k.Quantity = 1;
                k.Tax1 = 1;
                // A nonzero code from the first step is returned at once, so the case fails on the
                // step that broke.
                if (int code = k.FNOperation())
                    return code;
                k.Summ1 = 30 * Rub;
                k.TaxType = 1;
                return k.FNCloseCheckEx();
            }},
        {"correction", emulator::FNDoc::Correction,
            [](TKKT& k) {
                k.CheckType = 1;
                k.Summ1 = 5 * Rub;
                if (int code = k.FNBeginCorrectionReceipt())
                    return code;
                return k.FNBuildCorrectionReceipt();
            }},
        {"calculation state", emulator::FNDoc::CalculationState,
            [](TKKT& k) {
                if (int code = k.FNBeginCalculationStateReport())
                    return code;
                return k.FNBuildCalculationStateReport();
            }},
        {"shift closing", emulator::FNDoc::CloseSession, [](TKKT& k) { return k.PrintReportWithCleaning(); }},
        {"fiscal mode closing", emulator::FNDoc::CloseFiscalMode,
            [](TKKT& k) {
                if (int code = k.FNBeginCloseFiscalMode())
                    return code;
                return k.FNCloseFiscalMode();
            }},
    };
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    for (const Case& c : cases) {
        ASSERT_EQ(kkt->GetECRStatus(), 0);
        const int before = kkt->OpenDocumentNumber;
        // Only journal lines added from this index on belong to the document under test.
        qsizetype start = 0;
        {
            std::lock_guard guard(device->Lock());
            start = device->Journal().Lines().size();
        }
        ASSERT_EQ(c.issue(*kkt), 0) << c.what;
        ASSERT_EQ(kkt->GetECRStatus(), 0);
        // This guard lives to the end of the loop body, so it is released before the next case
        // calls the driver.
        std::lock_guard guard(device->Lock());
        const emulator::TFNDocument& stored = device->FN().Documents().last();
        EXPECT_EQ(stored.Type, c.type) << c.what;
        const auto lines = device->Journal().Lines().mid(start);
        QStringList texts;
        for (const auto& line : lines)
            if (line.Kind == TJournalLine::TKind::Text)
                texts.append(line.Text);
        // The regex needs the "ФД:" line to end with exactly the stored document number. For
        // document 7, "ФД:   7" matches but "ФД:   17" does not.
        const qsizetype fd = texts.indexOf(QRegularExpression(QStringLiteral("^ФД: +%1$").arg(stored.Number)));
        ASSERT_GE(fd, 0) << c.what << ": " << texts.join('|').toStdString();
        ASSERT_LT(fd + 1, texts.size());
        EXPECT_TRUE(texts[fd + 1].startsWith(QStringLiteral("ФП:"))
            && texts[fd + 1].endsWith(QString::number(stored.FiscalSign)))
            << c.what;
        // The last new line must be a feed or cut, not text.
        EXPECT_NE(lines.last().Kind, TJournalLine::TKind::Text) << c.what << ": the paper document is ended";
        EXPECT_EQ(int(kkt->OpenDocumentNumber), before + 1) << c.what << ": one document number each";
    }
}
