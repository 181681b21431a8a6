#pragma once
// The binding of the KKT driver control: its dispatch interface IZelvik50, the generic dispatch by
// DISPID and by name over the member tables (ZelvikTables.h), and the binding class TZelvik.
// Everything member by member is generated from the parts of driver/members/AllParts.def. A unit
// that only calls members of the one driver object includes driver/DriverView.h and the parts it
// uses instead, so that a line added to a part does not rebuild it.
#include "driver/ZelvikView.h"
#include "driver/members/AllParts.h"
#include "platform/ObjectLayer.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <memory>

namespace driver {

// The driver control's dispatch interface: every part's interface. An implementation writes the
// typed members only: GetIDOfName and Invoke reach every member by name and DISPID through the
// tables, converting variant arguments to the member's type (EDispatchError BadArguments when they
// do not convert, UnknownMember for an unknown DISPID, a wrong kind or a put on a read-only
// property). A member that fails raises EDispatchError with the failure's text.
class IZelvik50 : public platform::IDispatchObject
#define ZELVIK_PART(Part) , public IZelvik##Part
#include "driver/members/PartList.def"
#undef ZELVIK_PART
{
public:
    int GetIDOfName(const QString& name) const override;
    QVariant Invoke(int dispid, platform::DispatchKind kind, QVariantList& args) override;
};

// What the binding class keeps of its control: the interface that its members and the dispatch by
// name reach.
class TZelvikControl {
protected:
    TZelvikControl() = default;
    ~TZelvikControl() = default;
    IZelvik50* FIntf = nullptr;
};

// The binding class: one instance of the driver control, created through the class registry,
// with one member function per driver method and one property member per driver property (the
// members of every part). A failing call raises (EDispatchError or the control's own exception)
// with its text; a method that answers a non-zero result code raises nothing.
class TZelvik : protected TZelvikControl
#define ZELVIK_PART(Part) , public T##Part##Members
#include "driver/members/PartList.def"
#undef ZELVIK_PART
{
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

protected:
    // Obtains IZelvik50 from the control object when it is not cached yet.
    void CreateControl();
    // Every part's members reach this interface from now on.
    void BindParts(IZelvik50* control);

private:
    int DispIdOf(const QString& name) const;

    std::shared_ptr<platform::IDispatchObject> FObject;
    std::shared_ptr<IZelvik50> FInterface;
};

} // namespace driver
