#include "bench/fmuTabbedPage.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bench {

TfmTabbedPage::TfmTabbedPage(QWidget* owner)
  : TPage(owner)
  , FPageControl(new QTabWidget(this))
{
  setObjectName(QStringLiteral("fmTabbedPage"));
  setWindowTitle(QStringLiteral("TabbedPage"));
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  FPageControl->setUsesScrollButtons(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPageControl);
  connect(FPageControl, &QTabWidget::currentChanged, this, &TfmTabbedPage::PageControlChange);
}

void TfmTabbedPage::AddPage(TPage* page)
{
  // Tab sheets have no name: they stand for an empty segment in the names of saved values.
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  {
    QSignalBlocker quiet(FPageControl);
    FPageControl->addTab(sheet, page->windowTitle());
  }
  // The sheet is in the tab control before the page is in the sheet, and the page is shown only
  // where it would not be shown with the window: a page is then polished and laid out when its
  // tab is first shown, not all of them at the program's start.
  layout->addWidget(page);
  if (page->isHidden())
    page->show();
  FShownIndex = FPageControl->currentIndex();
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

void TfmTabbedPage::SetActiveTabQuietly(int index)
{
  QSignalBlocker quiet(FPageControl);
  FPageControl->setCurrentIndex(index);
  FShownIndex = FPageControl->currentIndex();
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

void TfmTabbedPage::PageControlChange(int index)
{
  // Qt reports a tab change only after it happened, so the page being left is the one shown
  // before; it stores its inputs before the new one refreshes.
  TPage* left = PageAt(FShownIndex);
  FShownIndex = index;
  RunGuarded(this, [this, left, index] {
    if (left)
      left->UpdateObject();
    TPage* shown = PageAt(index);
    if (!shown)
      return;
    if (isVisible())
      shown->FormShow();
    shown->UpdatePage();
  });
}

} // namespace bench
