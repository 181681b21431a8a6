#pragma once
// What the binding of one part of the driver members is made of: the part's interface pointer and
// the property members that reach the control through it. driver/members/PartClasses.inc builds
// each part's classes from these.
#include "driver/ZelvikTables.h"

#include <type_traits>

namespace driver {

// What a property member of a part reaches: the part of the control's interface, bound by the
// binding that owns the member.
template <class TInterface> class TPartControl {
public:
    using TPart = TInterface;
    TInterface& Control() const { return *FPart; }
    void BindPart(TInterface* part) { FPart = part; }

protected:
    TPartControl() = default;
    ~TPartControl() = default;
    TInterface* FPart = nullptr;
};

template <class TGetter> struct TGetterOf;
template <class TInterface, class TValue> struct TGetterOf<TValue (TInterface::*)()> {
    using TPart = TInterface;
    using Type = TValue;
};

// A read-only property member: every read asks the control; nothing is kept here.
// Copying is refused so that `auto saved = Driver().Password;` cannot keep a live proxy by mistake:
// write the value's type instead (`int saved = Driver().Password;`).
template <auto Getter> class TReadOnlyProperty {
public:
    using TPart = typename TGetterOf<decltype(Getter)>::TPart;
    using Type = typename TGetterOf<decltype(Getter)>::Type;

    explicit TReadOnlyProperty(const TPartControl<TPart>* owner) : FOwner(owner) {}
    TReadOnlyProperty(const TReadOnlyProperty&) = delete;
    TReadOnlyProperty& operator=(const TReadOnlyProperty&) = delete;

    operator Type() const { return (FOwner->Control().*Getter)(); }

protected:
    const TPartControl<TPart>* FOwner;
};

// A read/write property member: every write passes the value to the control.
template <auto Getter, auto Setter> class TProperty : public TReadOnlyProperty<Getter> {
public:
    using Type = typename TReadOnlyProperty<Getter>::Type;
    using TReadOnlyProperty<Getter>::TReadOnlyProperty;

    TProperty& operator=(types::In<Type> value)
    {
        (this->FOwner->Control().*Setter)(value);
        return *this;
    }
    // The same property of another instance: its value, not the proxy.
    TProperty& operator=(const TProperty& other) { return *this = Type(other); }
};

} // namespace driver
