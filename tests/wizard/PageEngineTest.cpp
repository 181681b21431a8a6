/*
 * Tests the wizard's page engine through the real main window. The fixture builds TfmMain, appends
 * two probe pages A and B after the window's own steps, and shows it. Tests then press its buttons
 * by object name and check the page index, the title label, each page's visibility, back links,
 * and the controller's CurrentPage and NextPageClass. The probe pages expose hooks (OnNext,
 * OnShow, OnStopTask) and call counters, so a test can script refusals, throws and task stops.
 * ScriptedDialogs records message boxes in place of showing them. Tests that change the
 * controller's Z8Mode or RoadsTaken set them back at the end.
 */
#include "ProbePages.h"
#include "VersionedKKT.h"
#include "tests/fixtures/ScriptedDialogs.h"
#include "wizard/Road.h"
#include "wizard/steps/fmuCheckStatus.h"
#include "wizard/steps/fmuConnectDevice.h"
#include "wizard/fmuMain.h"
#include "wizard/steps/fmuSelectWorkType.h"
#include "wizard/untController.h"

#include "emulator/commands/EmulatorTestInterface.h"

#include "common/Abort.h"
#include "common/VersionInfo.h"
#include "desktop/DesktopProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace wizard;

namespace {

// Each test gets a fresh window whose page list holds the wizard's own steps followed by the probe
// pages A and B.
class PageEngineTest : public ::testing::Test {
protected:
    PageEngineTest()
    {
        RegisterVersionedKKT();
        // A and B are appended after the real steps, so page 0 stays the connect step and the
        // probes' indices follow every real step.
        form.AddPage(a);
        form.AddPage(b);
        // The window must be shown: a Qt child widget reports isVisible only while its window is
        // shown, and many checks below rely on that.
        form.show();
    }

    // findChild yields nullptr when no button has that object name. Press checks for that; direct
    // uses of Button expect the name to exist.
    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }
    // The title of the current page is read from the "pnlTop" label. The label is assumed to
    // exist, since the result of findChild is used unchecked.
    QString Title() { return form.findChild<QLabel*>("pnlTop")->text(); }
    // Jumps straight to a page without Next or Prev, so no OnNext or Prev hook runs and no back
    // link is written. A second GoTo to the page already shown does not rerun its show hook.
    void GoTo(TParamPage* page)
    {
        Controller().CurrentPage = page;
        form.ShowPage(page->Index());
    }
    // A disabled or hidden button fails the test: its click would do nothing.
    void Press(const char* name)
    {
        QPushButton* button = Button(name);
        // ASSERT in a void helper returns only from Press. The calling test records the failure
        // and goes on with its next line.
        ASSERT_TRUE(button && button->isEnabled() && button->isVisible()) << name << " cannot be pressed";
        button->click();
    }

    // Declared before form, so the recorder exists before the window is built and outlives it on
    // destruction, by C++ member order.
    ScriptedDialogs dialogs;
    TfmMain form;
    TProbePageA* a = new TProbePageA;
    TProbePageB* b = new TProbePageB;
};

TEST_F(PageEngineTest, StartsOnTheConnectPageWithBackDisabled)
{
    EXPECT_EQ(form.PageIndex(), 0);
    EXPECT_EQ(Title(), "Подключите устройство");
    EXPECT_TRUE(form.Pages().Items(0)->isVisible());
    EXPECT_FALSE(Button("btnPrev")->isEnabled());
    EXPECT_TRUE(Button("btnNext")->isEnabled());
    EXPECT_EQ(Controller().CurrentPage, form.Pages().Items(0));
    EXPECT_EQ(Controller().NextPageClass, &TfmSelectWorkType::staticMetaObject);
    // Only the prefix of the caption is checked here. Its full format is checked by
    // CaptionCarriesTheFileVersionAndTheCustomerMode.
    EXPECT_TRUE(form.windowTitle().startsWith("Mervalo ")) << form.windowTitle().toStdString();
}

TEST_F(PageEngineTest, TheWindowShowsTheWizardsOwnIcon)
{
    // The rendered 32-pixel image and the list of available sizes are both compared. This way the
    // test needs the wizard's icon itself, not just any icon of that size.
    const QImage own = ProgramIcon(WizardProgram).pixmap(32).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(form.windowIcon().pixmap(32).toImage(), own);
    EXPECT_EQ(form.windowIcon().availableSizes(), ProgramIcon(WizardProgram).availableSizes());
}

// A step is looked up by its class in the window's list of steps: the list holds every step of
// every road in either mode, each found where it stands, and no step that no road reaches; each
// step has its title, and only the first is shown.
TEST_F(PageEngineTest, TheStepsAreTheRoadsStepsEachFoundWhereItStands)
{
    const TParamPages& pages = form.Pages();
    QSet<TParamPageClass> listed;
    for (int i = 0; i < pages.Count(); ++i) {
        const TParamPage* page = pages.Items(i);
        const char* name = page->metaObject()->className();
        // Because class lookup returns the first page of the class or a derived one, getting back
        // i here also proves that no earlier page has the same class or a base of it.
        EXPECT_EQ(pages.PageIndexByClass(page->metaObject()), i) << name;
        EXPECT_EQ(page->Index(), i) << name;
        EXPECT_FALSE(page->windowTitle().isEmpty()) << name;
        // Only page 0 may be visible after construction.
        EXPECT_EQ(page->isVisible(), i == 0) << name;
        listed.insert(page->metaObject());
    }
    // The probes of this test stand on no road.
    listed.remove(a->metaObject());
    listed.remove(b->metaObject());

    QSet<TParamPageClass> onRoads;
    // Both modes are walked, because a road may pass different steps in customer mode.
    for (const bool z8 : {false, true}) {
        Controller().Z8Mode = z8;
        // Every road from TRoad::Start through LastRoad inclusive is walked alone, with RoadsTaken
        // holding just that road.
        for (int road = int(TRoad::Start); road <= int(LastRoad); ++road) {
            SCOPED_TRACE(testing::Message() << "road " << road << (z8 ? " in customer mode" : ""));
            Controller().RoadsTaken = {TRoad(road)};
            // Along the road and those it goes on to, up to a choice or a step walked before.
            QSet<TParamPageClass> walked;
            // The walk ends when a step leaves no successor (null), or when a step repeats, which
            // stops a road that loops back.
            for (TParamPageClass step = FirstStep(TRoad(road)); step && !walked.contains(step);
                 step = Controller().NextPageClass) {
                walked.insert(step);
                const TParamPage* page = pages.PageByClass(step);
                // An ASSERT here ends the whole test, not just this road.
                ASSERT_NE(page, nullptr) << step->className() << " is not listed";
                ASSERT_EQ(page->metaObject(), step) << step->className() << " finds another step";
                // GoOn must leave the step's successor in NextPageClass, which the loop reads as
                // its next step.
                GoOn(page);
            }
            onRoads.unite(walked);
        }
    }
    Controller().Z8Mode = false;
    Controller().RoadsTaken.clear();
    // The set difference keeps steps that are listed yet never reached in either mode.
    for (TParamPageClass step : listed - onRoads)
        ADD_FAILURE() << step->className() << " is listed but on no road";
}

TEST_F(PageEngineTest, RefusingNextKeepsThePageAndShowsTheMessage)
{
    struct Case {
        const char* name;
        std::function<void()> refuse;
        QStringList messages;
    };
    const Case cases[] = {
        {"error", [] { throw std::runtime_error("Ошибка 1, Нет связи"); }, {"Ошибка 1, Нет связи"}},
        {"silent abort", [] { throw EAbort(); }, {}},
    };
    // Each case starts from A with an empty dialog log and a zeroed Next counter, so the counts
    // belong to this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        GoTo(a);
        a->NextCalls = 0;
        // An ordinary exception must show its text in a Critical box. EAbort must refuse the move
        // without any message.
        a->OnNext = c.refuse;
        Press("btnNext");
        EXPECT_EQ(a->NextCalls, 1);
        EXPECT_EQ(form.PageIndex(), a->Index());
        EXPECT_EQ(Controller().CurrentPage, a);
        EXPECT_EQ(Title(), "Страница A");
        // ASSERT stops the test on a mismatch, so Last() is only read when exactly the expected
        // boxes were logged.
        ASSERT_EQ(dialogs.MessageTexts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Critical);
        }
    }
}

TEST_F(PageEngineTest, BackRetracesTheForwardPath)
{
    GoTo(a);
    // A's Next chooses B by class, and the engine finds B's page in the list.
    a->OnNext = [] { Controller().NextPageClass = &TProbePageB::staticMetaObject; };
    Press("btnNext");
    EXPECT_EQ(form.PageIndex(), b->Index());
    EXPECT_EQ(Title(), "Страница B");
    // Moving forward stores the page left behind as the new page's back link.
    EXPECT_EQ(b->PrevPage, a);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());

    // Back runs B's own Prev hook once, returns to its back link, and leaves that link in place.
    Press("btnPrev");
    EXPECT_EQ(b->PrevCalls, 1);
    EXPECT_EQ(form.PageIndex(), a->Index());
    EXPECT_EQ(Controller().CurrentPage, a);
    // Back stays enabled on A, unlike on page zero.
    EXPECT_TRUE(Button("btnPrev")->isEnabled());
    EXPECT_EQ(b->PrevPage, a);
}

TEST_F(PageEngineTest, NextClassWithoutAPageLeadsToPageZero)
{
    // Both a class that has no listed page and a null class fall back to page 0. Page 0 still
    // records A as its back link, even though Back is disabled there.
    for (TParamPageClass target : {&TUnlistedPage::staticMetaObject, TParamPageClass(nullptr)}) {
        GoTo(a);
        a->OnNext = [target] { Controller().NextPageClass = target; };
        Press("btnNext");
        EXPECT_EQ(form.PageIndex(), 0);
        EXPECT_EQ(Controller().CurrentPage, form.Pages().Items(0));
        EXPECT_FALSE(Button("btnPrev")->isEnabled());
        EXPECT_EQ(form.Pages().Items(0)->PrevPage, a);
    }
}

TEST_F(PageEngineTest, NextToItsOwnClassStaysAndReenablesTheButtons)
{
    GoTo(a);
    // A's Next returns its own class and disables Home and the driver-settings button. The switch
    // must still reshow A and enable both buttons again.
    a->OnNext = [] {
        Controller().NextPageClass = &TProbePageA::staticMetaObject;
        Controller().EnableHome(false);
        Controller().EnableSettings(false);
    };
    Press("btnNext");
    EXPECT_EQ(form.PageIndex(), a->Index());
    EXPECT_EQ(a->PrevPage, a);
    EXPECT_TRUE(a->isVisible());
    // EnableSettings drives the "btnMenu" button.
    EXPECT_TRUE(Button("btnHome")->isEnabled());
    EXPECT_TRUE(Button("btnMenu")->isEnabled());
}

TEST_F(PageEngineTest, ShowHandlerCannotDisableBackButCanDisableNext)
{
    // B's show hook tries to disable both Back and Next. The engine sets Back after the hook, so
    // only Next stays disabled.
    b->OnShow = [] {
        Controller().EnablePrev(false);
        Controller().EnableNext(false);
    };
    GoTo(a);
    a->OnNext = [] { Controller().NextPageClass = &TProbePageB::staticMetaObject; };
    Press("btnNext");
    EXPECT_EQ(form.PageIndex(), b->Index());
    EXPECT_TRUE(Button("btnPrev")->isEnabled());
    EXPECT_FALSE(Button("btnNext")->isEnabled());

    // Calling Next directly while Next is disabled must not reach B's Next hook. Prev still works.
    Controller().Next();
    EXPECT_EQ(b->NextCalls, 0);
    Controller().Prev();
    EXPECT_EQ(form.PageIndex(), a->Index());
}

TEST_F(PageEngineTest, ShowHookRunsOnEachSwitchButNotWhenTheWindowIsRestored)
{
    GoTo(a);
    // ShowCalls counts runs of the page's show hook. ShowEvents counts Qt show events reaching the
    // page.
    EXPECT_EQ(a->ShowCalls, 1);
    GoTo(a);
    EXPECT_EQ(a->ShowCalls, 1);

    const int eventsBefore = a->ShowEvents;
    form.showMinimized();
    form.showNormal();
    // processEvents delivers the show event that the restore queues. The ASSERT guards that
    // premise, so a missing event cannot make the next check pass by chance.
    QCoreApplication::processEvents();
    ASSERT_GT(a->ShowEvents, eventsBefore) << "the restore sent no show event";
    EXPECT_EQ(a->ShowCalls, 1);

    GoTo(b);
    GoTo(a);
    // Leaving the page and coming back counts as a switch, so the hook runs again.
    EXPECT_EQ(a->ShowCalls, 2);
}

TEST_F(PageEngineTest, RaisingShowHookLeavesTheWizardOnTheOldPageAsItWas)
{
    QPushButton* next = Button("btnNext");
    QPushButton* home = Button("btnHome");
    struct Case {
        const char* name;
        std::function<void()> raise;
        QStringList messages;
    };
    const Case cases[] = {
        {"error", [] { throw std::runtime_error("Ошибка 2, Нет бумаги"); }, {"Ошибка 2, Нет бумаги"}},
        {"silent abort", [] { throw EAbort(); }, {}},
    };
    // Checks that the given page is the current one, has its title shown, and is the only visible
    // page.
    auto expectOnlyShown = [this](TProbePage* page, const char* title) {
        EXPECT_EQ(form.PageIndex(), page->Index());
        EXPECT_EQ(Controller().CurrentPage, page);
        EXPECT_EQ(Title(), title);
        for (int i = 0; i < form.Pages().Count(); ++i)
            EXPECT_EQ(form.Pages().Items(i)->isVisible(), i == page->Index()) << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forward: A, whose hook disabled the home button, stays; B keeps its old back link.
        a->OnShow = [] { Controller().EnableHome(false); };
        b->OnShow = c.raise;
        GoTo(a);
        // Any existing earlier page serves as a sentinel back link. The failed move must not
        // overwrite it with A.
        TParamPage* earlierLink = form.Pages().Items(3);
        b->PrevPage = earlierLink;
        a->OnNext = [] { Controller().NextPageClass = &TProbePageB::staticMetaObject; };
        dialogs.Clear();
        Press("btnNext");
        expectOnlyShown(a, "Страница A");
        EXPECT_EQ(b->PrevPage, earlierLink);
        EXPECT_FALSE(home->isEnabled());
        EXPECT_EQ(dialogs.MessageTexts(), c.messages);

        // Backward: B, whose hook disabled "Далее >", stays.
        a->OnShow = nullptr;
        b->OnShow = [] { Controller().EnableNext(false); };
        GoTo(a);
        Press("btnNext");
        ASSERT_EQ(form.PageIndex(), b->Index());
        a->OnShow = c.raise;
        dialogs.Clear();
        Press("btnPrev");
        expectOnlyShown(b, "Страница B");
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(Button("btnPrev")->isEnabled());
        EXPECT_EQ(b->PrevPage, a);
        EXPECT_EQ(dialogs.MessageTexts(), c.messages);
        // Hooks are cleared so the next case starts with no hooks set.
        a->OnShow = nullptr;
        b->OnShow = nullptr;
    }
}

// After an irreversible step no road leads back to it: neither a failing show nor "< Назад".
TEST_F(PageEngineTest, APageAfterAnIrreversibleStepStaysShownAndNeverLeadsBack)
{
    // The result page follows an irreversible step. Unlike ordinary pages, it stays shown even
    // when its show hook throws.
    auto* result = new TProbeResultPage;
    form.AddPage(result);
    a->OnNext = [] { Controller().NextPageClass = &TProbeResultPage::staticMetaObject; };
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "failing show" : "show");
        // An empty std::function means no show hook for the non-failing run.
        result->OnShow = failing ? std::function<void()>([] { throw std::runtime_error("Ошибка -1, Нет связи"); })
                                 : std::function<void()>();
        GoTo(a);
        a->NextCalls = 0;
        dialogs.Clear();
        Press("btnNext");
        EXPECT_EQ(form.PageIndex(), result->Index());
        EXPECT_EQ(Controller().CurrentPage, result);
        EXPECT_EQ(result->PrevPage, a);
        EXPECT_EQ(Title(), "Страница результата");
        EXPECT_FALSE(a->isVisible());
        EXPECT_EQ(dialogs.MessageTexts(), failing ? QStringList{"Ошибка -1, Нет связи"} : QStringList{});
        EXPECT_FALSE(Button("btnPrev")->isEnabled());
        // Calling Prev directly, past the disabled button, still does not leave the page. A's Next
        // counter stays at one, so A is not re-entered.
        Controller().Prev();
        EXPECT_EQ(form.PageIndex(), result->Index());
        EXPECT_EQ(a->NextCalls, 1);
    }
}

// A page's worker that holds the driver until the page stops it.
struct TProbeTask {
    // Declared before worker, so both flags are initialised before the thread, started in its
    // member initialiser, first reads them.
    std::atomic<bool> stop{false};
    std::atomic<bool> usingDriver{true};
    // Polls stop every 5 ms. After stop is set it waits 30 ms more before releasing the driver, so
    // a page that only signals stop without joining would still find the driver in use.
    std::thread worker{[this] {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        usingDriver = false;
    }};
    // Joining means usingDriver is false once Stop returns. The joinable check makes a second
    // call, such as the one from the destructor, do nothing.
    void Stop()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
    ~TProbeTask() { Stop(); }
};

TEST_F(PageEngineTest, BackAndHomeStopThePagesTaskBeforeLeavingIt)
{
    for (const char* button : {"btnPrev", "btnHome"}) {
        SCOPED_TRACE(button);
        GoTo(a);
        a->OnNext = [] { Controller().NextPageClass = &TProbePageB::staticMetaObject; };
        Press("btnNext");
        ASSERT_EQ(form.PageIndex(), b->Index());

        // A fresh task per button is created, and it is joined at the end of the iteration.
        TProbeTask task;
        bool driverFreeOnArrival = false;
        int leaveCallsAtStop = -1;
        // Records the leave counters at the moment of stopping. This proves the task is stopped
        // before the page's own Prev or Home hook runs.
        b->OnStopTask = [&] {
            leaveCallsAtStop = b->PrevCalls + b->HomeCalls;
            task.Stop();
        };
        // Records, on arrival at A, whether the task had already released the driver.
        a->OnShow = [&] { driverFreeOnArrival = !task.usingDriver; };
        const int leaveCalls = b->PrevCalls + b->HomeCalls;
        b->StopCalls = 0;
        Press(button);
        EXPECT_EQ(b->StopCalls, 1);
        EXPECT_EQ(leaveCallsAtStop, leaveCalls) << "the page's own Prev or Home ran first";
        EXPECT_FALSE(task.usingDriver);
        // Only Back arrives at A. Home goes to page 0, so for Home only the final page is checked.
        if (QString(button) == "btnPrev") {
            EXPECT_TRUE(driverFreeOnArrival);
        } else {
            EXPECT_EQ(form.PageIndex(), 0);
        }
        // Both hooks capture locals of this iteration by reference, so they are cleared before
        // those locals die.
        a->OnShow = nullptr;
        b->OnStopTask = nullptr;
    }
}

TEST_F(PageEngineTest, HomeReturnsToPageZeroFromAnywhere)
{
    GoTo(b);
    // A stale NextPageClass is set so the test can show that Home resets it to the work-type step.
    Controller().NextPageClass = &TProbePageA::staticMetaObject;
    Press("btnHome");
    EXPECT_EQ(b->HomeCalls, 1);
    EXPECT_EQ(form.PageIndex(), 0);
    EXPECT_EQ(Title(), "Подключите устройство");
    EXPECT_FALSE(Button("btnPrev")->isEnabled());
    EXPECT_EQ(Controller().CurrentPage, form.Pages().Items(0));
    EXPECT_EQ(Controller().NextPageClass, &TfmSelectWorkType::staticMetaObject);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(PageEngineTest, EnterPressesTheFocusedButtonElseGoesForward)
{
    GoTo(a);
    a->OnNext = [] { Controller().NextPageClass = &TProbePageB::staticMetaObject; };
    // With focus on the page itself, which is no button, Enter acts as Next.
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(form.PageIndex(), b->Index());

    Button("btnPrev")->setFocus();
    // With focus on Back, Enter presses Back and not Next: B's Prev hook runs and its Next hook
    // does not.
    QTest::keyClick(Button("btnPrev"), Qt::Key_Return);
    EXPECT_EQ(form.PageIndex(), a->Index());
    EXPECT_EQ(b->PrevCalls, 1);
    EXPECT_EQ(b->NextCalls, 0);
}

TEST_F(PageEngineTest, ClassLookupTakesTheFirstPageOfTheClassOrDerived)
{
    TParamPages& pages = form.Pages();
    int firstCheck = -1;
    // Finds the first page whose class is TfmCheckStatus or derives from it. Qt's inherits also
    // matches the class itself.
    for (int i = 0; i < pages.Count() && firstCheck < 0; ++i)
        if (pages.Items(i)->metaObject()->inherits(&TfmCheckStatus::staticMetaObject))
            firstCheck = i;
    ASSERT_GE(firstCheck, 0);
    EXPECT_EQ(pages.PageIndexByClass(&TfmCheckStatus::staticMetaObject), firstCheck);
    EXPECT_EQ(pages.PageByClass(&TfmCheckStatus::staticMetaObject), pages.Items(firstCheck));
    // Every page derives from TParamPage, so a lookup by the base class returns page 0.
    EXPECT_EQ(pages.PageByClass(&TParamPage::staticMetaObject), pages.Items(0));
    EXPECT_EQ(pages.PageByClass(&TUnlistedPage::staticMetaObject), nullptr);
    // The controller's lookup reaches the same list, including the appended probe pages.
    EXPECT_EQ(Controller().FindPageByClass(&TProbePageB::staticMetaObject), b);
}

TEST_F(PageEngineTest, ClosingTheWindowTellsEveryPage)
{
    form.close();
    EXPECT_EQ(a->CloseCalls, 1);
    EXPECT_EQ(b->CloseCalls, 1);
}

TEST_F(PageEngineTest, DriverSettingsButtonDisconnectsAndOpensTheDriverDialog)
{
    auto& test = emulator::TEmulatorTestInterface::Instance();
    test.Reset();
    test.EnableCallLog(true);
    bool shown = false;
    // The comma expression marks the dialog as shown and returns false to the emulator.
    test.SetDialogHandler([&shown](QDialog&) { return shown = true, false; });
    Press("btnMenu");
    EXPECT_TRUE(shown);
    // The driver must be disconnected before its properties dialog opens, in that order, and no
    // message box may appear.
    EXPECT_EQ(test.CalledMethods(), (QStringList{"Disconnect", "ShowProperties"}));
    EXPECT_TRUE(dialogs.Log().empty());
    // The emulator's state is reset at both ends, so its call log and dialog handler do not carry
    // into other tests.
    test.Reset();
}

// The window builds pages lazily. After show only the first page exists, finding a class's index
// builds nothing, and asking for the page builds just that one.
TEST(MainWindowTest, APageIsMadeWhenFirstShownOrAskedFor)
{
    RegisterVersionedKKT();
    ScriptedDialogs dialogs;
    TfmMain form;
    form.show();
    const auto made = [&form] { return form.findChildren<TParamPage*>().size(); };
    EXPECT_EQ(made(), 1) << "the first page only";
    const int index = form.Pages().PageIndexByClass(&TfmSelectWorkType::staticMetaObject);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(made(), 1) << "finding a class's place makes no page";
    TParamPage* page = form.Pages().PageByClass(&TfmSelectWorkType::staticMetaObject);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(made(), 2);
    EXPECT_EQ(page->Index(), index);
    // A built page is placed in the "pnlSite" panel, stays hidden until shown, and takes its title
    // as its accessible name.
    EXPECT_EQ(page->parentWidget()->objectName(), "pnlSite");
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(page->accessibleName(), "Выберите тип работы");
}

TEST(MainWindowTest, CaptionCarriesTheFileVersionAndTheCustomerMode)
{
    // A "Z8.ini" file beside the test program switches the window to customer mode when it is
    // built.
    const QString marker = QDir(QCoreApplication::applicationDirPath()).filePath("Z8.ini");
    // The test skips when the marker already exists, so it never deletes a file it did not create.
    if (QFile::exists(marker))
        GTEST_SKIP() << "a customer-mode marker lies next to the test program";
    struct RemoveMarker {
        QString name;
        // Removes the marker even when an ASSERT leaves the test early.
        ~RemoveMarker() { QFile::remove(name); }
    } removeMarker{marker};
    for (const bool z8 : {false, true}) {
        if (z8) {
            // An empty file is enough as the marker. QFile closes it when it goes out of scope,
            // before the window is built.
            QFile file(marker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ScriptedDialogs dialogs;
        TfmMain form;
        EXPECT_EQ(Controller().Z8Mode, z8);
        // The caption holds the file version, the pointer width in bits (8 bytes give "64-bit"),
        // and " [Z8]" in customer mode only.
        EXPECT_EQ(form.windowTitle(),
            QStringLiteral("Mervalo %1 (%2-bit)%3")
                .arg(GetFileVersionInfoStr())
                .arg(QT_POINTER_SIZE * 8)
                .arg(z8 ? " [Z8]" : ""));
    }
    QFile::remove(marker);
    Controller().Z8Mode = false;
}

TEST(ParamPagesTest, PagesMoveBetweenListsAndLeaveWhenDestroyed)
{
    // Held by unique_ptr so that the list can be destroyed partway through the test and its effect
    // on its pages checked.
    auto first = std::make_unique<TParamPages>();
    TParamPages second;
    auto* p1 = new TProbePageA;
    // QPointer becomes null when the page is deleted, which lets the test see that the list
    // deleted it.
    QPointer<TParamPage> p2 = new TProbePageB;
    p1->SetOwner(first.get());
    p2->SetOwner(first.get());
    p2->setProperty("Tag", 7);
    // Tag lookup returns the index of the first page with that tag, or -1 when no page has it.
    EXPECT_EQ(first->PageIndexByTag(7), 1);
    EXPECT_EQ(first->PageIndexByTag(8), -1);

    // Moving a page to another list removes it from the first list and reindexes the pages left
    // there.
    p1->SetOwner(&second);
    EXPECT_EQ(first->Count(), 1);
    EXPECT_EQ(p2->Index(), 0);
    EXPECT_EQ(second.Items(0), p1);

    // Deleting a page removes it from its list.
    delete p1;
    EXPECT_EQ(second.Count(), 0);

    // Destroying the list deletes the pages it still holds.
    first.reset();
    EXPECT_TRUE(p2.isNull());
}

} // namespace
