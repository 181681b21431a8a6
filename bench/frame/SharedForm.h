#pragma once
// A form that pages share (the dialog of extra payment amounts, of reason codes): one for the
// program, made when a page first uses it, so that the program's start does not build it. Its
// saved inputs are restored when it is made and saved when it is released. Tests may put a form
// of their own in its place.
#include <memory>

namespace bench {

template <class TForm> class TSharedForm {
public:
    // From now on the form is made at its first use.
    void MakeOnFirstUse() { FMakes = true; }
    // Destroys the form made here (it saves its inputs) and makes no other.
    void Release()
    {
        FMakes = false;
        FGiven = nullptr;
        FMade.reset();
    }
    // A form the caller owns in place of the shared one; nullptr takes it back.
    TSharedForm& operator=(TForm* form)
    {
        FGiven = form;
        return *this;
    }
    // Whether there is a form to use, made or to be made.
    explicit operator bool() const { return FGiven || FMade || FMakes; }
    TForm* operator->() { return Get(); }
    TForm* Get()
    {
        if (FGiven)
            return FGiven;
        if (!FMade && FMakes)
            FMade = std::make_unique<TForm>();
        return FMade.get();
    }

private:
    TForm* FGiven = nullptr;
    std::unique_ptr<TForm> FMade;
    bool FMakes = false;
};

} // namespace bench
