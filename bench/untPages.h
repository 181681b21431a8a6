#pragma once
// Test pages: the base page with its life cycle and operation cycle, the list of all pages and the
// notifier that tells the main window when an operation starts and stops.
#include "common/forms/BaseForm.h"
#include "common/forms/Guarded.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>

class QAbstractButton;

namespace bench {

class TPages;

enum class TChangeType { ctStart, ctStop };

class TPage : public TBaseForm {
  Q_OBJECT
public:
  explicit TPage(QWidget* owner = nullptr);
  ~TPage() override;

  // Called once for every page after all pages exist, before the saved settings are loaded.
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

protected:
  // The one way a page runs an operation: buttons off, the handler, buttons back on; a silent
  // abort ends it quietly, any other exception is shown once the buttons are back. The driver's
  // operation lock is held throughout, so the main window's result panel shows this operation's
  // result; a handler must therefore never wait for a worker thread that calls the driver.
  void RunOperation(const std::function<void()>& handler);
  // Connects a button's click to a handler run through RunOperation.
  template <class TPageClass>
  void ConnectButton(QAbstractButton* button, void (TPageClass::*handler)());
  // One row of a page's button table.
  template <class TPageClass>
  struct TButtonDef {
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

private:
  void ConnectClicked(QAbstractButton* button, std::function<void()> handler);
  void SetStopButtonsEnabled(bool value);

  TPages* FOwner = nullptr;
  QList<QPointer<QAbstractButton>> FStopButtons;
  bool FStopFlag = false;

  friend class TPages;
};

template <class TPageClass>
void TPage::ConnectButton(QAbstractButton* button, void (TPageClass::*handler)())
{
  auto* self = static_cast<TPageClass*>(this);
  ConnectClicked(button, [self, handler] { (self->*handler)(); });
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
template <class TPageClass>
TPageClass* CreatePage(QWidget* owner = nullptr)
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

  // The first page, in list order, of class TPageClass or of a class derived from it.
  template <class TPageClass>
  TPageClass* PageByClass() const
  {
    for (TPage* page : FList) {
      if (auto* found = dynamic_cast<TPageClass*>(page))
        return found;
    }
    return nullptr;
  }

private:
  QList<TPage*> FList;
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
