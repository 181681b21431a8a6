/*
 * Runs page operations, loops on the window thread and worker-thread runs so that at most one page
 * holds the window thread at a time. A file-scope pointer records the running page: RunWhenIdle
 * refuses new actions while it is set, and RunOperation and RunLoop set it and clear it again from
 * a guard object's destructor, so it is cleared even when the handler throws. TPages keeps the
 * live pages and the factories of pages made on first use; its StopRunning asks every page to stop
 * before it waits for workers. Each TPageWorker registers with its page, so the page's stop and
 * wait calls reach every run.
 */
#include "bench/frame/untPages.h"

#include "common/LangUtils.h"
#include "common/NotifyThread.h"
#include "driver/DriverView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPushButton>
#include <QToolTip>

namespace bench {

using driver::DriverExists;

namespace {

// The page whose operation runs on the window thread.
TPage* Running = nullptr;

} // namespace

TPage::TPage(QWidget* owner) : TBaseForm(owner) {}

TPage::~TPage()
{
    // A page destroyed while its operation runs would otherwise leave RunWhenIdle refusing every
    // action for good.
    if (Running == this)
        Running = nullptr;
    // Leaving the owner's list here is what lets TPages::~TPages end: it deletes the first entry
    // until the list is empty.
    SetOwner(nullptr);
}

TPage* TPage::RunningPage() { return Running; }

bool TPage::RunWhenIdle(QWidget* owner, const std::function<void()>& action)
{
    // Any running operation blocks the action, this page's own included, until the guard object of
    // RunOperation or RunLoop clears Running.
    if (Running) {
        // Where the click went: it did nothing, and the user is told why.
        QToolTip::showText(QCursor::pos(),
            GetRes("Идет операция на странице \"%1\". Дождитесь ее окончания.").arg(Running->windowTitle()), owner);
        return false;
    }
    // True only tells that the action was run, not how it ended.
    RunGuarded(owner, action);
    return true;
}

bool TPage::StopRunning()
{
    // Workers are stopped whichever page holds the window thread; the flag below is raised only
    // for this page's own operation.
    for (TPageWorker* worker : FWorkers)
        worker->Stop();
    if (Running != this)
        return false;
    FStopFlag = true;
    return true;
}

void TPage::WaitWorkers()
{
    for (TPageWorker* worker : FWorkers)
        worker->Wait();
}

void TPage::EnableButtons(bool value)
{
    // The main window hears ctStart before any button goes off and ctStop before the buttons come
    // back.
    PageNotifier().DoChange(value ? TChangeType::ctStop : TChangeType::ctStart);
    // A page gets every button back, also those it had disabled itself before the operation; the
    // base form then restores its marks and the focus.
    if (value) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            // Buttons in another top-level window, though children of the page, keep their state.
            if (button->window() == window())
                button->setEnabled(true);
        }
    }
    TBaseForm::EnableButtons(value);
    // Set after the base form, so the stop buttons end opposite to the rest: on while running, off
    // when idle.
    SetStopButtonsEnabled(!value);
}

void TPage::SetStopButtonsEnabled(bool value)
{
    for (QAbstractButton* button : FStopButtons) {
        // A deleted stop button leaves a null QPointer, which is skipped.
        if (button)
            button->setEnabled(value);
    }
}

void TPage::ConnectStopButton(QAbstractButton* button)
{
    FStopButtons.append(button);
    button->setEnabled(false);
    // Only the flag: the running handler sees it at its next Stopped() call.
    connect(button, &QAbstractButton::clicked, this, [this] { FStopFlag = true; });
}

bool TPage::Stopped()
{
    // Without this the loop would never receive the stop button's click while it runs on the
    // window thread.
    QCoreApplication::processEvents();
    return FStopFlag;
}

void TPage::Check(int resultCode) { driver::TDriverHelpers::Check(resultCode); }

void TPage::SetOwner(TPages* owner)
{
    if (FOwner)
        FOwner->RemoveItem(this);
    if (owner)
        owner->InsertItem(this);
}

// -1 for a page that is in no list.
int TPage::Index() const { return FOwner ? FOwner->GetItemIndex(this) : -1; }

void TPage::RunOperation(const std::function<void()>& handler)
{
    // Another page's loop is processing events: its calls must not interleave with these.
    RunWhenIdle(this, [this, &handler] {
        // The buttons come back while the exception unwinds, before its message is shown.
        struct TButtonsBack {
            TPage* page;
            ~TButtonsBack()
            {
                // Runs whether handler returns or throws; back is destroyed before operation, so
                // the buttons come back while the driver's lock is still held.
                Running = nullptr;
                page->EnableButtons(true);
            }
        };
        driver::TDriverOperation operation;
        // Reset, so a stop clicked during an earlier run does not end this one at once.
        FStopFlag = false;
        Running = this;
        EnableButtons(false);
        TButtonsBack back{this};
        // handler is captured by reference, which holds because RunWhenIdle runs the action before
        // it returns.
        handler();
    });
}

void TPage::ConnectClicked(QAbstractButton* button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { RunOperation(handler); });
}

void TPage::ConnectGuardedClicked(QAbstractButton* button, std::function<void()> handler)
{
    connect(
        button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { RunWhenIdle(this, handler); });
}

void TPage::ConnectLoopClicked(QAbstractButton* start, QAbstractButton* stop, std::function<void()> loop)
{
    ConnectStopButton(stop);
    // The stop button is wired once here, not at each start.
    connect(start, &QAbstractButton::clicked, this,
        [this, start, stop, loop = std::move(loop)] { RunLoop(start, stop, loop); });
}

void TPage::RunLoop(QAbstractButton* start, QAbstractButton* stop, const std::function<void()>& loop)
{
    RunWhenIdle(this, [this, start, stop, &loop] {
        struct TLoopEnd {
            // QPointer, so the end still works when a button was deleted during the loop.
            QPointer<QAbstractButton> start;
            QPointer<QAbstractButton> stop;
            ~TLoopEnd()
            {
                // No EnableButtons here: the other buttons were never switched off, and ctLoopEnd
                // is sent because no ctStart was.
                Running = nullptr;
                if (stop)
                    stop->setEnabled(false);
                if (start)
                    start->setEnabled(true);
                PageNotifier().DoChange(TChangeType::ctLoopEnd);
            }
        };
        FStopFlag = false;
        Running = this;
        start->setEnabled(false);
        stop->setEnabled(true);
        TLoopEnd end{start, stop};
        loop();
    });
}

TPages::~TPages()
{
    // Each deleted page removes itself through SetOwner(nullptr), so the list shrinks on each
    // pass.
    while (!FList.isEmpty())
        delete FList.first();
}

void TPages::InsertLater(const QMetaObject* pageClass, std::function<TPage*()> make)
{
    FLater.append(TLaterPage{pageClass, std::move(make)});
}

TPage* TPages::MakeLater(const QMetaObject* pageClass)
{
    for (qsizetype i = 0; i < FLater.size(); ++i) {
        // A pending page of a derived class answers a request for its base, as PageByClass's
        // dynamic_cast does for made pages.
        if (FLater.at(i).Class->inherits(pageClass)) {
            // Taken out before make runs, so the same entry cannot be made twice; a later request
            // finds the page in FList.
            const std::function<TPage*()> make = FLater.takeAt(i).Make;
            return make();
        }
    }
    return nullptr;
}

bool TPages::StopRunning()
{
    // Every page is asked, not only the running one, so all workers get the terminate request.
    for (TPage* page : FList)
        page->StopRunning();
    // The operation on the window thread holds the driver's lock that a worker may be waiting
    // for: the workers are waited for once it has ended.
    if (TPage::RunningPage())
        return true;
    for (TPage* page : FList)
        page->WaitWorkers();
    return false;
}

void TPages::InsertItem(TPage* page)
{
    FList.append(page);
    page->FOwner = this;
}

void TPages::RemoveItem(TPage* page)
{
    page->FOwner = nullptr;
    // removeOne drops only the first occurrence.
    FList.removeOne(page);
}

int TPages::GetItemIndex(const TPage* page) const { return static_cast<int>(FList.indexOf(const_cast<TPage*>(page))); }

TPageWorker::TPageWorker(TPage* page, QAbstractButton* stop, QList<QWidget*> startControls) : FPage(page), FStop(stop)
{
    for (QWidget* control : startControls)
        FStartControls.append(control);
    // Registering lets the page's StopRunning and WaitWorkers reach this run.
    page->FWorkers.append(this);
    if (stop) {
        stop->setEnabled(false);
        QObject::connect(stop, &QAbstractButton::clicked, page, [this] { Stop(); });
    }
}

TPageWorker::~TPageWorker()
{
    // Unregistered first, so the page's stop and wait no longer reach a worker being destroyed.
    FPage->FWorkers.removeOne(this);
    // A page destroyed during a run still ends it as its stop button does, done included.
    Stop();
    Wait();
    FThread.reset();
}

void TPageWorker::Start(std::function<void()> work, std::function<void()> done)
{
    // The previous run's thread object is destroyed before the new one is made.
    FThread.reset();
    FThread = std::make_unique<TNotifyThread>([work = std::move(work)](TNotifyThread*) { work(); });
    // done runs after SetRunning(false), so it sees Running() false and the start controls back
    // on.
    FThread->SetOnTerminate([this, done = std::move(done)](TNotifyThread*) {
        SetRunning(false);
        if (done)
            RunGuarded(FPage, done);
    });
    // The start controls go off before the thread starts.
    SetRunning(true);
    FThread->Start();
}

void TPageWorker::SetRunning(bool running)
{
    FRunning = running;
    if (FStop)
        FStop->setEnabled(running);
    for (QWidget* control : FStartControls) {
        if (control)
            control->setEnabled(!running);
    }
}

void TPageWorker::Stop()
{
    if (FThread)
        FThread->Terminate();
}

// Reads the flag of the calling thread, so it reflects this run only when the work calls it.
bool TPageWorker::Stopped() const { return QThread::currentThread()->isInterruptionRequested(); }

bool TPageWorker::Running() const { return FRunning; }

void TPageWorker::Wait()
{
    if (!FThread)
        return;
    FThread->WaitFor();
    // The end of the run (done) is posted to the window thread: it is over once Wait returns.
    QCoreApplication::sendPostedEvents(FThread.get(), QEvent::MetaCall);
}

void TPageWorker::Synchronize(const std::function<void()>& method)
{
    // Outside a TNotifyThread, as on the window thread, method runs directly.
    if (auto* thread = dynamic_cast<TNotifyThread*>(QThread::currentThread()))
        thread->Synchronize(method);
    else
        method();
}

void TPageNotifier::DoChange(TChangeType changeType)
{
    if (OnChange)
        OnChange(this, changeType);
}

TPageNotifier& PageNotifier()
{
    // A function-local static: made once on first call, thread-safe under C++11.
    static TPageNotifier notifier;
    return notifier;
}

} // namespace bench
