#pragma once
// A page group: a tab control with one page per tab.
#include "bench/untPages.h"

class QTabWidget;

namespace bench {

class TfmTabbedPage : public TPage {
  Q_OBJECT
public:
  explicit TfmTabbedPage(QWidget* owner = nullptr);

  QTabWidget* PageControl() const { return FPageControl; }
  // Puts page on a new tab sheet captioned with the page's caption.
  void AddPage(TPage* page);
  // The page on the active tab, or nullptr.
  TPage* ActivePage() const;
  // Selects a tab without telling the pages, as restoring the saved tab does.
  void SetActiveTabQuietly(int index);

  void UpdatePage() override;
  void UpdateObject() override;
  // Forwards to the page on the active tab.
  void FormShow() override;

private:
  TPage* PageAt(int index) const;
  void PageControlChange(int index);

  QTabWidget* FPageControl;
  int FShownIndex = -1;
};

} // namespace bench
