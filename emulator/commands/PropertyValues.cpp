/*
 * Holds the driver's property values with their first values, and reads any property by name. The
 * constructor, run over the property list, gives every date property the automation zero date
 * before the defaults are set one by one. Value looks up the lower-cased name in an index built
 * from the driver's property list, then calls that index's reader from a table built from the
 * definitions file. Both lists must therefore share one order. NameOf goes the other way, from an
 * index to a name.
 */
#include "emulator/commands/PropertyValues.h"

#include <QHash>
#include <iterator>

namespace emulator {

namespace {

template <typename T> void ClearValue(T& value)
{
    // Only date members change here; every other member keeps the value it already has.
    if constexpr (std::is_same_v<T, QDateTime>)
        value = AutomationZero();
}

// One reader per member pointer, wrapping that member's value in a QVariant.
template <auto Member> QVariant Read(const TPropertyValues& values) { return QVariant::fromValue(values.*Member); }

using TReader = QVariant (*)(const TPropertyValues&);

// The readers by property index, in table order.
constexpr TReader Readers[] = {
#define ZELVIK_PROPERTY_RW(Name, DispId, Type) &Read<&TPropertyValues::Name>,
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) &Read<&TPropertyValues::Name>,
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO
};
static_assert(std::size(Readers) == P_Count);

// Lower-case name -> property index.
const QHash<QString, int>& IndexOfName()
{
    // Built once on first use. Names that differ only in case share one entry, and the later index
    // wins.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> names;
        const auto props = driver::ZelvikProperties();
        for (int i = 0; i < int(props.size()); ++i)
            names.insert(QString::fromLatin1(props[i].Name).toLower(), i);
        return names;
    }();
    return index;
}

} // namespace

QDateTime AutomationZero()
{
    // Kept in one static and returned by value.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

TPropertyValues::TPropertyValues()
{
#define ZELVIK_PROPERTY_RW(Name, DispId, Type) ClearValue(Name);
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) ClearValue(Name);
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    // What a freshly installed driver holds: the first virtual device, the system
    // administrator's password, one unit of department 1, and the results of nothing done yet.
    ResultCodeDescription = QStringLiteral("Ошибок нет");
    Password = 30;
    SysAdminPassword = 30;
    ComNumber = 1;
    BaudRate = 6;
    Timeout = 100;
    ConnectionType = 0;
    ProtocolType = 0;
    TCPPort = 7778;
    IPAddress = QStringLiteral("127.0.0.1");
    ComputerName = QStringLiteral("localhost");
    UseIPAddress = true;
    MaxCommandSendCount = 1;
    MaxAnswerReadCount = 1;
    SearchTimeout = 600;
    TCPConnectionTimeout = 1000;
    LockTimeout = 1000;
    Quantity = 1.0;
    Department = 1;
    FontType = 1;
    StringQuantity = 1;
    TableNumber = 1;
    RowNumber = 1;
    FieldNumber = 1;
    ModelParamNumber = 1;
    RegisterNumber = 0;
    UseReceiptRibbon = true;
    PointPosition = true;
    // The interface the virtual KKT implements is that of this driver version.
    DriverMajorVersion = 4;
    DriverMinorVersion = 13;
    DriverRelease = 0;
    DriverBuild = 594;
    DriverVersion = QStringLiteral("4.13.0.594");
    FNMarkingFillPercentage = 0;
    OFDExchangeSuspended = false;
}

QVariant TPropertyValues::Value(const QString& name) const
{
    const int index = IndexOfName().value(name.toLower(), -1);
    // An unknown name gives an invalid QVariant rather than failing.
    return index < 0 ? QVariant() : Readers[index](*this);
}

QString TPropertyValues::NameOf(int index)
{
    const auto props = driver::ZelvikProperties();
    // An index outside the list gives an empty name.
    return index >= 0 && index < int(props.size()) ? QString::fromLatin1(props[index].Name) : QString();
}

} // namespace emulator
