#pragma once
// The virtual KKT: the built-in driver control. Every property lives in a typed store; every
// method answers, the modelled ones through the handler the command table gives it (see
// CommandTable.h), the rest with the "not supported" code. ResultCode and ResultCodeDescription
// mirror every result, ECRInput and ECROutput hold the exchange, OperatorNumber the operator the
// device saw.
// One instance may be called from several threads: each call and property access runs alone.
#include "driver/LumeqLib_TLB.h"
#include "emulator/commands/CommandContext.h"
#include "emulator/commands/MethodIndex.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

namespace emulator {

class TVirtualKKT : public driver::IZelvik50 {
public:
    TVirtualKKT();
    ~TVirtualKKT() override;

#define ZELVIK_METHOD(Name, DispId) \
    driver::types::Integer Name() override { return Run(M_##Name); }
#define ZELVIK_METHOD_IN(Name, DispId, Type) void Name(driver::types::In<driver::types::Type> Value) override;
#define ZELVIK_METHOD_OUT(Name, DispId, Type) driver::types::Type Name() override;
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                             \
    driver::types::Type Get_##Name() override                              \
    {                                                                      \
        std::lock_guard guard(FLock);                                      \
        return FContext.Values.Name;                                       \
    }                                                                      \
    void Set_##Name(driver::types::In<driver::types::Type> Value) override \
    {                                                                      \
        std::lock_guard guard(FLock);                                      \
        const bool changed = !(FContext.Values.Name == Value);             \
        FContext.Values.Name = Value;                                      \
        Written(P_##Name, changed);                                        \
    }
#define ZELVIK_PROPERTY_RO(Name, DispId, Type)                                                         \
    driver::types::Type Get_##Name() override                                                          \
    {                                                                                                  \
        std::lock_guard guard(FLock);                                                                  \
        if constexpr (P_##Name == P_ECRInput || P_##Name == P_ECROutput)                               \
            FContext.ShowExchange();                                                                   \
        if constexpr (P_##Name == P_UpdateFirmwareStatus || P_##Name == P_UpdateFirmwareStatusMessage) \
            ShowFirmwareUpdate();                                                                      \
        return FContext.Values.Name;                                                                   \
    }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    // Whether the virtual KKT models the method (the others answer "not supported").
    static bool Models(const QString& method);

private:
    int Run(int method);
    // method: the member that ran, -1 for none (what a failed exchange names depends on it).
    void SetResult(int code, int method = -1);
    void Written(int property, bool changed);
    // The firmware update's progress in its status properties, as it stands when they are read.
    void ShowFirmwareUpdate();

    std::recursive_mutex FLock;
    TCommandContext FContext;
    QStringList FWritten;
};

} // namespace emulator
