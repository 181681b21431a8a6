/*
 * Starts the device announcer and registers the virtual KKT class under its display name. Its
 * factory checks the test interface for a configured creation failure; if one is set, it throws
 * that as a dispatch error instead of building a device.
 */
#include "emulator/VirtualKKTRegistration.h"

#include "driver/LumeqLib_TLB.h"
#include "emulator/DeviceAnnouncer.h"
#include "emulator/EmulatorTestInterface.h"
#include "emulator/VirtualKKT.h"

namespace emulator {

void RegisterVirtualKKT()
{
    TDeviceAnnouncer::Start();
    platform::ClassRegistry::Instance().Register(
        driver::CLASS_Zelvik, QStringLiteral("Виртуальная ККТ"), []() -> std::shared_ptr<platform::IDispatchObject> {
            if (auto failure = TEmulatorTestInterface::Instance().CreationFailure())
                throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, *failure);
            return std::make_shared<TVirtualKKT>();
        });
}

} // namespace emulator
