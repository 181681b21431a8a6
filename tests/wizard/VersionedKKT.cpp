/*
 * Provides a driver control for the wizard tests that passes every call to its own virtual KKT,
 * but reports the chosen driver version and, if set, firmware date. The control is generated from
 * the driver's method and property lists with X-macros. Read-only properties ask Chosen for an
 * override by name and otherwise ask the device. RegisterVersionedKKT stores the version and
 * registers the factory under the driver class. Chosen reads TVersionedKKT on every property read,
 * so a change reaches controls that already exist as well.
 */
#include "tests/wizard/VersionedKKT.h"

#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/VirtualKKT.h"
#include "platform/ObjectLayer.h"

namespace {

namespace types = driver::types;

// The chosen value of a property the versioned control reports as its own; none for the others.
QVariant Chosen(QLatin1StringView name)
{
    // Entry i matches Version[i]. With the default {4, 13, 0, 594}, DriverMinorVersion reports 13
    // and DriverBuild reports 594.
    static const QLatin1StringView versionParts[] = {QLatin1StringView("DriverMajorVersion"),
        QLatin1StringView("DriverMinorVersion"), QLatin1StringView("DriverRelease"), QLatin1StringView("DriverBuild")};
    for (size_t i = 0; i < std::size(versionParts); ++i)
        if (name == versionParts[i])
            return TVersionedKKT::Version[i];
    // An invalid SoftDate means no override, so the empty result below leaves ECRSoftDate to the
    // device.
    if (name == QLatin1StringView("ECRSoftDate") && TVersionedKKT::SoftDate.isValid())
        return TVersionedKKT::SoftDate;
    return {};
}

// Every member passes to a virtual KKT; the read-only properties with a chosen value report it.
class TVersionedControl : public driver::IZelvik50 {
public:
// Each entry in methods.def expands to an override that forwards to the wrapped device unchanged.
#define ZELVIK_METHOD(Name, DispId) \
    types::Integer Name() override { return FKKT->Name(); }
#define ZELVIK_METHOD_IN(Name, DispId, Type) \
    void Name(types::In<types::Type> Value) override { FKKT->Name(Value); }
#define ZELVIK_METHOD_OUT(Name, DispId, Type) \
    types::Type Name() override { return FKKT->Name(); }
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                       \
    types::Type Get_##Name() override { return FKKT->Get_##Name(); } \
    void Set_##Name(types::In<types::Type> Value) override { FKKT->Set_##Name(Value); }
// The property's name is stringized to look it up in Chosen. An invalid QVariant means no
// override, so the call is forwarded.
#define ZELVIK_PROPERTY_RO(Name, DispId, Type)                                      \
    types::Type Get_##Name() override                                               \
    {                                                                               \
        const QVariant chosen = Chosen(QLatin1StringView(#Name));                   \
        return chosen.isValid() ? chosen.value<types::Type>() : FKKT->Get_##Name(); \
    }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

private:
    // Each control creates and owns its own virtual KKT, cast to the driver interface it forwards
    // to.
    const std::shared_ptr<driver::IZelvik50> FKKT
        = std::dynamic_pointer_cast<driver::IZelvik50>(emulator::NewVirtualKKT());
};

} // namespace

void RegisterVersionedKKT(std::array<int, 4> version)
{
    // Stored in the shared static, so the version applies to every control, including ones created
    // before this call.
    TVersionedKKT::Version = version;
    platform::ClassRegistry::Instance().Register(
        driver::CLASS_Zelvik, QStringLiteral("Виртуальная ККТ"), []() -> std::shared_ptr<platform::IDispatchObject> {
            // A failure scripted through the test interface is checked at each creation and raised
            // as a MemberFailed dispatch error carrying its message.
            if (auto failure = emulator::TEmulatorTestInterface::Instance().CreationFailure())
                throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, *failure);
            return std::make_shared<TVersionedControl>();
        });
}
