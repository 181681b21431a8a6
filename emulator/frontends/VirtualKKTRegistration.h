#pragma once
// Puts the virtual KKT into the class registry under the driver's class id, so that the
// binding creates it wherever no other driver control is registered; starts the devices'
// UDP announcements.
namespace emulator {

void RegisterVirtualKKT();

} // namespace emulator
