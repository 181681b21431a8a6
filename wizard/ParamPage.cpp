/*
 * Keeps wizard pages in an ordered list of places, each holding a page's class, an optional
 * factory and, once it exists, the page itself. A page joins or leaves a list through SetOwner,
 * which calls the list's private InsertItem and RemoveItem. Items makes a page from its factory on
 * first request and sets the page's owner directly. The list's broadcast methods reach only pages
 * that have been made.
 */
#include "wizard/ParamPage.h"

#include <QVariant>

namespace wizard {

TParamPage::TParamPage(QWidget* parent) : QWidget(parent) {}

// Leaving the owner removes the page's place, so the list keeps no pointer to a deleted page.
TParamPage::~TParamPage() { SetOwner(nullptr); }

void TParamPage::SetOwner(TParamPages* owner)
{
    if (FOwner)
        FOwner->RemoveItem(this);
    FOwner = owner;
    if (FOwner)
        FOwner->InsertItem(this);
}

int TParamPage::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

TParamPages::~TParamPages()
{
    // Each page leaves the list as it goes.
    for (int i = int(FList.size()) - 1; i >= 0; --i) {
        // Deleting a page runs its destructor, which removes its place and shrinks FList. That is
        // why the loop runs from the end and checks the index again.
        if (i < FList.size() && FList.at(i).Page)
            delete FList.at(i).Page;
    }
}

void TParamPages::AddPageClass(TParamPageClass pageClass, TMake make)
{
    FList.append({pageClass, std::move(make), nullptr});
}

TParamPage* TParamPages::Items(int index) const
{
    TPlace& place = FList[index];
    if (!place.Page) {
        TParamPage* page = place.Make();
        place.Page = page;
        // Set directly rather than through SetOwner, which would append a second place for the
        // same page.
        page->FOwner = const_cast<TParamPages*>(this);
        if (OnMade)
            OnMade(page);
    }
    return place.Page;
}

int TParamPages::IndexOf(const TParamPage* page) const
{
    for (int i = 0; i < FList.size(); ++i) {
        if (FList.at(i).Page == page)
            return i;
    }
    return -1;
}

TParamPage* TParamPages::PageByClass(TParamPageClass pageClass) const
{
    const int index = PageIndexByClass(pageClass);
    return index >= 0 ? Items(index) : nullptr;
}

int TParamPages::PageIndexByClass(TParamPageClass pageClass) const
{
    if (!pageClass)
        return -1;
    for (int i = 0; i < FList.size(); ++i) {
        if (FList.at(i).Class->inherits(pageClass))
            return i;
    }
    return -1;
}

int TParamPages::PageIndexByTag(int tag) const
{
    for (int i = 0; i < FList.size(); ++i) {
        // Calls Items, so a search by tag makes every page up to the match.
        if (Items(i)->property("Tag").toInt() == tag)
            return i;
    }
    return -1;
}

// A page not made yet has nothing to do.
void TParamPages::CloseEvent()
{
    for (const TPlace& place : FList)
        if (place.Page)
            place.Page->CloseEvent();
}

void TParamPages::UpdatePage()
{
    for (const TPlace& place : FList)
        if (place.Page)
            place.Page->UpdatePage();
}

void TParamPages::UpdateObject()
{
    for (const TPlace& place : FList)
        if (place.Page)
            place.Page->UpdateObject();
}

// A page joined through SetOwner has no factory; its place records the page's own class.
void TParamPages::InsertItem(TParamPage* page) { FList.append({page->metaObject(), nullptr, page}); }

void TParamPages::RemoveItem(TParamPage* page)
{
    const int index = IndexOf(page);
    if (index >= 0)
        FList.removeAt(index);
}

} // namespace wizard
