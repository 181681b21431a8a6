// The storage's reads of its unconfirmed documents and its registrations, answered by a new program
// from the storage's summary and a few of its documents, as a walk through every document answers
// them: on stores with receipts not yet due, some confirmed, a clock set back among them, a closed
// shift, a re-registration, and a store of an earlier layout.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceStore.h"

#include <functional>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TSettingsMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;

namespace {

// What the reads answer of the unconfirmed documents and the registrations.
struct TStatusAnswers {
    int LifeState = 0;
    int Unconfirmed = 0;
    int FirstUnconfirmed = 0;
    // Per document, whether its ticket is there as of now.
    QVector<bool> Tickets;
    // The registration reports' numbers and tax systems, the storage's end and the registrations left.
    QVector<int> Registrations;
    QVector<int> TaxTypes;
    QDate Expiry;
    int FreeRegistrations = 0;

    bool operator==(const TStatusAnswers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TStatusAnswers& a)
{
    out << "life state " << a.LifeState << ", unconfirmed " << a.Unconfirmed << " from " << a.FirstUnconfirmed
        << ", tickets";
    for (bool ticket : a.Tickets)
        out << ' ' << ticket;
    out << ", registrations";
    for (qsizetype i = 0; i < a.Registrations.size(); ++i)
        out << ' ' << a.Registrations[i] << '/' << a.TaxTypes.value(i);
    return out << ", ending " << a.Expiry.toString(Qt::ISODate).toStdString() << ", " << a.FreeRegistrations
               << " left";
}

// The answers as every document of device 1 makes them: the operator's tickets come in order, each
// the delay after its document, and end at the first unconfirmed document not yet due.
TStatusAnswers FromEveryDocument()
{
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    const emulator::TFiscalStorage& fn = device->FN();
    const int delay = device->Config().OFDTicketDelay;
    const QDateTime now = device->Now();
    QVector<const emulator::TFNDocument*> unsent;
    TStatusAnswers answers;
    for (const emulator::TFNDocument& d : fn.Documents()) {
        answers.Tickets.append(d.TicketReceived);
        if (!d.TicketReceived)
            unsent.append(&d);
        if (d.Type == emulator::FNDoc::Registration || d.Type == emulator::FNDoc::Reregistration) {
            answers.Registrations.append(d.Number);
            answers.TaxTypes.append(d.TaxType);
            if (answers.Registrations.size() == 1)
                answers.Expiry = d.When.date().addMonths(36);
        }
    }
    answers.FreeRegistrations = 30 - int(answers.Registrations.size());
    qsizetype due = 0;
    while (delay != emulator::OFDNever && due < unsent.size() && unsent[due]->When.addSecs(delay) <= now)
        answers.Tickets[unsent[due++]->Number - 1] = true;
    answers.LifeState = due > 0 && due == unsent.size() && fn.LifeState == emulator::FNPhase::PostFiscal
        ? emulator::FNPhase::Archived
        : fn.LifeState;
    answers.Unconfirmed = int(unsent.size() - due);
    answers.FirstUnconfirmed = due < unsent.size() ? unsent[due]->Number : 0;
    return answers;
}

// Device 1's documents of these numbers confirmed in the store, as the build that wrote it did.
void ConfirmStored(const char* numbers)
{
    const QByteArray sql = QByteArray("UPDATE documents SET body = json_set(body, '$.ticket', json('true')) "
                                      "WHERE device_id = 1 AND number IN (")
        + numbers + ")";
    EXPECT_TRUE(kktfixture::TStoreEditor().Exec(sql.constData()));
}

// The first unconfirmed document as device 1's stored state names it.
int StoredFirstUnsent()
{
    const QByteArray first = kktfixture::TStoreEditor().Read(
        "SELECT json_extract(CAST(state AS TEXT), '$.fn.firstUnsent') FROM devices WHERE id = 1");
    return first.isEmpty() ? -1 : first.toInt();
}

} // namespace

class StorageSummaryTest : public VirtualKKTTest {
protected:
    // The answers of a new program's reads: the storage's status, the count of unconfirmed
    // documents, the exchange's status, the storage's end, each registration, then each
    // document's ticket.
    TStatusAnswers FromNewProgram()
    {
        Restart();
        kkt->Password = 30;
        TStatusAnswers answers;
        EXPECT_EQ(kkt->FNGetStatus(), 0);
        answers.LifeState = kkt->FNLifeState;
        EXPECT_EQ(kkt->FNGetUnconfirmedDocCount(), 0);
        answers.Unconfirmed = kkt->DocumentCount;
        EXPECT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
        EXPECT_EQ(int(kkt->MessageCount), answers.Unconfirmed);
        answers.FirstUnconfirmed = kkt->DocumentNumber;
        EXPECT_EQ(kkt->FNGetExpirationTime(), 0);
        answers.Expiry = QDateTime(kkt->Date).date();
        answers.FreeRegistrations = kkt->FreeRegistration;
        const int registrations = kkt->RegistrationNumber;
        EXPECT_EQ(kkt->FNGetFiscalizationResult(), 0);
        const int lastRegistration = kkt->DocumentNumber;
        for (int number = 1; number <= registrations; ++number) {
            kkt->RegistrationNumber = number;
            EXPECT_EQ(kkt->FNGetFiscalizationResultByNumber(), 0);
            answers.Registrations.append(kkt->DocumentNumber);
            answers.TaxTypes.append(kkt->TaxType);
        }
        EXPECT_EQ(answers.Registrations.value(registrations - 1), lastRegistration);
        EXPECT_EQ(kkt->FNGetStatus(), 0);
        const int last = kkt->DocumentNumber;
        for (int number = 1; number <= last; ++number) {
            kkt->DocumentNumber = number;
            answers.Tickets.append(kkt->FNGetOFDTicketByDocNumber() == 0);
        }
        return answers;
    }
    void Receipts(int count)
    {
        kkt->Password = 30;
        for (int i = 0; i < count; ++i) {
            kkt->Price = 10 * Rub;
            kkt->Quantity = 1;
            ASSERT_EQ(kkt->Sale(), 0);
            kkt->Summ1 = 10 * Rub;
            ASSERT_EQ(kkt->CloseCheck(), 0);
        }
    }
    // The tickets due until now taken, as a command that exchanges with the operator does.
    void Exchange()
    {
        kkt->Password = 30;
        kkt->DocumentNumber = 1;
        kkt->FNPrintOperatorConfirm();
    }
    static void Clock(int seconds) { TEmulatorTestInterface::AdvanceClock(1, seconds); }
};

TEST_F(StorageSummaryTest, ANewProgramsReadsAnswerAsEveryDocumentDoes)
{
    // Tickets ten minutes after their documents; receipts some minutes apart.
    constexpr int Delay = 600;
    // Two receipts, two more with the clock set back, and one with it set back again.
    const auto setBackTwice = [this] {
        Clock(2000);
        Receipts(2);
        Clock(-1500);
        Receipts(2);
        Clock(-300);
        Receipts(1);
        Clock(1500);
    };
    const struct {
        const char* What;
        std::function<void()> Make;
    } cases[] = {
        {"a fresh storage", [] {}},
        {"receipts none of which is due", [this] { Receipts(3); }},
        {"receipts of which the earlier are due", [this] {
             Receipts(3);
             Clock(400);
             Receipts(2);
             Clock(300);
         }},
        {"receipts of which every one is due", [this] {
             Receipts(3);
             Clock(Delay + 60);
         }},
        {"some confirmed, some due, some not", [this] {
             Receipts(3);
             Clock(Delay + 60);
             Exchange();
             Receipts(2);
             Clock(400);
             Receipts(2);
             Clock(300);
         }},
        {"every one confirmed", [this] {
             Receipts(2);
             Clock(Delay + 60);
             Exchange();
         }},
        {"the clock set back, the later ones not due", [this] {
             Clock(1000);
             Receipts(2);
             Clock(-900);
             Receipts(2);
             Clock(700);
         }},
        {"the clock set back, all but the latest due", [this] {
             Clock(1000);
             Receipts(2);
             Clock(-900);
             Receipts(2);
             Clock(1600);
             Receipts(1);
         }},
        {"the clock set back twice, the first ones not due", setBackTwice},
        {"the clock set back twice, then some confirmed", [&] {
             setBackTwice();
             Exchange();
             Receipts(1);
             Clock(1000);
         }},
        {"a re-registration among receipts", [this] {
             Receipts(2);
             Clock(300);
             ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
             kkt->INN = QStringLiteral("7801234567");
             kkt->KKTRegistrationNumber = QStringLiteral("0000000001000000");
             kkt->RegistrationReasonCode = 3;
             kkt->TaxType = 2;
             kkt->ReportTypeInt = 2;
             ASSERT_EQ(kkt->FNBeginRegistrationReport(), 0);
             ASSERT_EQ(kkt->FNBuildReregistrationReport(), 0);
             ASSERT_EQ(kkt->OpenSession(), 0);
             Receipts(2);
         }},
        {"a closed shift", [this] {
             Receipts(2);
             Clock(300);
             kkt->Password = 30;
             ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
             Clock(400);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        kkt.reset();
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        auto config = TDeviceSet::Instance().Configs().first();
        config.OFDTicketDelay = Delay;
        TEmulatorTestInterface::SetDeviceConfig(config);
        // At noon of the next day, so that a clock set back stays within the documents' day.
        const QDateTime now = TEmulatorTestInterface::Device(1)->Now();
        Clock(int(now.secsTo(QDateTime(now.date().addDays(1), QTime(12, 0)))));
        kkt->Password = 30;
        ASSERT_EQ(kkt->OpenSession(), 0);
        c.Make();
        const TStatusAnswers read = FromNewProgram();
        EXPECT_EQ(read, FromEveryDocument());
    }
}

// A store of a layout before the summary of its documents has it made from them once, and kept;
// one whose documents no operator could have confirmed is damage, never a guess.
TEST_F(StorageSummaryTest, AStoreOfAnEarlierLayoutHasItsSummaryMadeFromItsDocuments)
{
    // The last layout before the summary.
    const QString EarlierLayout = QStringLiteral(KKT_STORE_FIXTURES "/layout-3.sqlite");
    kktfixture::PutStore(EarlierLayout);
    ConfirmStored("1, 2");
    const TStatusAnswers read = FromNewProgram();
    EXPECT_EQ(read, FromEveryDocument());
    EXPECT_EQ(read.Tickets.mid(0, 2), QVector<bool>({true, true}));
    EXPECT_EQ(StoredFirstUnsent(), 3) << "kept at this layout";
    EXPECT_EQ(FromNewProgram(), FromEveryDocument());

    kkt.reset();
    kktfixture::PutStore(EarlierLayout);
    ConfirmStored("1, 3");
    kkt = std::make_unique<TKKT>();
    kkt->Password = 30;
    EXPECT_NE(kkt->FNGetStatus(), 0);
    const QString error = TDeviceSet::Instance().StoreError();
    EXPECT_TRUE(error.contains(QLatin1String("member \"ticket\""))) << error.toStdString();
}
