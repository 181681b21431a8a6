#pragma once
// A page group: a tab control with one page per tab.
#include "bench/untPageControl.h"
#include "bench/untPages.h"

namespace bench {

class TfmTabbedPage : public TPage {
  Q_OBJECT
public:
  explicit TfmTabbedPage(QWidget* owner = nullptr);

  TPageControl* PageControl() const { return FPageControl; }
  // Puts page on a new tab sheet captioned with the page's caption.
  void AddPage(TPage* page);
  // The page on the active tab, or nullptr.
  TPage* ActivePage() const;

  void UpdatePage() override;
  void UpdateObject() override;
  // Forwards to the page on the active tab.
  void FormShow() override;

private:
  TPage* PageAt(int index) const;
  // Only the user's choice of a tab stores the page left and refreshes the page shown; a tab
  // selected by code (the saved tab at start) runs only the shown page's show logic.
  void PageControlChange(int previous, int index, bool byUser);

  TPageControl* FPageControl;
};

} // namespace bench
