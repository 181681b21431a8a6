#pragma once
// The driver's member tables without the members: the automation types, and each method's and
// property's name, DISPID and type in the order of driver/methods.def and driver/properties.def.
// What needs a property's type or a member's name includes this, not the binding
// (LumeqLib_TLB.h), so that a line added to a table rebuilds only the units of its kind.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <span>
#include <type_traits>

namespace driver {

// The automation types of the tables, as C++ types. A TDateTime is the local date and time;
// a time-only value lies on 30 December 1899, the automation day 0. Currency counts
// ten-thousandths.
namespace types {
using Integer = qint32;
using WideString = QString;
using WordBool = bool;
using Currency = qint64;
using TDateTime = QDateTime;
using Double = double;
using TOleEnum = qint32;
using OleVariant = QVariant;

// How a value of T is passed in: scalars by value, the rest by reference.
template <typename T> using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
} // namespace types

enum class TZelvikType : quint8 {
    None,
    Integer,
    WideString,
    WordBool,
    Currency,
    TDateTime,
    Double,
    TOleEnum,
    OleVariant,
};

struct TZelvikMethodInfo {
    const char* Name;
    int DispId;
    TZelvikType Argument; // None for all but the four setters
    TZelvikType Result; // None for the four setters; Integer for the result-code methods
};

struct TZelvikPropertyInfo {
    const char* Name;
    int DispId;
    TZelvikType Type;
    bool Writable;
};

// The tables in their file order.
std::span<const TZelvikMethodInfo> ZelvikMethods();
std::span<const TZelvikPropertyInfo> ZelvikProperties();
// Member lookups; nullptr or -1 when there is none. Names are compared without regard to case.
const TZelvikMethodInfo* FindZelvikMethod(int dispId);
const TZelvikPropertyInfo* FindZelvikProperty(int dispId);
int ZelvikDispIdOfName(const QString& name);

} // namespace driver
