#pragma once
// The virtual KKT behind a driver of a chosen version, for the wizard's version check, and
// with a chosen firmware date.
#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/VirtualKKT.h"
#include "platform/ObjectLayer.h"

#include <array>

class TVersionedKKT : public emulator::TVirtualKKT {
public:
    static inline std::array<int, 4> Version{4, 13, 0, 594};
    static inline QDateTime SoftDate; // the device's own when not valid

    driver::types::Integer Get_DriverMajorVersion() override { return Version[0]; }
    driver::types::Integer Get_DriverMinorVersion() override { return Version[1]; }
    driver::types::Integer Get_DriverRelease() override { return Version[2]; }
    driver::types::Integer Get_DriverBuild() override { return Version[3]; }
    driver::types::TDateTime Get_ECRSoftDate() override
    {
        return SoftDate.isValid() ? SoftDate : emulator::TVirtualKKT::Get_ECRSoftDate();
    }
};

// Drivers created from now on report this version; a creation failure scripted through the
// test interface still fails them.
inline void RegisterVersionedKKT(std::array<int, 4> version = {4, 13, 0, 594})
{
    TVersionedKKT::Version = version;
    platform::ClassRegistry::Instance().Register(
        driver::CLASS_Zelvik, QStringLiteral("Виртуальная ККТ"), []() -> std::shared_ptr<platform::IDispatchObject> {
            if (auto failure = emulator::TEmulatorTestInterface::Instance().CreationFailure())
                throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, *failure);
            return std::make_shared<TVersionedKKT>();
        });
}
