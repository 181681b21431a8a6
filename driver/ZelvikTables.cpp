/*
 * Builds the driver's method and property tables from methods.def and properties.def, and answers
 * lookups through an index that is built on first use and then only read. A plain method answers
 * an Integer result code, a method with an input takes an argument and answers nothing, and a
 * method with an output answers a value of its type.
 */
#include "driver/ZelvikTables.h"

#include <QHash>

namespace driver {

namespace {

constexpr TZelvikMethodInfo MethodTable[] = {
#define ZELVIK_METHOD(Name, DispId) {#Name, DispId, TZelvikType::None, TZelvikType::Integer},
#define ZELVIK_METHOD_IN(Name, DispId, Type) {#Name, DispId, TZelvikType::Type, TZelvikType::None},
#define ZELVIK_METHOD_OUT(Name, DispId, Type) {#Name, DispId, TZelvikType::None, TZelvikType::Type},
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT
};

constexpr TZelvikPropertyInfo PropertyTable[] = {
#define ZELVIK_PROPERTY_RW(Name, DispId, Type) {#Name, DispId, TZelvikType::Type, true},
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) {#Name, DispId, TZelvikType::Type, false},
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO
};

struct TMemberIndex {
    QHash<int, const TZelvikMethodInfo*> Methods;
    QHash<int, const TZelvikPropertyInfo*> Properties;
    QHash<QString, int> Names; // lower-case name -> DISPID

    // Names from both tables share one map, and methods go in first, so a name found in both
    // tables maps to the property's DISPID. A DISPID repeated within one table keeps the later
    // entry.
    TMemberIndex()
    {
        for (const auto& m : MethodTable) {
            Methods.insert(m.DispId, &m);
            Names.insert(QString::fromLatin1(m.Name).toLower(), m.DispId);
        }
        for (const auto& p : PropertyTable) {
            Properties.insert(p.DispId, &p);
            Names.insert(QString::fromLatin1(p.Name).toLower(), p.DispId);
        }
    }
};

// The index is a function-local static, so it is built once, on the first lookup, and the entries
// it points to are static arrays that stay valid.
const TMemberIndex& Index()
{
    static const TMemberIndex index;
    return index;
}

} // namespace

std::span<const TZelvikMethodInfo> ZelvikMethods() { return MethodTable; }

std::span<const TZelvikPropertyInfo> ZelvikProperties() { return PropertyTable; }

const TZelvikMethodInfo* FindZelvikMethod(int dispId) { return Index().Methods.value(dispId); }

const TZelvikPropertyInfo* FindZelvikProperty(int dispId) { return Index().Properties.value(dispId); }

int ZelvikDispIdOfName(const QString& name) { return Index().Names.value(name.toLower(), -1); }

} // namespace driver
