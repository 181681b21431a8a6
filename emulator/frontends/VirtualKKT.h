#pragma once
// The virtual KKT: the built-in driver control. Every property lives in a typed store; every
// method answers, the modelled ones through the handler the command table gives it (see
// CommandTable.h), the rest with the "not supported" code. ResultCode and ResultCodeDescription
// mirror every result, ECRInput and ECROutput hold the exchange, OperatorNumber the operator the
// device saw.
// One instance may be called from several threads: each call and property access runs alone.
// The control's members are made from the driver tables in VirtualKKT.cpp.
#include <QString>
#include <memory>

namespace platform {
class IDispatchObject;
}

namespace emulator {

// A new control over the virtual devices.
std::shared_ptr<platform::IDispatchObject> NewVirtualKKT();

// Whether the virtual KKT models the method (the others answer "not supported").
bool VirtualKKTModels(const QString& method);

} // namespace emulator
