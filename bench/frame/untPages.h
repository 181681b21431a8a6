#pragma once
// Test pages: the base page with its life cycle and operation cycle, the list of all pages and the
// notifier that tells the main window when an operation starts and stops.
#include "common/forms/BaseForm.h"
#include "common/forms/Guarded.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <concepts>
#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;
class TNotifyThread;

namespace bench {

class TPages;
class TPageWorker;

// ctStart and ctStop bracket an operation cycle; ctLoopEnd tells that a loop outside it ended.
enum class TChangeType { ctStart, ctStop, ctLoopEnd };

class TPage : public TBaseForm {
    Q_OBJECT
public:
    explicit TPage(QWidget* owner = nullptr);
    ~TPage() override;

    // Called once when the page has been made and joined the pages list, before its saved inputs
    // are restored.
    virtual void Initialize() {}
    // Called when the page is shown and after the driver's own property dialog closed.
    virtual void UpdatePage() {}
    // Called when the page is left.
    virtual void UpdateObject() {}
    virtual int LoadDefaults() { return 0; }
    // The page's show logic. The frame calls it when the page becomes visible: its tab or its
    // group is selected, or the window is first shown. A window restored from minimized does not
    // call it, so what the user typed stays.
    virtual void FormShow() {}

    // Tells the main window first, then switches every button of the page; enabling re-enables
    // all of them, also those disabled before the operation, and gives the focus back to the
    // button that had it.
    void EnableButtons(bool value) override;
    // Stops the running handler silently when the driver answered non-zero.
    void Check(int resultCode);

    void SetOwner(TPages* owner);
    TPages* Owner() const { return FOwner; }
    int Index() const;

    // Stops the page's running operation as its stop buttons do: the loop on the window thread
    // ends at its next stop check, the page's worker runs end at their next terminate check.
    // Tells whether an operation of the page still runs on the window thread.
    bool StopRunning();
    // Waits for the page's worker runs to end.
    void WaitWorkers();
    // The page whose operation runs on the window thread now, or nullptr.
    static TPage* RunningPage();
    // The one guard of every action that may reach the driver or the device outside a page's
    // operation cycle (a guarded button, the main window's property dialogs): while an operation
    // runs it does nothing but tell the user which page's operation holds it, and says so by false;
    // otherwise it runs the action as RunGuarded does.
    static bool RunWhenIdle(QWidget* owner, const std::function<void()>& action);

protected:
    // The one way a page runs an operation: buttons off, the handler, buttons back on; a silent
    // abort ends it quietly, any other exception is shown once the buttons are back. The driver's
    // operation lock is held throughout, so the main window's result panel shows this operation's
    // result; a handler must therefore never wait for a worker thread that calls the driver.
    // While one page's operation runs (its loop lets the window process events), no other
    // operation starts: a click on another page's button does nothing.
    void RunOperation(const std::function<void()>& handler);
    // Connects a button's click to a handler run through RunOperation: a member function of the
    // page or any callable.
    template <class TPageClass> void ConnectButton(QAbstractButton* button, void (TPageClass::*handler)());
    template <std::invocable THandler> void ConnectButton(QAbstractButton* button, THandler handler);
    // Connects a button's click to an action outside the operation cycle (a dialog, a file, a
    // worker's start): its exceptions are shown and never cross Qt's event loop, and while an
    // operation runs the click does nothing (RunWhenIdle).
    template <class TPageClass> void ConnectGuarded(QAbstractButton* button, void (TPageClass::*handler)());
    template <std::invocable THandler> void ConnectGuarded(QAbstractButton* button, THandler handler);
    // One row of a page's button table.
    template <class TPageClass> struct TButtonDef {
        const char* Name;
        const char* Caption;
        void (TPageClass::*Handler)();
    };
    // Makes the table's buttons on parent, named and wired through ConnectButton, in table order.
    template <class TPageClass, std::size_t N>
    QList<QPushButton*> NewButtons(QWidget* parent, const TButtonDef<TPageClass> (&table)[N]);

    // Stop pattern for long loops ("Прервать"):
    //   ConnectButton(btnStart, &TfmX::btnStartClick);
    //   ConnectStopButton(btnStop);
    //   void TfmX::btnStartClick() { for (...) { if (Stopped()) return; ... } }
    // The stop button is disabled while the page is idle and is the one button of the page that
    // stays enabled while an operation runs. Its click only sets the page's stop flag: it starts no
    // operation of its own, so there is no second start notice and no button comes back mid-loop.
    void ConnectStopButton(QAbstractButton* button);
    // Lets the window process pending events (the stop button's click among them) and tells
    // whether stop was clicked since the running operation started. Window thread only.
    bool Stopped();

    // A loop on the window thread outside the operation cycle: it takes the driver's lock around
    // each step itself and leaves the page's buttons as they are, but for start, off while it
    // runs, and stop, one of the page's stop buttons. For the frame it is the page's running
    // operation: no other operation starts meanwhile, and stop, StopRunning and so the main
    // window's close end it at its next Stopped(). Its exceptions are shown once start is back.
    template <class TPageClass>
    void ConnectLoop(QAbstractButton* start, QAbstractButton* stop, void (TPageClass::*loop)());

private:
    void ConnectClicked(QAbstractButton* button, std::function<void()> handler);
    void ConnectGuardedClicked(QAbstractButton* button, std::function<void()> handler);
    void ConnectLoopClicked(QAbstractButton* start, QAbstractButton* stop, std::function<void()> loop);
    void RunLoop(QAbstractButton* start, QAbstractButton* stop, const std::function<void()>& loop);
    void SetStopButtonsEnabled(bool value);

    TPages* FOwner = nullptr;
    QList<QPointer<QAbstractButton>> FStopButtons;
    QList<TPageWorker*> FWorkers;
    bool FStopFlag = false;

    friend class TPages;
    friend class TPageWorker;
};

template <class TPageClass> void TPage::ConnectButton(QAbstractButton* button, void (TPageClass::*handler)())
{
    ConnectButton(button, [self = static_cast<TPageClass*>(this), handler] { (self->*handler)(); });
}

template <std::invocable THandler> void TPage::ConnectButton(QAbstractButton* button, THandler handler)
{
    ConnectClicked(button, std::function<void()>(std::move(handler)));
}

template <class TPageClass> void TPage::ConnectGuarded(QAbstractButton* button, void (TPageClass::*handler)())
{
    ConnectGuarded(button, [self = static_cast<TPageClass*>(this), handler] { (self->*handler)(); });
}

template <std::invocable THandler> void TPage::ConnectGuarded(QAbstractButton* button, THandler handler)
{
    ConnectGuardedClicked(button, std::function<void()>(std::move(handler)));
}

template <class TPageClass>
void TPage::ConnectLoop(QAbstractButton* start, QAbstractButton* stop, void (TPageClass::*loop)())
{
    ConnectLoopClicked(start, stop, [self = static_cast<TPageClass*>(this), loop] { (self->*loop)(); });
}

template <class TPageClass, std::size_t N>
QList<QPushButton*> TPage::NewButtons(QWidget* parent, const TButtonDef<TPageClass> (&table)[N])
{
    QList<QPushButton*> buttons;
    for (const TButtonDef<TPageClass>& row : table) {
        auto* button = new QPushButton(QString::fromUtf8(row.Caption), parent);
        button->setObjectName(QString::fromLatin1(row.Name));
        ConnectButton(button, row.Handler);
        buttons.append(button);
    }
    return buttons;
}

// Builds a page and translates its texts; every page is created this way.
template <class TPageClass> TPageClass* CreatePage(QWidget* owner = nullptr)
{
    auto* page = new TPageClass(owner);
    page->TranslateForm();
    return page;
}

// The pages in creation order. It does not free a page that is removed; it frees the remaining
// pages when it is destroyed.
class TPages {
public:
    TPages() = default;
    TPages(const TPages&) = delete;
    TPages& operator=(const TPages&) = delete;
    ~TPages();

    int Count() const { return static_cast<int>(FList.size()); }
    TPage* Items(int index) const { return FList.at(index); }
    void InsertItem(TPage* page);
    void RemoveItem(TPage* page);
    int GetItemIndex(const TPage* page) const;
    bool ValidIndex(int index) const { return index >= 0 && index < Count(); }

    // The first page, in list order, of class TPageClass or of a class derived from it; a page
    // not made yet is made for the asking.
    template <class TPageClass> TPageClass* PageByClass()
    {
        for (TPage* page : FList) {
            if (auto* found = dynamic_cast<TPageClass*>(page))
                return found;
        }
        return dynamic_cast<TPageClass*>(MakeLater(&TPageClass::staticMetaObject));
    }

    // A page made on first use: make builds it (and inserts it) when it is first asked for.
    void InsertLater(const QMetaObject* pageClass, std::function<TPage*()> make);
    // Stops every page's running operation (TPage::StopRunning) and, unless one still runs on the
    // window thread (then true), waits for their workers.
    bool StopRunning();

private:
    TPage* MakeLater(const QMetaObject* pageClass);

    struct TLaterPage {
        const QMetaObject* Class;
        std::function<TPage*()> Make;
    };
    QList<TPage*> FList;
    QList<TLaterPage> FLater;
};

// A page's run on a worker thread, the pattern written once. Start waits for the previous run,
// runs work on a new TNotifyThread and then done on the window thread; while it runs the stop
// button is on and the start controls are off. The stop button, the page's StopRunning and the
// worker's end set the thread's terminate flag, which the work polls through Stopped. Declare it
// as the page's last member: its end stops the run and waits for it before the members the work
// uses are gone. The work takes the driver's operation lock around each step, never the window
// thread's operation cycle.
class TPageWorker {
public:
    TPageWorker(TPage* page, QAbstractButton* stop, QList<QWidget*> startControls);
    ~TPageWorker();
    TPageWorker(const TPageWorker&) = delete;
    TPageWorker& operator=(const TPageWorker&) = delete;

    void Start(std::function<void()> work, std::function<void()> done = {});
    void Stop();
    // Worker thread: whether the run was asked to stop.
    bool Stopped() const;
    bool Running() const;
    // Waits for the run to end; calls the work makes through Synchronize are served meanwhile.
    void Wait();
    // Runs method on the window thread and waits for it (see TNotifyThread::Synchronize).
    void Synchronize(const std::function<void()>& method);

private:
    void SetRunning(bool running);

    TPage* FPage;
    QPointer<QAbstractButton> FStop;
    QList<QPointer<QWidget>> FStartControls;
    std::unique_ptr<TNotifyThread> FThread;
    bool FRunning = false;
};

class TPageNotifier {
public:
    using TPageNotifyEvent = std::function<void(TPageNotifier* sender, TChangeType changeType)>;

    TPageNotifyEvent OnChange;
    void DoChange(TChangeType changeType);
};

// The process-wide notifier, created on first use.
TPageNotifier& PageNotifier();

} // namespace bench
