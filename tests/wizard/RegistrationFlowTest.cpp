// The registration roads through the real window on the virtual KKT: a new registration, the
// two re-registrations, and "< Назад" retracing the path.
#include "WizardFixture.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/steps/fmuFFD.h"
#include "wizard/steps/fmuFinalMessage.h"
#include "wizard/steps/fmuFiscalizationBefore.h"
#include "wizard/steps/fmuFiscalizationInfo.h"
#include "wizard/steps/fmuINN.h"
#include "wizard/steps/fmuOFDParams.h"
#include "wizard/steps/fmuSelectClientType.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/steps/fmuSerial.h"
#include "wizard/steps/fmuUserParams.h"
#include "wizard/steps/fmuWorkMode.h"
#include "wizard/untController.h"

#include "common/RegistrationNumbers.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Each call wraps the wizard's global driver in a new view limited to connection members, so tests
// can read `Connected` or call `Disconnect` without touching the wizard's pages.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers>(wizard::GlobalDriver()); }
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

// The same INN is typed on the INN page and passed to `SampleRegistration`, so the memo and
// storage checks below can look for one value whichever way the registration was made.
const QString UserINN = QStringLiteral("7707083893");

// Every test drives the wizard window `w` from the `WizardTest` fixture against the virtual device
// that `Device()` returns. Helpers here either change that device directly under its lock or walk
// the pages the way a user would.
class RegistrationFlowTest : public WizardTest {
protected:
    // The device the TCP page reaches; it comes with a new fiscal storage.
    static std::shared_ptr<emulator::TVirtualDevice> Device() { return TEmulatorTestInterface::Device(2); }
    // Holds the device's lock while swapping the storage, as every direct change to the device in
    // this file does. Replacing the storage after `Registered` gives the re-registration with a
    // new storage a fresh storage to register.
    static void NewFiscalStorage()
    {
        auto device = Device();
        std::lock_guard guard(device->Lock());
        device->ReplaceFiscalStorage();
    }
    // A registration made before the wizard's run, straight through the registration procedure.
    static void Registered()
    {
        // Registers the device outside the wizard using sample data built from `UserINN` and the
        // device's own serial, so the wizard later reads back a registered storage.
        RegisterKKT(SampleRegistration(UserINN, Device()->SerialNumber()));
        // The global driver is left disconnected after the direct registration, so the wizard's
        // next page has to connect on its own.
        Driver().Disconnect();
    }
    // From the client type over the FFD page, with FFD 1.05.
    void ThroughFFD()
    {
        // `Expect` does not stop the test, so a wrong page is reported here and the clicks that
        // follow still run against whatever the window shows.
        Expect("client", w.Shows<TfmSelectClientType>());
        w.Next();
        Expect("FFD", w.Shows<TfmFFD>());
        // Index 0 is FFD 1.05. The FFD 1.2 test picks index 1 instead and meets the firmware
        // question.
        w.Child<QComboBox>("cbbFFD")->setCurrentIndex(0);
        w.Next();
    }
    QLineEdit* Edit(const char* name) const { return w.Child<QLineEdit>(name); }
    QString Memo() const { return w.Child<QPlainTextEdit>("Memo")->toPlainText(); }
    // A failed check prints the title the window actually shows and every message box text, so a
    // run that strayed off the road shows where it ended and why.
    void Expect(const char* step, bool shown) const
    {
        EXPECT_TRUE(shown) << step << ": shows \"" << w.Title().toStdString()
                           << "\", messages: " << w.dialogs.MessageTexts().join(" | ").toStdString();
    }

    // From the OFD settings to the confirmation page, with what a user types.
    void FillParameters(bool typeINN, bool toConfirmation = true)
    {
        Expect("OFD", w.Shows<TfmOFDParams>());
        // The OFD fields are filled with fixed values. None of them is checked later; they only
        // let the page accept "Далее >".
        Edit("edtOFDServer")->setText("ofd.example.org");
        Edit("edtOFDPort")->setText("7777");
        Edit("edtOFDName")->setText("ОФД");
        Edit("edtOFDUrl")->setText("www.ofd.example.org");
        Edit("edtINNOFD")->setText("7704358518");
        Edit("edtSenderEmail")->setText("shop@example.org");
        w.Next();
        Expect("user", w.Shows<TfmUserParams>());
        // Only empty fields are filled, so any value the user page already shows is kept.
        for (const char* name : {"edtUser", "edtAddress", "edtPaymentPlace"})
            if (Edit(name)->text().isEmpty())
                Edit(name)->setText("ООО Ромашка");
        Edit("edtOperator")->setText("Иванов");
        w.Next();
        Expect("INN", w.Shows<TfmINN>());
        // Re-registrations pass false: there the INN and RNM come from the device, and without a
        // new storage the INN field is disabled.
        if (typeINN) {
            Edit("edtINN")->setText(UserINN);
            // The RNM is built from "1", the INN and the device's serial, the same inputs the
            // device will see, so the page accepts it.
            Edit("edtRNM")->setText(GenerateRNM("1", UserINN, Device()->SerialNumber()));
        }
        w.Next();
        Expect("work mode", w.Shows<TfmWorkMode>());
        // The first tax box is required: with every tax box cleared the work mode page refuses to
        // go on. The end-to-end test expects this box to be stored as `TaxType` 2.
        w.Child<QCheckBox>("chkTax1")->setChecked(true);
        // Callers that still set fields on the work mode page, such as the reason codes for FFD
        // 1.2, pass false and take the last step themselves.
        if (!toConfirmation)
            return;
        w.Next();
        Expect("confirmation", w.Shows<TfmFiscalizationBefore>());
    }

    // A registration report left open on the device, as a run cut short leaves it.
    static void OpenRegistrationReport()
    {
        auto device = Device();
        std::lock_guard guard(device->Lock());
        // `FNBeginRegistration(0)` opens a registration document without finishing it. The status
        // check then finds that document open and offers to cancel it.
        ASSERT_EQ(device->FNBeginRegistration(0), 0);
    }
    // The status check of a new registration, with a registration report left open.
    void ToStatusCheckWithARegistrationOpen()
    {
        // The document must be open before the road is chosen, because the status check reads the
        // storage as it is shown.
        OpenRegistrationReport();
        w.ToWorkTypePage();
        w.Choose(TRoad::Registration);
    }

    // A new registration as far as its confirmation, with what a user types.
    void ToNewRegistrationConfirmation()
    {
        w.ToWorkTypePage();
        w.Choose(TRoad::Registration);
        // The first "Далее >" leaves the status check and the second leaves the serial page.
        w.Next();
        w.Next();
        ThroughFFD();
        FillParameters(true);
    }
};

// The link drops after the device made the report: the wizard learns it from the storage, says
// the answer was lost and shows the result, which the user needs for the OFD's account.
TEST_F(RegistrationFlowTest, AReportMadeWhoseAnswerIsLostLeadsToTheResult)
{
    ToNewRegistrationConfirmation();
    // With a lost answer the device builds the report, but the driver is handed -1, as if the link
    // dropped before the reply arrived.
    TEmulatorTestInterface::Instance().LoseAnswer("FNBuildRegistrationReport", -1);
    // Old messages are cleared so the equality check below sees only the message from this step.
    w.dialogs.Clear();
    w.Next();
    Expect("result", w.Shows<TfmFiscalizationInfo>());
    EXPECT_EQ(w.dialogs.MessageTexts(),
        QStringList{"Ответ ККТ на формирование отчета о регистрации потерян, но ФН отчет сформировал: "
                    "ККТ зарегистрирована."});
    // Exactly one registration shows the report was built once and the wizard did not retry it.
    ASSERT_EQ(Device()->FN().Registrations().size(), 1);
    EXPECT_TRUE(Memo().contains("ОТЧЕТ О РЕГИСТРАЦИИ"));
    // The document number on the result page comes from the storage's own record, so the lost
    // answer cost nothing.
    EXPECT_EQ(Controller().RegParams.DocNumber, Device()->FN().Registrations().front()->Number);
    EXPECT_TRUE(w.Button("btnPrintReceipt")->isEnabled());
}

// As above, with the link still down when the storage is read after the loss: the page stays with
// the failure, and the next "Далее >" finds the report made and shows the result, reported once.
TEST_F(RegistrationFlowTest, AReportMadeWhoseAnswerIsLostIsFoundOnTheNextStepWhenTheLinkWasStillDown)
{
    ToNewRegistrationConfirmation();
    auto& test = TEmulatorTestInterface::Instance();
    // The call log is what lets the test count below prove `FNBuildRegistrationReport` ran only
    // once across both clicks.
    test.EnableCallLog(true);
    test.LoseAnswer("FNBuildRegistrationReport", -1);
    // The status reads: the one before the writes, the one after the loss.
    test.ScriptResults("FNGetStatus", "0, -1");
    w.dialogs.Clear();
    w.Next();
    // The failed status read after the loss keeps the confirmation page up, and the last message
    // carries the -1 error.
    Expect("stays", w.Shows<TfmFiscalizationBefore>());
    ASSERT_FALSE(w.dialogs.MessageTexts().isEmpty());
    EXPECT_TRUE(w.dialogs.MessageTexts().last().startsWith("Ошибка -1, "))
        << w.dialogs.MessageTexts().join('|').toStdString();
    // This second "Далее >" must discover the existing report rather than build another one. The
    // call count and the single registration both check that.
    w.Next();
    Expect("result", w.Shows<TfmFiscalizationInfo>());
    EXPECT_EQ(w.dialogs.MessageTexts().last(),
        "Ответ ККТ на формирование отчета о регистрации потерян, но ФН отчет сформировал: ККТ зарегистрирована.");
    ASSERT_EQ(Device()->FN().Registrations().size(), 1);
    EXPECT_EQ(test.CalledMethods().count("FNBuildRegistrationReport"), 1);
    EXPECT_EQ(Controller().RegParams.DocNumber, Device()->FN().Registrations().front()->Number);
}

// As above, and the user starts the work again from the work-type list: the status check finds
// the report made and leads to its result, instead of refusing the storage it registered.
TEST_F(RegistrationFlowTest, AReportMadeWhoseAnswerIsLostIsFoundWhenTheWorkIsStartedAgain)
{
    // Each case names its road, a setup that ends on that road's confirmation page, the method
    // whose answer is lost, and the one message the status check must show once the report is
    // found.
    const struct {
        const char* name;
        TRoad road;
        std::function<void()> toConfirmation;
        const char* report;
        QString told;
    } cases[] = {
        {"registration", TRoad::Registration, [this] { ToNewRegistrationConfirmation(); },
            "FNBuildRegistrationReport",
            "Ответ ККТ на формирование отчета о регистрации потерян, но ФН отчет сформировал: ККТ зарегистрирована."},
        {"re-registration with a new storage", TRoad::ReregistrationNewFN,
            [this] {
                w.ToWorkTypePage();
                // `Registered` runs after the work-type page is reached, so the re-registration
                // case starts from a registered device with the wizard already past connecting.
                Registered();
                NewFiscalStorage();
                w.Choose(TRoad::ReregistrationNewFN);
                w.Next();
                ThroughFFD();
                FillParameters(false);
            },
            "FNBuildRegistrationReport",
            "Ответ ККТ на формирование отчета о перерегистрации потерян, но ФН отчет сформировал: "
            "ККТ перерегистрирована."},
    };
    auto& test = TEmulatorTestInterface::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh devices, so registrations from the previous case do not
        // change `before`.
        TEmulatorTestInterface::ResetDevices();
        // Tickets for device 2 come back at once, so the registration document of the first setup
        // leaves nothing unsent to block the status check.
        Wizard::OFDTicketDelay(2, 0);
        w.Button("btnHome")->click();
        c.toConfirmation();
        // The count is taken before the lost report, so the check below expects exactly one more
        // registration whatever the setup made earlier.
        const qsizetype before = Device()->FN().Registrations().size();
        test.EnableCallLog(true);
        // Clearing the log makes the count of report calls cover only this case.
        test.ClearCallLog();
        test.LoseAnswer(c.report, -1);
        test.ScriptResults("FNGetStatus", "0, -1");
        w.Next();
        Expect("stays", w.Shows<TfmFiscalizationBefore>());

        // Going home and choosing the road again starts the work anew. The status check must then
        // find the report already in the storage instead of refusing a storage that is registered.
        w.Button("btnHome")->click();
        w.ToWorkTypePage();
        w.Choose(c.road);
        Expect("status", w.Title() == "Проверка состояния");
        w.dialogs.Clear();
        w.Next();
        Expect("result", w.Shows<TfmFiscalizationInfo>());
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{c.told});
        EXPECT_EQ(test.CalledMethods().count(c.report), 1);
        ASSERT_EQ(Device()->FN().Registrations().size(), before + 1);
        // `last()` is used because in the re-registration case the new storage's record is the
        // newest one.
        EXPECT_EQ(Controller().RegParams.DocNumber, Device()->FN().Registrations().last()->Number);
        w.Next();
        Expect("final", w.Shows<TfmFinalMessage>());
        test.Reset();
    }
}

TEST_F(RegistrationFlowTest, ANewRegistrationRunsEndToEndAndTheDeviceKeepsIt)
{
    w.ToWorkTypePage();
    ASSERT_TRUE(w.Shows<TfmSelectWorkType>());
    // Six entries are expected because the device model has OFD link settings.
    EXPECT_EQ(w.Child<QListWidget>("listBox")->count(), 6); // the model has OFD link settings
    w.Choose(TRoad::Registration);
    Expect("status", w.Shows<TFmCheckStatusBeforeRegistration>());
    // A new storage has nothing unsent, so the status check lets the road go on at once.
    EXPECT_TRUE(w.Button("btnNext")->isEnabled()); // a new storage has sent everything
    w.Next();
    Expect("serial", w.Shows<TfmEnterSerial>());
    // The device already has a serial number, so the page only shows it: the label is visible and
    // the field is disabled and holds the device's number.
    EXPECT_TRUE(w.Child<QLabel>("lblSerialEntered")->isVisible());
    EXPECT_FALSE(Edit("edtSerial")->isEnabled());
    EXPECT_EQ(Edit("edtSerial")->text(), Device()->SerialNumber());
    w.Next();
    ThroughFFD();
    FillParameters(true);
    // The confirmation memo lists the INN typed on the INN page, so it is checked before anything
    // is written.
    EXPECT_TRUE(Memo().contains("ИНН пользователя:       : " + UserINN)) << Memo().toStdString();
    w.Next();
    Expect("result", w.Shows<TfmFiscalizationInfo>());

    const emulator::TFiscalStorage& fn = Device()->FN();
    EXPECT_EQ(fn.LifeState, emulator::FNPhase::Fiscal);
    ASSERT_EQ(fn.Registrations().size(), 1);
    EXPECT_EQ(fn.Registrations().front()->INN, UserINN);
    // Ticking `chkTax1` ends up in the storage as `TaxType` 2.
    EXPECT_EQ(fn.Registrations().front()->TaxType, 2);
    EXPECT_TRUE(Memo().contains("ОТЧЕТ О РЕГИСТРАЦИИ"));
    EXPECT_TRUE(Memo().contains(UserINN));
    EXPECT_EQ(Controller().RegParams.DocNumber, fn.Registrations().front()->Number);

    w.Next();
    Expect("final", w.Shows<TfmFinalMessage>());
    // "Далее >" on the final page returns the wizard to the connect page to start over.
    w.Next();
    EXPECT_TRUE(w.Shows<TfmConnectDevice>());
}

// Holding the store busy after the document was written: the result cannot be read.
TEST_F(RegistrationFlowTest, AFailureAfterTheRegistrationShowsOnTheResultPageAndNeverRegistersAgain)
{
    ToNewRegistrationConfirmation();
    auto& test = TEmulatorTestInterface::Instance();
    // A single -1 is scripted for the result read, so the registration is written but its first
    // reading fails. Later reads reach the device.
    test.ScriptResults("FNGetFiscalizationResult", "-1");
    w.dialogs.Clear();
    w.Next();
    Expect("result", w.Shows<TfmFiscalizationInfo>());
    EXPECT_EQ(Device()->FN().Registrations().size(), 1);
    // A failed read goes to the page's failure label, not to a message box, so the dialog log
    // stays empty.
    EXPECT_TRUE(w.dialogs.Log().empty()) << w.dialogs.MessageTexts().join('|').toStdString();
    auto* failure = w.Child<QLabel>("lblFailure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith("Не удалось прочитать результат: Ошибка -1, "))
        << failure->text().toStdString();
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_FALSE(w.Button("btnPrintReceipt")->isEnabled());
    // Going back is blocked after a registration was written. The direct `Prev` call below checks
    // that the controller also keeps the result page.
    EXPECT_FALSE(w.Button("btnPrev")->isEnabled());
    wizard::Controller().Prev(); // as a page would, past the disabled button
    EXPECT_TRUE(w.Shows<TfmFiscalizationInfo>());

    // Reading again succeeds because the scripted -1 is used up. The registration count stays at 1
    // before and after moving on, so no step registers a second time.
    w.Button("btnReadAgain")->click();
    EXPECT_FALSE(failure->isVisible());
    EXPECT_TRUE(Memo().contains("ОТЧЕТ О РЕГИСТРАЦИИ"));
    EXPECT_TRUE(w.Button("btnPrintReceipt")->isEnabled());
    EXPECT_EQ(Device()->FN().Registrations().size(), 1);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmFinalMessage>());
    EXPECT_EQ(Device()->FN().Registrations().size(), 1);
    test.Reset();
}

TEST_F(RegistrationFlowTest, BackRetracesThePathAndTheWorkTypeListReturnsToTheStart)
{
    w.ToWorkTypePage();
    w.Choose(TRoad::Registration);
    w.Next(); // status
    w.Next(); // serial
    ThroughFFD();
    ASSERT_TRUE(w.Shows<TfmOFDParams>());
    // The titles below are the pages in reverse order, going back from the OFD page. The last one
    // is the first page, where "< Назад" is disabled.
    const char* back[] = {"Версия ФФД", "Выберите тип работы", "Введите заводской номер", "Проверка состояния",
        "Выберите тип работы", "Подключите устройство"};
    for (const char* title : back) {
        w.Prev();
        EXPECT_EQ(w.Title(), QString::fromUtf8(title));
    }
    EXPECT_FALSE(w.Button("btnPrev")->isEnabled());
}

TEST_F(RegistrationFlowTest, UnsentDocumentsHoldTheStatusCheckUntilSkippedOrSent)
{
    w.ToWorkTypePage();
    // The direct registration leaves its report unsent, so re-registration without a new storage
    // finds one message for the OFD and blocks the way on.
    Registered();
    w.Choose(TRoad::Reregistration); // re-registration without a new storage
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeReRegistration>());
    auto* status = w.Child<QLabel>("lblOFDStatus");
    EXPECT_EQ(status->text(), "Внимание! Есть неотправленные сообщения для ОФД (1 шт.)\r\nПродолжение невозможно");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    EXPECT_TRUE(w.Child<QPushButton>("btnSkip")->isVisible());
    // The driver stays connected while messages are waiting, so they can still be sent.
    EXPECT_TRUE(bool(Driver().Connected)); // left connected to send them

    // With the ticket delay at 0, the virtual operator answers, and refreshing the status finds
    // everything sent. It then enables "Далее >", hides skip, disconnects, and disables refresh.
    Wizard::OFDTicketDelay(2, 0); // the virtual operator sends its tickets
    w.Child<QPushButton>("btnUpdataState")->click();
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    EXPECT_FALSE(w.Child<QPushButton>("btnSkip")->isVisible());
    EXPECT_TRUE(status->text().startsWith("Смена закрыта. Все сообщения отправлены в ОФД."));
    EXPECT_FALSE(bool(Driver().Connected));
    EXPECT_FALSE(w.Child<QPushButton>("btnUpdataState")->isEnabled()); // nothing to wait for

    // A report the operator does not answer waits again; skipping the check goes on.
    Wizard::OFDTicketDelay(2, emulator::OFDNever);
    w.Button("btnHome")->click();
    w.ToWorkTypePage();
    w.Choose(TRoad::CalculationReport);
    w.Next();
    w.Choose(TRoad::Reregistration);
    EXPECT_TRUE(status->text().contains("(1 шт.)")) << status->text().toStdString();
    // Skip goes past the unsent message straight to the client type page.
    w.Child<QPushButton>("btnSkip")->click();
    Expect("skipped", w.Shows<TfmSelectClientType>());
}

TEST_F(RegistrationFlowTest, ReregistrationsWithAndWithoutANewFiscalStorage)
{
    // Each pass resets the devices, registers, and optionally swaps the storage, so the two passes
    // do not share state.
    for (const bool newFN : {false, true}) {
        SCOPED_TRACE(newFN ? "new storage" : "same storage");
        TEmulatorTestInterface::ResetDevices();
        Wizard::OFDTicketDelay(2, 0);
        w.Button("btnHome")->click();
        w.ToWorkTypePage();
        Registered();
        if (newFN)
            NewFiscalStorage();
        w.Choose(newFN ? TRoad::ReregistrationNewFN : TRoad::Reregistration);
        Expect("status", w.Shows<TFmCheckStatusBeforeReRegistration>());
        w.Next();
        ThroughFFD();
        FillParameters(false);
        // The INN and RNM come from the device; without a new storage they cannot be changed.
        const QString registered = Device()->Tables().Str(18, 1, 2);
        if (!newFN) {
            // Two steps back from the confirmation page reach the INN page, where the INN is
            // locked and the info label explains why.
            w.Prev();
            w.Prev();
            ASSERT_TRUE(w.Shows<TfmINN>());
            EXPECT_FALSE(Edit("edtINN")->isEnabled());
            EXPECT_TRUE(w.Child<QLabel>("lblInfo")->isVisible());
            EXPECT_EQ(Edit("edtINN")->text(), registered);
            w.Next();
            // The reason list is on the work mode page. Index 1 is what the check below expects
            // stored as reason code 3.
            w.Child<QComboBox>("cbReasonCode")->setCurrentIndex(1);
            w.Next();
        }
        // This "Далее >" is taken from the confirmation page and writes the document.
        w.Next();
        Expect("result", w.Shows<TfmFiscalizationInfo>());
        const auto registrations = Device()->FN().Registrations();
        // With the same storage a re-registration is added after the first registration, making 2
        // records. A new storage holds only its own record, typed as a registration.
        ASSERT_EQ(registrations.size(), newFN ? 1 : 2);
        EXPECT_EQ(registrations.last()->Type, newFN ? emulator::FNDoc::Registration : emulator::FNDoc::Reregistration);
        if (!newFN) {
            EXPECT_EQ(registrations.last()->ReasonCode, 3);
        }
        EXPECT_EQ(registrations.last()->INN, registered);
        EXPECT_TRUE(w.Child<QLabel>("lbl1")->text().startsWith("Произведена перерегистрация ККТ"));
    }
}

TEST_F(RegistrationFlowTest, WorkModeStoresOnlyTheBoxesThatApply)
{
    // `RegParams` is held by reference, so the checks further down see what the work mode page
    // stored when it was left.
    TRegParams& p = Controller().RegParams;
    w.ToWorkTypePage();
    w.Choose(TRoad::Registration);
    w.Next(); // status
    w.Next(); // serial
    ThroughFFD();
    FillParameters(true);
    w.Prev();
    ASSERT_TRUE(w.Shows<TfmWorkMode>());
    // FFD 1.05: the 1.2 boxes are disabled; a tick left in one is not part of the choice.
    auto* catering = w.Child<QCheckBox>("chkWorkMode6");
    EXPECT_FALSE(catering->isEnabled());
    catering->setChecked(true);
    w.Child<QCheckBox>("chkWorkModeEx4")->setChecked(true);
    w.Child<QCheckBox>("chkAgent2")->setChecked(true);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmFiscalizationBefore>());
    EXPECT_EQ(p.WorkMode & (1 << wmCatering), 0);
    EXPECT_EQ(p.WorkModeEx & (1 << wmxMarking), 0);
    // Only the payment agent bit is set, so ticking `chkAgent2` stored that one bit and nothing
    // else.
    EXPECT_EQ(p.Agent, 1 << agPaymentAgent);

    w.Prev();
    // Clearing every box whose name starts with `chkTax` leaves no tax system chosen. "Далее >"
    // must then stay on the page with a warning.
    for (QCheckBox* box : w.Page<TfmWorkMode>()->findChildren<QCheckBox*>(QRegularExpression("^chkTax")))
        box->setChecked(false);
    w.Next();
    EXPECT_TRUE(w.Shows<TfmWorkMode>());
    EXPECT_EQ(w.dialogs.MessageTexts().last(), "Внимание!\r\nВыберите систему налогообложения");
}

TEST_F(RegistrationFlowTest, TheResultIsPrintedLineByLineAndABusyLineIsSkipped)
{
    w.ToWorkTypePage();
    Registered();
    // The result page is shown directly by its class, without running the road. The controller's
    // current page is set by hand so its buttons act on that page.
    w.form->ShowPage(w.form->Pages().PageIndexByClass(&TfmFiscalizationInfo::staticMetaObject));
    Controller().CurrentPage = w.Page<TfmFiscalizationInfo>();
    const QStringList lines = Memo().split('\n');
    // The width of font 1, values flush right.
    const int width = emulator::TVirtualDevice::CharsPerLine(1);
    EXPECT_EQ(lines.value(1).size(), width) << lines.value(1).toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("ИНН пользователя:").leftJustified(width - UserINN.size(), ' ') + UserINN));

    auto& test = TEmulatorTestInterface::Instance();
    // The first line prints. The second line gets 80 five times in a row and is left out. The
    // lines after it print normally.
    test.ScriptResults("PrintString", "0, 80, 80, 80, 80, 80");
    const int printed = Device()->Journal().Texts().size();
    w.Child<QPushButton>("btnPrintReceipt")->click();
    const QStringList tape = Device()->Journal().Texts().mid(printed);
    EXPECT_EQ(tape.value(0).trimmed(), lines.value(0).trimmed());
    EXPECT_EQ(tape.value(1).trimmed(), lines.value(2).trimmed()); // the second line stayed busy
    EXPECT_TRUE(w.dialogs.Log().empty()) << w.dialogs.MessageTexts().join('|').toStdString();
    test.Reset();
}

TEST_F(RegistrationFlowTest, FFD12AsksOnOldFirmwareAndAReregistrationNeedsItsExtendedReasons)
{
    w.ToWorkTypePage();
    Registered();
    Wizard::OFDTicketDelay(2, 0);
    w.Choose(TRoad::Reregistration);
    w.Next();
    w.Next(); // client type
    ASSERT_TRUE(w.Shows<TfmFFD>());
    // The old firmware version is set only for the step that checks it, then cleared so the rest
    // of the run sees the device's normal version.
    TEmulatorTestInterface::Instance().SetFirmwareVersion(QStringLiteral("C.1"));
    w.Child<QComboBox>("cbbFFD")->setCurrentIndex(1); // "ФФД 1.2" on firmware C.1
    w.Next();
    TEmulatorTestInterface::Instance().SetFirmwareVersion(QString());
    // The question defaults to Cancel, so the wizard stays on the FFD page. The queued Ok then
    // lets the next "Далее >" go through.
    EXPECT_TRUE(w.Shows<TfmFFD>()); // the question's default is Cancel
    EXPECT_EQ(w.dialogs.Last().Text,
        "Установленная в ККТ версия прошивки\r\nскорее всего несовместима ФФД 1.2\r\n"
        "Вы уверены, что хотите продолжить?");
    w.dialogs.AnswerMessage(QMessageBox::Ok);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmOFDParams>());
    EXPECT_EQ(Controller().RegParams.FFD, ffd12);
    // The KM server fields are filled on the OFD page before `FillParameters` fills the rest of it
    // and moves on.
    Edit("edtServerKM")->setText("km.example.org");
    Edit("edtPortKM")->setText("8888");
    // The work mode page is left open because reason codes and the time zone still have to be set.
    FillParameters(false, false);
    EXPECT_TRUE(w.Child<QCheckBox>("chkWorkMode6")->isEnabled());
    // Setting "0" selects no extended reason, which a re-registration under FFD 1.2 refuses with a
    // warning.
    w.Child<QLineEdit>("edtReasonCodes")->setText("0");
    w.Next();
    EXPECT_TRUE(w.dialogs.MessageTexts().last().startsWith("Внимание!\r\nНе выбрана ни один из расширенных кодов"));
    // 2147483648 is 1 << 31. The memo lists it as code 31, and the storage keeps it as 0x80000000.
    w.Child<QLineEdit>("edtReasonCodes")->setText("2147483648");
    w.Child<QComboBox>("cbTimeZone")->setCurrentIndex(4);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmFiscalizationBefore>());
    // Choosing time zone index 4 leads to 5 in this device table cell, and the cell is already
    // written by the time the confirmation page shows.
    EXPECT_EQ(Device()->Tables().Int(17, 1, 66), 5);
    EXPECT_TRUE(Memo().contains("  31 [Иные причины]"));
    w.Next();
    ASSERT_TRUE(w.Shows<TfmFiscalizationInfo>()) << w.dialogs.MessageTexts().join('|').toStdString();
    EXPECT_EQ(Device()->FN().Registrations().last()->ReasonCodeEx, 0x80000000u);
}

TEST_F(RegistrationFlowTest, AnOpenShiftIsClosedFromTheStatusCheck)
{
    w.ToWorkTypePage();
    Registered();
    {
        auto device = Device();
        std::lock_guard guard(device->Lock());
        // The shift is opened under the device lock, after the registration, so the
        // re-registration status check finds the shift still open.
        ASSERT_EQ(device->OpenSession(), 0);
    }
    w.Choose(TRoad::Reregistration);
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeReRegistration>());
    EXPECT_EQ(w.Child<QLabel>("lblOFDStatus")->text(), "Внимание! Смена не закрыта.\r\nПродолжение невозможно");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    auto* close = w.Child<QPushButton>("btnCloseSession");
    ASSERT_TRUE(close->isEnabled());
    // Tickets come back at once, so the close-shift report is sent and nothing is left to block
    // the way on.
    Wizard::OFDTicketDelay(2, 0);
    close->click();
    EXPECT_FALSE(Device()->FN().SessionOpen);
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(w.Button("btnNext")->isEnabled()) << w.dialogs.MessageTexts().join('|').toStdString();
}

// A registration report left open by a run cut short: the status check shows it and cancels it,
// after which the registration goes on.
TEST_F(RegistrationFlowTest, ADocumentLeftOpenIsShownAndCancelledFromTheStatusCheck)
{
    ToStatusCheckWithARegistrationOpen();
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeRegistration>());
    // The page names the open document type from the storage and points to the cancel button.
    // "Далее >" stays disabled until the document is cancelled.
    EXPECT_EQ(w.Child<QLabel>("lblOFDStatus")->text(),
        "Внимание! В ФН открыт документ (01h).\r\nОтмените его кнопкой \"Отменить документ\"");
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    auto* cancel = w.Child<QPushButton>("btnCancelDocument");
    ASSERT_TRUE(cancel->isVisible());
    cancel->click();
    EXPECT_EQ(Device()->FN().OpenDocument, emulator::FNOpen::None);
    EXPECT_FALSE(cancel->isVisible());
    // After the cancel, the page reads the storage again and shows the ordinary "go on" state.
    EXPECT_EQ(w.Child<QLabel>("lblOFDStatus")->text(),
        "Смена закрыта. Все сообщения отправлены в ОФД.\r\nНажмите \"Далее\" для продолжения");
    ASSERT_TRUE(w.Button("btnNext")->isEnabled()) << w.dialogs.MessageTexts().join('|').toStdString();
    w.Next();
    EXPECT_TRUE(w.Shows<TfmEnterSerial>()) << w.dialogs.MessageTexts().join('|').toStdString();
}

// The link drops after the device cancelled the document: the page reads the storage again and
// shows the way open, with no error for a cancel that was done.
TEST_F(RegistrationFlowTest, ADocumentCancelledWhoseAnswerIsLostIsShownCancelled)
{
    ToStatusCheckWithARegistrationOpen();
    ASSERT_TRUE(w.Shows<TFmCheckStatusBeforeRegistration>());
    auto& test = TEmulatorTestInterface::Instance();
    test.EnableCallLog(true);
    // The cancel happens on the device, but its answer is lost. The page must read the storage
    // back, not report the -1, and not cancel twice.
    test.LoseAnswer("FNCancelDocument", -1);
    w.dialogs.Clear();
    w.Child<QPushButton>("btnCancelDocument")->click();
    EXPECT_EQ(Device()->FN().OpenDocument, emulator::FNOpen::None);
    EXPECT_EQ(test.CalledMethods().count("FNCancelDocument"), 1);
    EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{});
    EXPECT_FALSE(w.Child<QPushButton>("btnCancelDocument")->isVisible());
    EXPECT_TRUE(w.Button("btnNext")->isEnabled());
    test.Reset();

    // A cancel the device refused leaves the document, and says so.
    OpenRegistrationReport();
    // The page has to re-read the newly opened document before its cancel button acts on it.
    w.Page<TFmCheckStatusBeforeRegistration>()->UpdateState();
    // Here the scripted -1 replaces the device's answer, so the document stays open and the error
    // is shown once.
    test.ScriptResults("FNCancelDocument", "-1");
    w.dialogs.Clear();
    w.Child<QPushButton>("btnCancelDocument")->click();
    EXPECT_NE(Device()->FN().OpenDocument, emulator::FNOpen::None);
    ASSERT_EQ(w.dialogs.MessageTexts().size(), 1);
    EXPECT_TRUE(w.dialogs.MessageTexts().front().startsWith("Ошибка -1")) << w.dialogs.MessageTexts().front().toStdString();
    EXPECT_TRUE(w.Child<QPushButton>("btnCancelDocument")->isVisible());
    EXPECT_FALSE(w.Button("btnNext")->isEnabled());
    test.Reset();
}

// The device acts, its answer is lost and it answers busy for a while after: the page waits the
// busy answers out, reads the device back and shows the act done, with no error.
TEST_F(RegistrationFlowTest, AnActOfTheStatusCheckWhoseAnswerIsLostWhileTheDeviceIsBusyIsShownDone)
{
    struct TCase {
        const char* name;
        // Each case supplies a setup, the road, the button to press, the method whose answer is
        // lost, and a check that the act took effect on the device.
        std::function<void()> prepare; // leaves the work-type page shown
        TRoad road;
        const char* button;
        const char* method;
        std::function<bool()> done;
    };
    const TCase cases[] = {
        {"cancel of the open document",
            [this] {
                OpenRegistrationReport();
                w.ToWorkTypePage();
            },
            TRoad::Registration, "btnCancelDocument", "FNCancelDocument",
            [] { return Device()->FN().OpenDocument == emulator::FNOpen::None; }},
        {"shift closed",
            [this] {
                w.ToWorkTypePage();
                Registered();
                Wizard::OFDTicketDelay(2, 0);
                auto device = Device();
                std::lock_guard guard(device->Lock());
                ASSERT_EQ(device->OpenSession(), 0);
            },
            TRoad::Reregistration, "btnCloseSession", "PrintReportWithCleaning",
            [] { return !Device()->FN().SessionOpen; }},
        {"clock set",
            [this] {
                // The device's clock is moved ahead by 125, so the status check offers to set it.
                TEmulatorTestInterface::AdvanceClock(2, 125);
                w.ToWorkTypePage();
            },
            TRoad::Registration, "btnSyncDateTime", "SetTime",
            // The clocks may straddle a second.
            [this] {
                // After setting, either no difference or one second is accepted, because the two
                // clocks may have crossed a second boundary.
                return QStringList({"время совпадает", " 1 сек."}).contains(w.Child<QLabel>("lblTimeDiff")->text());
            }},
    };
    auto& test = TEmulatorTestInterface::Instance();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEmulatorTestInterface::ResetDevices();
        w.Button("btnHome")->click();
        c.prepare();
        w.Choose(c.road);
        auto* button = w.Child<QPushButton>(c.button);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        // Besides the lost answer, the status reads answer 80 and 75 before reaching the device.
        // The page must wait these answers out rather than report them.
        test.LoseAnswer(c.method, -1);
        test.ScriptResults("FNGetInfoExchangeStatus", "80, 75");
        test.ScriptResults("FNGetStatus", "80, 75, 80");
        w.dialogs.Clear();
        button->click();
        EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{});
        EXPECT_TRUE(c.done());
        EXPECT_TRUE(w.Button("btnNext")->isEnabled());
        test.Reset();
    }
}

TEST_F(RegistrationFlowTest, ADeviceWithoutASerialNumberTakesTheScannedOne)
{
    {
        auto device = Device();
        std::lock_guard guard(device->Lock());
        // "0000" makes the device report having no serial number, so the serial page lets the user
        // enter one.
        ASSERT_EQ(device->SetSerialNumber("0000"), 0);
    }
    w.ToWorkTypePage();
    w.Choose(TRoad::Registration);
    w.Next();
    ASSERT_TRUE(w.Shows<TfmEnterSerial>());
    QLineEdit* serial = Edit("edtSerial");
    EXPECT_TRUE(serial->isEnabled());
    EXPECT_FALSE(w.Child<QLabel>("lblSerialEntered")->isVisible());
    serial->setFocus();
    // The field refuses the "!" but keeps letters, digits and semicolons as typed.
    QTest::keyClicks(serial, "A1;B2;0012345678;x!");
    EXPECT_EQ(serial->text(), "A1;B2;0012345678;x"); // "!" is not taken
    // Return reduces the scanned text to "0012345678", the one part of the semicolon-separated
    // input that is kept.
    QTest::keyClick(serial, Qt::Key_Return);
    EXPECT_EQ(serial->text(), "0012345678");
    w.Next();
    // Leaving the page writes the serial to the device and asks for a restart before going on to
    // the client type page.
    EXPECT_EQ(w.dialogs.MessageTexts(), QStringList{"Заводской номер успешно введен!\r\nПерезагрузите устройство"});
    EXPECT_EQ(Device()->SerialNumber(), "0012345678");
    EXPECT_TRUE(w.Shows<TfmSelectClientType>());
}

TEST(CheckStatusTextTest, ClockDifferenceAndReportWidth)
{
    // Zero gives an empty text. Under a minute, the seconds come with a leading space. From 60 up,
    // minutes and seconds are both shown: for example, 125 gives "2 мин. 5 сек.".
    const std::pair<qint64, const char*> differences[]
        = {{0, ""}, {5, " 5 сек."}, {59, " 59 сек."}, {60, "1 мин. 0 сек."}, {125, "2 мин. 5 сек."}};
    for (const auto& [seconds, text] : differences)
        EXPECT_EQ(TimeDifferenceText(seconds), QString::fromUtf8(text)) << seconds;
    const struct {
        int printWidth, charWidth, chars;
    } widths[] = {{576, 12, 48}, {576, 0, 40}, {5, 12, 1}, {570, 12, 48}};
    for (const auto& c : widths)
        EXPECT_EQ(CharsPerLine(c.printWidth, c.charWidth), c.chars) << c.printWidth << "/" << c.charWidth;
}

} // namespace
