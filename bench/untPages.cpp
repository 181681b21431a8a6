/*
 * Runs page operations and keeps the page list. A click wired through ConnectClicked goes to
 * RunOperation, which takes the driver lock and disables the buttons through EnableButtons, which
 * also notifies the main window. It then runs the handler and restores the buttons however the
 * handler ends. TPage and TPages keep FOwner and FList in step through InsertItem and RemoveItem.
 */
#include "bench/untPages.h"

#include "driver/untDriver.h"

#include <QCoreApplication>
#include <QPushButton>

namespace bench {

using driver::Driver;
using driver::DriverExists;

TPage::TPage(QWidget* owner)
  : TBaseForm(owner)
{
}

TPage::~TPage()
{
  // Detaching shrinks the owner's list, and this is what lets ~TPages loop until the list is
  // empty.
  SetOwner(nullptr);
}

void TPage::EnableButtons(bool value)
{
  PageNotifier().DoChange(value ? TChangeType::ctStop : TChangeType::ctStart);
  // A page gets every button back, also those it had disabled itself before the operation; the
  // base form then restores its marks and the focus.
  if (value) {
    for (QPushButton* button : findChildren<QPushButton*>()) {
      // Buttons in a separate top-level window under the page are left alone.
      if (button->window() == window())
        button->setEnabled(true);
    }
  }
  TBaseForm::EnableButtons(value);
  // This comes last because the loop above also re-enables stop buttons that are push buttons;
  // this call turns them off again when the page is idle.
  SetStopButtonsEnabled(!value);
}

void TPage::SetStopButtonsEnabled(bool value)
{
  for (QAbstractButton* button : FStopButtons) {
    if (button)
      button->setEnabled(value);
  }
}

void TPage::ConnectStopButton(QAbstractButton* button)
{
  FStopButtons.append(button);
  button->setEnabled(false);
  connect(button, &QAbstractButton::clicked, this, [this] { FStopFlag = true; });
}

bool TPage::Stopped()
{
  QCoreApplication::processEvents();
  return FStopFlag;
}

void TPage::Check(int resultCode)
{
  driver::TDriver::Check(resultCode);
}

void TPage::SetOwner(TPages* owner)
{
  if (FOwner)
    FOwner->RemoveItem(this);
  if (owner)
    owner->InsertItem(this);
}

int TPage::Index() const
{
  return FOwner ? FOwner->GetItemIndex(this) : -1;
}

void TPage::RunOperation(const std::function<void()>& handler)
{
  RunGuarded(this, [this, &handler] {
    // The buttons come back while the exception unwinds, before its message is shown.
    struct TButtonsBack {
      TPage* page;
      ~TButtonsBack() { page->EnableButtons(true); }
    };
    // operation is declared before back, so the buttons come back while the driver lock is still
    // held.
    driver::TDriverOperation operation;
    FStopFlag = false;
    EnableButtons(false);
    TButtonsBack back{this};
    handler();
  });
}

void TPage::ConnectClicked(QAbstractButton* button, std::function<void()> handler)
{
  connect(button, &QAbstractButton::clicked, this,
          [this, handler = std::move(handler)] { RunOperation(handler); });
}

TPages::~TPages()
{
  while (!FList.isEmpty())
    delete FList.first();
}

void TPages::InsertItem(TPage* page)
{
  FList.append(page);
  page->FOwner = this;
}

void TPages::RemoveItem(TPage* page)
{
  page->FOwner = nullptr;
  FList.removeOne(page);
}

int TPages::GetItemIndex(const TPage* page) const
{
  return static_cast<int>(FList.indexOf(const_cast<TPage*>(page)));
}

void TPageNotifier::DoChange(TChangeType changeType)
{
  if (OnChange)
    OnChange(this, changeType);
}

TPageNotifier& PageNotifier()
{
  static TPageNotifier notifier;
  return notifier;
}

} // namespace bench
