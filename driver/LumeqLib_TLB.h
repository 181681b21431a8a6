#pragma once
// The binding of the KKT driver control: its dispatch interface IZelvik50, the generic dispatch by
// DISPID and by name over the member tables (ZelvikTables.h), and the binding class TZelvik.
// Everything member by member is generated from driver/methods.def and driver/properties.def.
#include "driver/ZelvikTables.h"
#include "platform/ObjectLayer.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <memory>

namespace driver {

// The driver's class id, {6b0d2c1e-93a4-4f57-8e21-5c7a9d3b0f48}: the class registry creates the
// control from it. Constant-initialised, so a factory may register it from a static initialiser.
inline constexpr QUuid CLASS_Zelvik{0x6b0d2c1e, 0x93a4, 0x4f57, 0x8e, 0x21, 0x5c, 0x7a, 0x9d, 0x3b, 0x0f, 0x48};

// The driver control's dispatch interface. An implementation writes the typed members only:
// GetIDOfName and Invoke reach every member by name and DISPID through the tables, converting
// variant arguments to the member's type (EDispatchError BadArguments when they do not convert,
// UnknownMember for an unknown DISPID, a wrong kind or a put on a read-only property).
// A member that fails raises EDispatchError with the failure's text.
class IZelvik50 : public platform::IDispatchObject {
public:
#define ZELVIK_METHOD(Name, DispId) virtual types::Integer Name() = 0;
#define ZELVIK_METHOD_IN(Name, DispId, Type) virtual void Name(types::In<types::Type> Value) = 0;
#define ZELVIK_METHOD_OUT(Name, DispId, Type) virtual types::Type Name() = 0;
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

#define ZELVIK_PROPERTY_RW(Name, DispId, Type) \
    virtual types::Type Get_##Name() = 0;      \
    virtual void Set_##Name(types::In<types::Type> Value) = 0;
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) virtual types::Type Get_##Name() = 0;
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    int GetIDOfName(const QString& name) const override;
    QVariant Invoke(int dispid, platform::DispatchKind kind, QVariantList& args) override;
};

// What a property member of TZelvik reaches: the control's interface, cached for the control's
// lifetime.
class TZelvikControl {
public:
    IZelvik50& Control() const { return *FIntf; }

protected:
    TZelvikControl() = default;
    ~TZelvikControl() = default;
    IZelvik50* FIntf = nullptr;
};

// A read-only property member: every read asks the control; nothing is kept here.
// Copying is refused so that `auto saved = Driver().Password;` cannot keep a live proxy by mistake:
// write the value's type instead (`int saved = Driver().Password;`).
template <auto Getter> class TReadOnlyProperty {
public:
    using Type = std::invoke_result_t<decltype(Getter), IZelvik50&>;

    explicit TReadOnlyProperty(const TZelvikControl* owner) : FOwner(owner) {}
    TReadOnlyProperty(const TReadOnlyProperty&) = delete;
    TReadOnlyProperty& operator=(const TReadOnlyProperty&) = delete;

    operator Type() const { return (FOwner->Control().*Getter)(); }

protected:
    const TZelvikControl* FOwner;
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

// The binding class: one instance of the driver control, created through the class registry,
// with one member function per driver method and one property member per driver property.
// A failing call raises (EDispatchError or the control's own exception) with its text; a method
// that answers a non-zero result code raises nothing.
class TZelvik : protected TZelvikControl {
public:
    // Creates the control of the driver's class id, or of another class (the wizard's extra
    // objects and tests); raises when the class is not registered, its factory fails or the
    // object has no IZelvik50.
    TZelvik();
    explicit TZelvik(const QUuid& classId);
    virtual ~TZelvik();
    TZelvik(const TZelvik&) = delete;
    TZelvik& operator=(const TZelvik&) = delete;

    std::shared_ptr<IZelvik50> GetControlInterface();
    std::shared_ptr<IZelvik50> DefaultInterface() { return GetControlInterface(); }
    std::shared_ptr<IZelvik50> ControlInterface() { return GetControlInterface(); }

    // Members by name (without regard to case); values convert to the member's type, and an
    // unknown name raises EDispatchError(UnknownMember).
    QVariant CallMethod(const QString& name, QVariantList args = {});
    QVariant GetProperty(const QString& name);
    void SetProperty(const QString& name, const QVariant& value);

#define ZELVIK_METHOD(Name, DispId) \
    types::Integer Name() { return FIntf->Name(); }
#define ZELVIK_METHOD_IN(Name, DispId, Type) \
    void Name(types::In<types::Type> Value) { FIntf->Name(Value); }
#define ZELVIK_METHOD_OUT(Name, DispId, Type) \
    types::Type Name() { return FIntf->Name(); }
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

#define ZELVIK_PROPERTY_RW(Name, DispId, Type) TProperty<&IZelvik50::Get_##Name, &IZelvik50::Set_##Name> Name{this};
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) TReadOnlyProperty<&IZelvik50::Get_##Name> Name{this};
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

protected:
    // Obtains IZelvik50 from the control object when it is not cached yet.
    void CreateControl();

private:
    int DispIdOf(const QString& name) const;

    std::shared_ptr<platform::IDispatchObject> FObject;
    std::shared_ptr<IZelvik50> FInterface;
};

} // namespace driver
