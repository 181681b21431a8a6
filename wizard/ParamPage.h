#pragma once
// The wizard's pages and the ordered list that holds them.
#include "wizard/untController.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace wizard {

class TParamPages;

// Base of every wizard page. A page validates and stores its input in Next, which ends with
// GoOn(this), or TakeRoad(this, road) on a page that offers a choice (wizard/Road.h): the road
// table, not the page, knows which page follows. It refuses by raising.
//
// Show logic goes into FormShow, never into showEvent: the frame calls FormShow once each time
// it switches to the page, inside its error guard, and not when the window system re-shows the
// page (a restore from minimized). FormShow may disable buttons and may raise; then the frame
// stays on the page it came from.
//
// A page that runs a worker using the driver overrides StopTask: the frame calls it before
// "< Назад" or the home button leaves the page, and it returns only once the worker has ended,
// so the page shown next finds the driver free. It does nothing when no task runs.
class TParamPage : public QWidget {
    Q_OBJECT

public:
    explicit TParamPage(QWidget* parent = nullptr);
    ~TParamPage() override;

    virtual void CloseEvent() {}
    virtual void Next() {}
    virtual void Prev() {}
    virtual void UpdatePage() {}
    virtual void SetDefaults() {}
    virtual void UpdateObject() {}
    virtual void Home() {}
    virtual void FormShow() {}
    virtual void StopTask() {}
    // True for a page shown after a step that must not run twice (a registration, closing the
    // archive). The frame never leads back from it: "< Назад" stays off and a failure of its show
    // logic leaves it shown, so no road reaches the step again. Such a page shows a failure of
    // its own and offers to read the result again.
    virtual bool FollowsIrreversibleStep() const { return false; }

    // Leaves the old list, if any, and joins the end of owner's, if given.
    void SetOwner(TParamPages* owner);
    TParamPages* Owner() const { return FOwner; }
    // Position in the owner's list; -1 without an owner.
    int Index() const;

    // The page that was shown when this one was reached by "Далее >".
    TParamPage* PrevPage = nullptr;

private:
    friend class TParamPages;
    TParamPages* FOwner = nullptr;
};

// The pages in a fixed order. A page may be listed by its class and made when first asked for, so
// that a window shows its first page without building every other.
class TParamPages {
public:
    using TMake = std::function<TParamPage*()>;

    TParamPages() = default;
    TParamPages(const TParamPages&) = delete;
    TParamPages& operator=(const TParamPages&) = delete;
    // Frees every page still in the list.
    ~TParamPages();

    // Appends a place for a page of pageClass, made by make when first asked for.
    void AddPageClass(TParamPageClass pageClass, TMake make);
    template <typename TPage> void AddPageClass()
    {
        AddPageClass(&TPage::staticMetaObject, [] { return new TPage; });
    }
    // Called with each page made from its class, once it is in the list.
    std::function<void(TParamPage*)> OnMade;

    int Count() const { return int(FList.size()); }
    // The page at index, made now when it was listed by its class only.
    TParamPage* Items(int index) const;
    int IndexOf(const TParamPage* page) const;
    // The first page of pageClass or of a class derived from it, made now when needed; none when
    // no page matches.
    TParamPage* PageByClass(TParamPageClass pageClass) const;
    int PageIndexByClass(TParamPageClass pageClass) const;
    // Index of the first page whose "Tag" property equals tag, else -1.
    int PageIndexByTag(int tag) const;

    void CloseEvent();
    void UpdatePage();
    void UpdateObject();

private:
    friend class TParamPage;
    void InsertItem(TParamPage* page);
    void RemoveItem(TParamPage* page);

    struct TPlace {
        TParamPageClass Class;
        TMake Make;
        TParamPage* Page;
    };
    // Asking a const list for a page listed by its class still makes the page.
    mutable QList<TPlace> FList;
};

} // namespace wizard
