#pragma once
// A page group: a tab control with one page per tab. A tab's page is made when the tab is first
// shown (or the page is first asked for): the program's start makes only the tab captions.
#include "bench/frame/untPageControl.h"
#include "bench/frame/untPages.h"

#include <QVector>

namespace bench {

// One tab of a group: its caption (the tab's and the page's title, as the catalog translates it)
// and how to make its page.
struct TPageDef {
    const char* Caption;
    const QMetaObject* Class;
    TPage* (*Make)(QWidget* owner);
};

template <class TPageClass> TPageDef PageDef(const char* caption)
{
    return {
        caption, &TPageClass::staticMetaObject, [](QWidget* owner) -> TPage* { return CreatePage<TPageClass>(owner); }};
}

class TfmTabbedPage : public TPage {
    Q_OBJECT
public:
    explicit TfmTabbedPage(QWidget* owner = nullptr);

    TPageControl* PageControl() const { return FPageControl; }
    // Puts page on a new tab sheet captioned with the page's caption.
    void AddPage(TPage* page);
    // A new tab sheet whose page def makes when it is first needed. The group must be in its
    // pages list (SetOwner) first: the page joins that list when it is made.
    void AddPage(const TPageDef& def);
    // The page on the active tab, made when it is not yet, or nullptr.
    TPage* ActivePage();
    // The page of a tab, made when it is not yet; nullptr when there is no such tab.
    TPage* Page(int index);
    // The page of a tab when it has been made.
    TPage* MadePage(int index) const;

    // After a page was made and joined the pages list, before it is first shown: the frame sets
    // it up (Initialize, then its saved inputs).
    std::function<void(TPage* page)> OnPageMade;

    void UpdatePage() override;
    void UpdateObject() override;
    // Forwards to the page on the active tab.
    void FormShow() override;

private:
    void PutOnSheet(int index, TPage* page);
    // Only the user's choice of a tab stores the page left and refreshes the page shown; a tab
    // selected by code (the saved tab at start) runs only the shown page's show logic.
    void PageControlChange(int previous, int index, bool byUser);

    TPageControl* FPageControl;
    // Per tab: how to make its page; Make is null once the page is made or when it was given made.
    QVector<TPageDef> FDefs;
};

} // namespace bench
