/*
 * Tests of the page framework through small pages defined here: TTestPage logs its life-cycle
 * calls and runs a replaceable handler from one button, and TLoopPage runs a hundred-step loop
 * that a stop button can end. The PageFramework fixture records each start and stop the page
 * notifier reports, so a test can check that one button press makes exactly one start/stop pair.
 * Driver results come from the emulator's scripted results, and message boxes go to scripted
 * dialogs whose log and texts the tests read.
 */
#include "bench/frame/fmuTabbedPage.h"
#include "bench/frame/untPages.h"
#include "tests/bench/BenchFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {
// Driver view with result and status members, used for Beep and ResultCode.
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TStatusMembers>(); }
} // namespace

using namespace bench;

namespace {

// A page whose button runs a scripted handler; it logs its life-cycle calls.
class TTestPage : public TPage {
public:
    // With a null log nothing is recorded; the name becomes both the object name and the window
    // title, and the title is what a tabbed group shows as the tab text.
    explicit TTestPage(QStringList* log = nullptr, const QString& name = QStringLiteral("fmTest")) : FLog(log)
    {
        setObjectName(name);
        setWindowTitle(name);
        btnRun = new QPushButton(QStringLiteral("Run"), this);
        btnOther = new QPushButton(QStringLiteral("Other"), this);
        // Only btnRun goes through ConnectButton; btnOther is never connected and serves to
        // observe how an operation disables and re-enables the page's other buttons.
        ConnectButton(btnRun, &TTestPage::btnRunClick);
    }
    void UpdatePage() override { Note("UpdatePage"); }
    void UpdateObject() override { Note("UpdateObject"); }
    void FormShow() override { Note("FormShow"); }
    void btnRunClick() { Handler(this); }

    // Defaults to doing nothing, so a click without a script still runs a full operation.
    std::function<void(TTestPage*)> Handler = [](TTestPage*) {};
    QPushButton* btnRun;
    QPushButton* btnOther;

private:
    void Note(const char* call)
    {
        // Entries read "first:FormShow": the object name and the call joined by a colon.
        if (FLog)
            FLog->append(objectName() + ':' + call);
    }
    QStringList* FLog;
};

// Adds nothing to TTestPage; it lets the tests tell a lookup that also matches subclasses from one
// that matches exactly.
class TDerivedPage : public TTestPage {
public:
    using TTestPage::TTestPage;
};

// Records, at the moment a message box shows, whether the page's button was enabled again.
class TButtonStateDialogs : public ScriptedDialogs {
public:
    QMessageBox::StandardButton Message(QWidget* parent, const platform::TMessageParams& params) override
    {
        // The button's state is read before delegating, so it is the state at the moment the
        // message appears.
        if (Watched)
            EnabledWhenShown = Watched->isEnabled();
        return ScriptedDialogs::Message(parent, params);
    }
    QPushButton* Watched = nullptr;
    bool EnabledWhenShown = false;
};

} // namespace

class PageFramework : public BenchTest {
protected:
    void SetUp() override
    {
        BenchTest::SetUp();
        // Each notifier change becomes "start" or "stop"; TearDown clears the callback so it is
        // never called after the fixture is gone.
        PageNotifier().OnChange = [this](TPageNotifier*, TChangeType type) {
            notes.append(type == TChangeType::ctStart ? "start" : "stop");
        };
    }
    void TearDown() override
    {
        PageNotifier().OnChange = nullptr;
        BenchTest::TearDown();
    }
    QStringList notes;
};

TEST_F(PageFramework, PageByClassFindsTheFirstPageOfAClassOrItsDescendants)
{
    TPages pages;
    auto* plain = new TTestPage(nullptr, "plain");
    auto* derived = new TDerivedPage(nullptr, "derived");
    auto* second = new TDerivedPage(nullptr, "second");
    for (TPage* page : {static_cast<TPage*>(plain), static_cast<TPage*>(derived), static_cast<TPage*>(second)})
        pages.InsertItem(page);
    // The TTestPage query returns plain, the first page, even though pages of the derived class
    // follow; no page derives from TfmTabbedPage, so that query gives null.
    EXPECT_EQ(pages.PageByClass<TTestPage>(), plain);
    EXPECT_EQ(pages.PageByClass<TDerivedPage>(), derived);
    EXPECT_EQ(pages.PageByClass<TfmTabbedPage>(), nullptr);
    EXPECT_EQ(second->Index(), 2);
    // Deleting a page takes it out of the list and renumbers the later ones: second moves from
    // index 2 to 1.
    delete derived;
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(pages.PageByClass<TDerivedPage>(), second);
}

TEST_F(PageFramework, CheckStopsTheHandlerSilentlyAtTheFirstFailure)
{
    TTestPage page;
    // The scripted Beep results are 0, 5, 0: the first call succeeds, the second returns 5 and
    // Check ends the handler there without a message, so the third Beep never runs and ResultCode
    // stays 5.
    Emulator().ScriptResults("Beep", "0, 5, 0");
    page.Handler = [](TTestPage* self) {
        self->Check(Driver().Beep());
        self->Check(Driver().Beep());
        self->Check(Driver().Beep());
    };
    page.btnRun->click();
    EXPECT_EQ(Emulator().CalledMethods().count("Beep"), 2);
    EXPECT_EQ(Driver().ResultCode, 5);
    EXPECT_TRUE(dialogs.Log().empty());
    EXPECT_TRUE(page.btnRun->isEnabled());
    EXPECT_EQ(notes, (QStringList{"start", "stop"}));
}

TEST_F(PageFramework, OtherErrorsAreShownOnceTheButtonsAreBack)
{
    TButtonStateDialogs watching;
    TTestPage page;
    watching.Watched = page.btnRun;
    // An exception is not a driver result: its text is shown in a message box, and only after the
    // buttons are enabled again.
    page.Handler = [](TTestPage*) { throw std::runtime_error("Некорректное значение в поле \"Summ1\""); };
    page.btnRun->click();
    EXPECT_EQ(watching.MessageTexts(), QStringList{"Некорректное значение в поле \"Summ1\""});
    EXPECT_TRUE(watching.EnabledWhenShown);
    EXPECT_EQ(notes, (QStringList{"start", "stop"}));
}

TEST_F(PageFramework, EveryButtonIsEnabledAfterAnOperation)
{
    TTestPage page;
    // btnOther starts disabled yet is enabled after the run: the operation enables every button
    // rather than restoring each one's earlier state.
    page.btnOther->setEnabled(false);
    bool disabledDuringRun = false;
    page.Handler
        = [&](TTestPage* self) { disabledDuringRun = !self->btnRun->isEnabled() && !self->btnOther->isEnabled(); };
    page.btnRun->click();
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(page.btnOther->isEnabled());
}

TEST_F(PageFramework, TheButtonThatHadTheFocusGetsItBack)
{
    TTestPage page;
    page.show();
    page.activateWindow();
    // Focus only moves inside an active window, so the test waits for activation before setting
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.btnRun->setFocus();
    page.btnRun->click();
    EXPECT_TRUE(page.btnRun->hasFocus());
    EXPECT_FALSE(page.btnOther->hasFocus());
}

TEST_F(PageFramework, OnlyTheUsersTabChoiceStoresTheLeftPageAndRefreshesTheShownOne)
{
    QStringList log;
    TfmTabbedPage group;
    auto* first = new TTestPage(&log, "first");
    auto* second = new TTestPage(&log, "second");
    group.AddPage(first);
    group.AddPage(second);
    EXPECT_EQ(group.PageControl()->tabText(1), QStringLiteral("second"));
    // Adding pages calls none of the life-cycle methods.
    EXPECT_TRUE(log.isEmpty());
    group.show();
    group.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));

    QTest::mouseClick(group.PageControl()->TabButton(1), Qt::LeftButton);
    // A user's switch calls UpdateObject on the page left, then FormShow and UpdatePage on the
    // page shown; clicking the current tab again calls nothing.
    EXPECT_EQ(log, (QStringList{"first:UpdateObject", "second:FormShow", "second:UpdatePage"}));
    log.clear();
    QTest::mouseClick(group.PageControl()->TabButton(1), Qt::LeftButton);
    EXPECT_TRUE(log.isEmpty());
    // With two tabs, Ctrl+Tab on the second wraps round to the first.
    QTest::keyClick(group.PageControl()->TabButton(1), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(log, (QStringList{"second:UpdateObject", "first:FormShow", "first:UpdatePage"}));
    EXPECT_EQ(group.ActivePage(), first);
    // Ctrl+Shift+Tab steps back, in either form the key comes.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(group.PageControl()->TabButton(0), key, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(group.ActivePage(), second) << key;
        QTest::keyClick(group.PageControl()->TabButton(1), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(group.ActivePage(), first) << key;
    }
    // The strip is one focus stop, the current tab, and the arrows move along it.
    log.clear();
    group.PageControl()->TabButton(0)->setFocus();
    QTest::keyClick(group.PageControl()->TabButton(0), Qt::Key_Right);
    EXPECT_EQ(log, (QStringList{"first:UpdateObject", "second:FormShow", "second:UpdatePage"}));
    EXPECT_TRUE(group.PageControl()->TabButton(1)->hasFocus());
    // After the arrow moves to tab 1, tab 0 takes no focus, so only the current tab is a focus
    // stop.
    EXPECT_EQ(group.PageControl()->TabButton(0)->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(group.PageControl()->TabButton(1), Qt::Key_Left);
    EXPECT_EQ(group.ActivePage(), first);

    // A tab selected by code shows its page and tells it nothing else; a hidden group not even that.
    log.clear();
    group.PageControl()->setCurrentIndex(1);
    EXPECT_EQ(log, QStringList{"second:FormShow"});
    group.hide();
    log.clear();
    group.PageControl()->setCurrentIndex(0);
    EXPECT_TRUE(log.isEmpty());
    group.UpdatePage();
    group.UpdateObject();
    // On a group, UpdatePage and UpdateObject reach only the active page, here first after index
    // 0.
    EXPECT_EQ(log, (QStringList{"first:UpdatePage", "first:UpdateObject"}));
}

namespace {

// A page with a long loop and its stop button.
class TLoopPage : public TPage {
public:
    TLoopPage()
    {
        // btnStart runs the loop through ConnectButton and btnStop is wired by ConnectStopButton;
        // btnOther is not connected.
        btnStart = new QPushButton(QStringLiteral("Начать"), this);
        btnOther = new QPushButton(QStringLiteral("Other"), this);
        btnStop = new QPushButton(QStringLiteral("Прервать"), this);
        ConnectButton(btnStart, &TLoopPage::btnStartClick);
        ConnectStopButton(btnStop);
    }
    void btnStartClick()
    {
        for (Steps = 0; Steps < 100; ++Steps) {
            if (Steps == StopAt) {
                StopEnabled = btnStop->isEnabled();
                OthersDisabled = !btnStart->isEnabled() && !btnOther->isEnabled();
                // The click is queued, not direct; since Steps ends at StopAt, it is delivered
                // during the Stopped call of the same step, which then reports the stop.
                QMetaObject::invokeMethod(btnStop, &QPushButton::click, Qt::QueuedConnection);
            }
            if (Stopped())
                return;
        }
    }

    QPushButton* btnStart;
    QPushButton* btnOther;
    QPushButton* btnStop;
    // -1 never equals a step, so the loop runs all 100 steps.
    int StopAt = -1;
    int Steps = 0;
    bool StopEnabled = false;
    bool OthersDisabled = false;
};

} // namespace

TEST_F(PageFramework, AStopButtonEndsTheLoopWithoutAnOperationOfItsOwn)
{
    TLoopPage page;
    // The stop button is enabled only while a loop runs.
    EXPECT_FALSE(page.btnStop->isEnabled());
    page.StopAt = 3;
    page.btnStart->click();
    EXPECT_EQ(page.Steps, 3);
    EXPECT_TRUE(page.StopEnabled);
    EXPECT_TRUE(page.OthersDisabled);
    // The stop click makes no start/stop pair of its own: the run shows just one.
    EXPECT_EQ(notes, (QStringList{"start", "stop"}));
    EXPECT_FALSE(page.btnStop->isEnabled());
    EXPECT_TRUE(page.btnStart->isEnabled());
    EXPECT_TRUE(page.btnOther->isEnabled());

    // The flag of the last run does not stop the next one.
    page.StopAt = -1;
    page.btnStart->click();
    // The stop flag is cleared when the next run starts, so it reaches all 100 steps.
    EXPECT_EQ(page.Steps, 100);
}
