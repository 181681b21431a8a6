#include "bench/fmuTabbedPage.h"

#include <QVBoxLayout>

namespace bench {

TfmTabbedPage::TfmTabbedPage(QWidget* owner)
  : TPage(owner)
  , FPageControl(new TPageControl(this))
{
  setObjectName(QStringLiteral("fmTabbedPage"));
  setWindowTitle(QStringLiteral("TabbedPage"));
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPageControl);
  connect(FPageControl, &TPageControl::Changed, this, &TfmTabbedPage::PageControlChange);
}

void TfmTabbedPage::AddPage(TPage* page)
{
  // Tab sheets have no name: they stand for an empty segment in the names of saved values.
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  FPageControl->addTab(sheet, page->windowTitle());
  // The sheet is in the tab control before the page is in the sheet, and the page is shown only
  // where it would not be shown with the window: a page is then polished and laid out when its
  // tab is first shown, not all of them at the program's start.
  layout->addWidget(page);
  if (page->isHidden())
    page->show();
}

TPage* TfmTabbedPage::PageAt(int index) const
{
  QWidget* sheet = FPageControl->widget(index);
  if (!sheet)
    return nullptr;
  for (QObject* child : sheet->children()) {
    if (auto* page = qobject_cast<TPage*>(child))
      return page;
  }
  return nullptr;
}

TPage* TfmTabbedPage::ActivePage() const
{
  return PageAt(FPageControl->currentIndex());
}

void TfmTabbedPage::UpdatePage()
{
  if (TPage* page = ActivePage())
    page->UpdatePage();
}

void TfmTabbedPage::UpdateObject()
{
  if (TPage* page = ActivePage())
    page->UpdateObject();
}

void TfmTabbedPage::FormShow()
{
  if (TPage* page = ActivePage())
    page->FormShow();
}

void TfmTabbedPage::PageControlChange(int previous, int index, bool byUser)
{
  // The switch has happened: the page being left is the one shown before; it stores its inputs
  // before the new one refreshes.
  RunGuarded(this, [this, previous, index, byUser] {
    TPage* left = PageAt(previous);
    TPage* shown = PageAt(index);
    if (byUser && left)
      left->UpdateObject();
    if (shown && isVisible())
      shown->FormShow();
    if (byUser && shown)
      shown->UpdatePage();
  });
}

} // namespace bench
