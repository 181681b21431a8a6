#include "bench/frame/fmuTabbedPage.h"

#include "common/LangUtils.h"

#include <QVBoxLayout>
#include <utility>

namespace bench {

TfmTabbedPage::TfmTabbedPage(QWidget* owner) : TPage(owner), FPageControl(new TPageControl(this))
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
    const int index = FPageControl->addTab(page->windowTitle());
    FDefs.append(TPageDef{nullptr, page->metaObject(), nullptr});
    PutOnSheet(index, page);
}

void TfmTabbedPage::AddPage(const TPageDef& def)
{
    const int index = FPageControl->addTab(GetRes(def.Caption));
    FDefs.append(def);
    if (Owner())
        Owner()->InsertLater(def.Class, [this, index] { return Page(index); });
}

void TfmTabbedPage::PutOnSheet(int index, TPage* page)
{
    // The sheet is in the tab control before the page is in the sheet, and the page is shown only
    // where it would not be shown with the window: a page is then polished and laid out when its
    // tab is first shown.
    FPageControl->Sheet(index)->layout()->addWidget(page);
    if (page->isHidden())
        page->show();
}

TPage* TfmTabbedPage::MadePage(int index) const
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

TPage* TfmTabbedPage::Page(int index)
{
    if (TPage* page = MadePage(index))
        return page;
    if (index < 0 || index >= FDefs.size() || !FDefs.at(index).Make)
        return nullptr;
    auto make = std::exchange(FDefs[index].Make, nullptr);
    TPage* page = make(window());
    // The row's caption is the page's: a page sets no title of its own.
    page->setWindowTitle(FPageControl->tabText(index));
    if (Owner())
        Owner()->InsertItem(page);
    PutOnSheet(index, page);
    if (OnPageMade)
        OnPageMade(page);
    return page;
}

TPage* TfmTabbedPage::ActivePage() { return Page(FPageControl->currentIndex()); }

void TfmTabbedPage::UpdatePage()
{
    if (TPage* page = ActivePage())
        page->UpdatePage();
}

void TfmTabbedPage::UpdateObject()
{
    if (TPage* page = MadePage(FPageControl->currentIndex()))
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
    // before the new one refreshes. A tab selected by code on a hidden group makes no page.
    RunGuarded(this, [this, previous, index, byUser] {
        TPage* left = MadePage(previous);
        TPage* shown = byUser || isVisible() ? Page(index) : MadePage(index);
        if (byUser && left)
            left->UpdateObject();
        if (shown && isVisible())
            shown->FormShow();
        if (byUser && shown)
            shown->UpdatePage();
    });
}

} // namespace bench
