#include "wizard/ParamPage.h"

#include <QVariant>

namespace wizard {

TParamPage::TParamPage(QWidget* parent) : QWidget(parent) {}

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
    while (!FList.isEmpty())
        delete FList.first();
}

int TParamPages::IndexOf(const TParamPage* page) const { return int(FList.indexOf(page)); }

TParamPage* TParamPages::PageByClass(TParamPageClass pageClass) const
{
    const int index = PageIndexByClass(pageClass);
    return index >= 0 ? FList.at(index) : nullptr;
}

int TParamPages::PageIndexByClass(TParamPageClass pageClass) const
{
    if (!pageClass)
        return -1;
    for (int i = 0; i < FList.size(); ++i) {
        if (FList.at(i)->metaObject()->inherits(pageClass))
            return i;
    }
    return -1;
}

int TParamPages::PageIndexByTag(int tag) const
{
    for (int i = 0; i < FList.size(); ++i) {
        if (FList.at(i)->property("Tag").toInt() == tag)
            return i;
    }
    return -1;
}

void TParamPages::CloseEvent()
{
    for (TParamPage* page : FList)
        page->CloseEvent();
}

void TParamPages::UpdatePage()
{
    for (TParamPage* page : FList)
        page->UpdatePage();
}

void TParamPages::UpdateObject()
{
    for (TParamPage* page : FList)
        page->UpdateObject();
}

void TParamPages::InsertItem(TParamPage* page) { FList.append(page); }

void TParamPages::RemoveItem(TParamPage* page) { FList.removeOne(page); }

} // namespace wizard
