#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "common/RegistrationNumbers.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"
#include "tests/emulator/VirtualKKTFixture.h"

#include <QSpinBox>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>

namespace {

class FNDocumentsTest : public VirtualKKTTest {
protected:
    // An FN receipt with the buyer's e-mail tag; its document number.
    int ReceiptWithTag(int tagNumber = 1008)
    {
        EXPECT_EQ(FNItem(2), 0);
        kkt->TagNumber = tagNumber;
        kkt->TagType = 7;
        kkt->TagValueStr = QStringLiteral("покупатель@почта.рф");
        EXPECT_EQ(kkt->FNSendTag(), 0);
        kkt->Summ1 = 100 * Rub;
        kkt->TaxType = 1;
        EXPECT_EQ(kkt->FNCloseCheckEx(), 0);
        return kkt->DocumentNumber;
    }
    // A sale of an item of the FN receipt at 50 roubles.
    int FNItem(double quantity)
    {
        kkt->CheckType = 1;
        kkt->Price = 50 * Rub;
        kkt->Quantity = quantity;
        kkt->Tax1 = 1;
        kkt->Department = 0;
        kkt->StringForPrinting = QStringLiteral("Товар");
        return kkt->FNOperation();
    }
    // Every item of the document, read until the storage answers 8.
    QVector<QByteArray> ReadItems(int number)
    {
        QVector<QByteArray> items;
        kkt->DocumentNumber = number;
        for (int guard = 0; guard < 100; ++guard) {
            const int code = kkt->FNReadFiscalDocumentTLV();
            if (code == emulator::Err::FNNoData)
                return items;
            EXPECT_EQ(code, 0);
            items.append(QString(kkt->TLVData).toLatin1());
        }
        ADD_FAILURE() << "the reading does not end";
        return items;
    }
    static QByteArray ValueOf(const QVector<QByteArray>& items, int tag)
    {
        for (const QByteArray& item : items)
            if (BinToInt(item, 1, 2) == tag)
                return item.mid(4, int(BinToInt(item, 3, 2)));
        return {};
    }
};

TEST_F(FNDocumentsTest, ReceiptReadAsTLVHoldsItsRequisitesAndTheSentTag)
{
    const int number = ReceiptWithTag();
    const QVector<QByteArray> items = ReadItems(number);
    EXPECT_EQ(BinToInt(ValueOf(items, 1040), 1, 4), number);
    EXPECT_EQ(ValueOf(items, 1008), EncodeCP866(QStringLiteral("покупатель@почта.рф")));
    EXPECT_EQ(BinToInt(ValueOf(items, 1054), 1, 1), 1);
    const QByteArray total = ValueOf(items, 1020);
    EXPECT_EQ(BinToInt(total, 1, int(total.size())), 10000) << "the total in kopecks";

    kkt->DocumentNumber = number;
    ASSERT_EQ(kkt->FNRequestFiscalDocumentTLV(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Receipt);
    qsizetype length = 0;
    for (const QByteArray& item : items)
        length += item.size();
    EXPECT_EQ(int(kkt->DataLength), length);
    EXPECT_EQ(ReadItems(number), items) << "a second reading starts again at the first item";

    ASSERT_EQ(kkt->FNReadFiscalBarcode(), 0);
    EXPECT_TRUE(QString(kkt->BarCode).contains(QStringLiteral("&s=100.00&"))) << QString(kkt->BarCode).toStdString();
    kkt->DocumentNumber = number + 1;
    EXPECT_EQ(kkt->FNReadFiscalDocumentTLV(), emulator::Err::FNNoData);
}

TEST_F(FNDocumentsTest, ThePaymentTagsAddUpToTheTotalWithTheChangeGivenBack)
{
    const struct {
        qint64 cash;
        qint64 cashless;
        qint64 cashTag; // kopecks
        qint64 cashlessTag;
    } cases[] = {
        {150 * Rub, 0, 10000, 0},
        {100 * Rub, 0, 10000, 0},
        {70 * Rub, 40 * Rub, 6000, 4000},
    };
    for (const auto& c : cases) {
        kkt->CheckType = 1;
        kkt->Price = 100 * Rub;
        kkt->Quantity = 1;
        kkt->Tax1 = 1;
        ASSERT_EQ(kkt->FNOperation(), 0);
        kkt->Summ1 = c.cash;
        kkt->Summ2 = c.cashless;
        kkt->TaxType = 1;
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const QVector<QByteArray> items = ReadItems(kkt->DocumentNumber);
        const QByteArray cash = ValueOf(items, 1031);
        const QByteArray cashless = ValueOf(items, 1081);
        EXPECT_EQ(BinToInt(cash, 1, int(cash.size())), c.cashTag) << c.cash;
        EXPECT_EQ(BinToInt(cashless, 1, int(cashless.size())), c.cashlessTag) << c.cash;
    }
}

TEST_F(FNDocumentsTest, ATagValueLongerThanItsTLVOrItsDictionaryLengthIsRefused)
{
    const struct {
        const char* What;
        int Tag;
        int Length;
        bool ToItem;
        int Code;
    } cases[] = {
        {"e-mail at the dictionary's length", 1008, 64, false, 0},
        {"e-mail past the dictionary's length", 1008, 65, false, emulator::Err::FNTLVTooLong},
        {"e-mail of 70,000 bytes", 1008, 70000, false, emulator::Err::FNTLVTooLong},
        {"undescribed tag of 65,536 bytes", 1900, 65536, false, emulator::Err::FNTLVTooLong},
        {"undescribed tag past the document's room", 1900, 65000, false, emulator::Err::FNTLVTooLong},
        {"undescribed item tag of 65,536 bytes", 1900, 65536, true, emulator::Err::FNTLVTooLong},
        {"item tag past the item's length", 1900, 1024, true, emulator::Err::FNTLVTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(FNItem(1), 0);
        kkt->TagNumber = c.Tag;
        kkt->TagType = 7;
        kkt->TagValueStr = QString(c.Length, QLatin1Char('a'));
        EXPECT_EQ(c.ToItem ? kkt->FNSendTagOperation() : kkt->FNSendTag(), c.Code);
        kkt->Summ1 = 50 * Rub;
        kkt->TaxType = 1;
        ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
        const int number = kkt->DocumentNumber;
        const QVector<QByteArray> items = ReadItems(number);
        qsizetype length = 0;
        for (const QByteArray& item : items) {
            EXPECT_EQ(BinToInt(item, 3, 2), item.size() - 4) << "each item's length is its value's";
            length += item.size();
        }
        kkt->DocumentNumber = number;
        ASSERT_EQ(kkt->FNRequestFiscalDocumentTLV(), 0);
        EXPECT_EQ(int(kkt->DataLength), length);
        EXPECT_LE(int(kkt->DataLength), 0xFFFF);
        EXPECT_EQ(ValueOf(items, c.Tag).size(), c.Code ? 0 : c.Length);
    }
}

TEST_F(FNDocumentsTest, RegistrationAsTextAndAsOneTag)
{
    ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
    const QString inn = kkt->INN;
    kkt->RequestDocumentType = 1;
    kkt->RegistrationNumber = 1;
    kkt->ShowTagNumber = true;
    ASSERT_EQ(kkt->FNGetDocumentAsString(), 0);
    EXPECT_TRUE(QString(kkt->StringForPrinting).split("\r\n").contains("[1018] ИНН ПОЛЬЗ.: " + inn))
        << QString(kkt->StringForPrinting).toStdString();

    kkt->TagNumber = 1018;
    ASSERT_EQ(kkt->FNRequestRegistrationTLV(), 0);
    EXPECT_EQ(QString(kkt->TLVData).toLatin1(), QByteArray::fromHex("FA03") + IntToBin(inn.size(), 2) + inn.toLatin1());
    kkt->RegistrationNumber = 2;
    EXPECT_EQ(kkt->FNRequestRegistrationTLV(), emulator::Err::FNNoData);
}

TEST_F(FNDocumentsTest, AReceiptAsTextNamesItsTagsAndReadsItsItem)
{
    const int number = ReceiptWithTag();
    kkt->RequestDocumentType = 0;
    kkt->DocumentNumber = number;
    kkt->ShowTagNumber = true;
    ASSERT_EQ(kkt->FNGetDocumentAsString(), 0);
    const QStringList lines = QString(kkt->StringForPrinting).split("\r\n");
    EXPECT_TRUE(lines.contains("[1008] ТЕЛЕФОН ИЛИ ЭЛЕКТРОННЫЙ АДРЕС ПОКУПАТЕЛЯ: покупатель@почта.рф"))
        << lines.join('|').toStdString();
    const QStringList item = lines.filter("[1059] ПРЕДМЕТ РАСЧЕТА: ");
    ASSERT_EQ(item.size(), 1) << lines.join('|').toStdString();
    EXPECT_TRUE(item.first().contains("1030=Товар")) << item.first().toStdString();
    EXPECT_TRUE(item.first().contains("1023=2")) << item.first().toStdString();
}

TEST_F(FNDocumentsTest, TicketsArriveTheSetDelayAfterTheirDocumentsAndAreKept)
{
    emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs().value(0);
    ASSERT_EQ(config.Id, 1);
    EXPECT_EQ(config.OFDTicketDelay, 2) << "the factory delay";
    config.OFDTicketDelay = emulator::OFDNever;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    const int number = ReceiptWithTag();
    emulator::TEmulatorTestInterface::AdvanceClock(1, 24 * 60 * 60);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), number) << "an operator that never answers";
    EXPECT_EQ(int(kkt->DocumentNumber), 1);
    kkt->DocumentNumber = number;
    EXPECT_EQ(kkt->FNGetOFDTicketByDocNumber(), emulator::Err::FNNoData);

    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        form.lstDevices->setCurrentRow(0);
        form.seOFDTicketDelay->setValue(60);
        return true;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    config = emulator::TDeviceSet::Instance().Configs().value(0);
    ASSERT_EQ(config.OFDTicketDelay, 60);
    // Back to the time of the documents: none is a minute old yet.
    emulator::TEmulatorTestInterface::AdvanceClock(1, -24 * 60 * 60);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), number);
    emulator::TEmulatorTestInterface::AdvanceClock(1, 61);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), 0);

    config.OFDTicketDelay = emulator::OFDNever;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    Restart();
    ASSERT_EQ(kkt->FNGetUnconfirmedDocCount(), 0);
    EXPECT_EQ(int(kkt->DocumentCount), 0);
    kkt->DocumentNumber = number;
    ASSERT_EQ(kkt->FNGetOFDTicketByDocNumber(), 0);
    EXPECT_EQ(QString(kkt->FiscalSignOFD).size(), 18);
    EXPECT_EQ(int(kkt->DocumentNumber), number);
}

TEST_F(FNDocumentsTest, OKPKeyUpdateAnswersAndShowsInTheShortStatus)
{
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->UpdateKeysResultCode), 254);
    struct {
        const char* command;
        int code;
        const char* answer;
    } cases[] = {
        {"FE E1 01 02 03 04", emulator::Err::BadParameters, ""},
        {"FE E1 00 00 00 00", 0, "02"},
        {"FE E1 00 00 00 00", 0, "FE"},
        {"FE E2", emulator::Err::NotSupportedByModel, ""},
    };
    kkt->BinaryConversion = 1; // the byte properties carry hex text
    for (const auto& c : cases) {
        kkt->TransferBytes = QString::fromLatin1(c.command);
        EXPECT_EQ(kkt->ExchangeBytes(), c.code) << c.command;
        // "Передано" and "Принято" of the main window.
        EXPECT_EQ(QString(kkt->ECRInput), QString::fromLatin1(c.command));
        if (c.code == 0) {
            EXPECT_EQ(QString(kkt->TransferBytes), QString::fromLatin1(c.answer)) << c.command;
            EXPECT_EQ(QString(kkt->ECROutput), QString::fromLatin1(c.answer)) << c.command;
        }
    }
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    EXPECT_EQ(int(kkt->UpdateKeysResultCode), 0);
    EXPECT_EQ(int(kkt->UpdateKeysStatus), 8);
}

TEST_F(FNDocumentsTest, MarkedReceiptGivesANotificationReadInBlocksAndConfirmedByItsChecksum)
{
    ReceiptWithTag();
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 0) << "a receipt without a marking code has none";
    ReceiptWithTag(1162);
    ReceiptWithTag(1162);
    ASSERT_EQ(kkt->FNGetKMServerExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), 2);
    EXPECT_EQ(int(kkt->MessageNumber), 1);

    kkt->NotificationSize = 0;
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 2);
    const int firstSize = kkt->NotificationSize;
    QMap<int, QByteArray> read;
    int blocks = 0;
    int code = 0;
    while ((code = kkt->FNReadNotificationBlock()) == 0 && blocks++ < 100) {
        QByteArray& data = read[kkt->NotificationNumber];
        EXPECT_EQ(int(kkt->DataOffset), data.size());
        data += QString(kkt->DataBlock).toLatin1();
    }
    EXPECT_EQ(code, emulator::Err::FNNoData);
    EXPECT_GT(blocks, 2) << "each notification takes more than one block";
    ASSERT_EQ(read.keys(), QList<int>({1, 2}));
    EXPECT_EQ(firstSize, read[1].size()) << "the size of the first notification comes with the start";
    for (const QByteArray& data : read) {
        const quint16 crc = CRCCITT16(data.left(2) + data.mid(4), 0x1021, 0xFFFF);
        EXPECT_EQ(BinToInt(data, 3, 2), crc);
    }

    kkt->NotificationNumber = 1;
    kkt->CheckSum = int(BinToInt(read[1], 3, 2) ^ 1);
    EXPECT_EQ(kkt->FNConfirmNotificationRead(), emulator::Err::FNBadParameters);
    kkt->CheckSum = int(BinToInt(read[1], 3, 2));
    ASSERT_EQ(kkt->FNConfirmNotificationRead(), 0);
    Restart();
    ASSERT_EQ(kkt->FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(kkt->NotificationCount), 1);
    EXPECT_EQ(int(kkt->NotificationNumber), 2);
}

TEST_F(FNDocumentsTest, ArchiveFileHoldsTheDocumentsRead)
{
    const int plain = ReceiptWithTag();
    const int marked = ReceiptWithTag(1162);
    QTemporaryDir dir;
    struct {
        bool markingOnly;
        int type;
        QList<int> documents;
    } cases[] = {
        {false, 1, {plain, marked}},
        {true, 1, {marked}},
        {false, 0, {plain, marked}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kkt->FNReadArchiveItem(), emulator::Err::FNWrongState) << "nothing is read before the archive begins";
        ASSERT_EQ(kkt->FNBeginReadArchive(), 0);
        for (int number : {plain, marked}) {
            kkt->DocumentNumber = number;
            ASSERT_EQ(kkt->FNReadArchiveItem(), 0);
        }
        kkt->FileName = dir.filePath(QStringLiteral("archive"));
        kkt->FNArchiveType = c.type;
        kkt->MarkingOnly = c.markingOnly;
        ASSERT_EQ(kkt->FNSaveArchive(), 0);
        QFile file(dir.filePath(QStringLiteral("archive")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        for (int number : {plain, marked}) {
            const QByteArray mark = c.type == 1
                ? QStringLiteral("[1040] НОМЕР ФД: %1\r\n").arg(number).toUtf8()
                : QByteArray::fromHex("1004") + QByteArray::fromHex("0400") + IntToBin(number, 4);
            EXPECT_EQ(contents.contains(mark), c.documents.contains(number)) << c.type << " " << number;
        }
    }
}

} // namespace
