/*
 * Starts the devices' announcements, then registers a factory that builds a fresh control on each
 * creation request.
 */
#include "emulator/frontends/VirtualKKTRegistration.h"

#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/DeviceAnnouncer.h"
#include "emulator/frontends/VirtualKKT.h"

namespace emulator {

void RegisterVirtualKKT()
{
    TDeviceAnnouncer::Start();
    platform::ClassRegistry::Instance().Register(
        driver::CLASS_Zelvik, QStringLiteral("Виртуальная ККТ"), []() -> std::shared_ptr<platform::IDispatchObject> {
            // A creation failure set through the test interface is thrown with its text, and no
            // control is built.
            if (auto failure = TEmulatorTestInterface::Instance().CreationFailure())
                throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, *failure);
            return NewVirtualKKT();
        });
}

} // namespace emulator
