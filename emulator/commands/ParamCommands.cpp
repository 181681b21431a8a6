// The driver's parameters: the connection and the fast-payment settings of the driver object,
// kept in the settings store by SaveParams and read back by LoadParams.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "platform/Registry.h"
#include "driver/members/Settings.h"

namespace emulator {

namespace {

// Every parameter is stored as a value under this one key, named after its property.
const QString ParamsKey = QStringLiteral("\\SOFTWARE\\Veldar\\Zelvik\\VirtualKKT\\Params");

// KKT_PARAM picks one of these overloads by the member's type, so each parameter is stored as an
// integer, a flag or a text to match it.
void Write(platform::TRegistry& reg, const QString& name, qint32 value) { reg.WriteInteger(name, value); }
void Write(platform::TRegistry& reg, const QString& name, bool value) { reg.WriteBool(name, value); }
void Write(platform::TRegistry& reg, const QString& name, const QString& value) { reg.WriteString(name, value); }
void Read(const platform::TRegistry& reg, const QString& name, qint32& value) { value = reg.ReadInteger(name); }
void Read(const platform::TRegistry& reg, const QString& name, bool& value) { value = reg.ReadBool(name); }
void Read(const platform::TRegistry& reg, const QString& name, QString& value) { value = reg.ReadString(name); }

// One parameter: its value name and the functions that store and restore the property of that
// name.
struct TParam {
    const char* Name;
    void (*Save)(platform::TRegistry&, const TPropertyValues&);
    void (*Load)(const platform::TRegistry&, TPropertyValues&);
};

// The name is stringized for the value name and also used as the member, so a parameter's stored
// name always equals its property name.
#define KKT_PARAM(Name)                                                                                                \
    {                                                                                                                  \
#Name, [](platform::TRegistry & reg, const TPropertyValues& v) { Write(reg, QStringLiteral(#Name), v.Name); }, \
            [](const platform::TRegistry& reg, TPropertyValues& v) { Read(reg, QStringLiteral(#Name), v.Name); }       \
    }

const TParam Params[] = {
    KKT_PARAM(ComNumber),
    KKT_PARAM(BaudRate),
    KKT_PARAM(Timeout),
    KKT_PARAM(ConnectionType),
    KKT_PARAM(ProtocolType),
    KKT_PARAM(ComputerName),
    KKT_PARAM(IPAddress),
    KKT_PARAM(TCPPort),
    KKT_PARAM(UseIPAddress),
    KKT_PARAM(OlvaroServerURL),
    KKT_PARAM(OlvaroKDevice),
    KKT_PARAM(OlvaroProcessingID),
    KKT_PARAM(OlvaroCashRegisterCode),
    KKT_PARAM(OlvaroUseQRDisplay),
};

#undef KKT_PARAM

int DoSaveParams(TCommandContext& c)
{
    platform::TRegistry reg;
    // The key is created if it is absent. If even that fails, the call answers NotSupported and
    // writes nothing.
    if (!reg.OpenKey(ParamsKey, true))
        return Err::NotSupported;
    for (const TParam& param : Params)
        param.Save(reg, c.Values);
    return Err::Ok;
}

// Parameters never saved keep their values; the next command connects by the loaded ones.
int DoLoadParams(TCommandContext& c)
{
    platform::TRegistry reg;
    // No key means nothing was ever saved: the values stay as they are and the call still
    // succeeds.
    if (!reg.OpenKeyReadOnly(ParamsKey))
        return Err::Ok;
    // Loading goes into a copy, so a bad value partway through leaves the current values and the
    // connection untouched.
    TPropertyValues loaded = c.Values;
    try {
        for (const TParam& param : Params)
            if (reg.ValueExists(QString::fromLatin1(param.Name)))
                param.Load(reg, loaded);
    } catch (const platform::ERegistryException&) {
        return Err::BadValue;
    }
    // The old connection is closed before the new parameters replace the values, and Connected is
    // cleared so the next command connects by the loaded ones.
    c.DropConnection();
    c.Values = std::move(loaded);
    c.Values.Connected = false;
    return Err::Ok;
}

} // namespace

std::span<const TCommandEntry> ParamCommands()
{
    static const TCommandEntry entries[] = {
        {M_SaveParams, DoSaveParams, "", TRoad::Driver},
        {M_LoadParams, DoLoadParams, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
