/*
 * Dispatches the driver interface by DISPID and by name, and builds the binding class.
 * IZelvik50::Invoke expands the method and property tables into one switch. Each case checks the
 * call kind and the argument count first, then converts arguments with FromVariant and results
 * with ToVariant. Failures raise EDispatchError with a status and a message naming the member.
 * TZelvik creates the control through the class registry, casts it to IZelvik50 once and hands the
 * raw pointer to every part. CallMethod, GetProperty and SetProperty then resolve names through
 * that pointer.
 */
#include "driver/LumeqLib_TLB.h"

#include <QHash>

namespace driver {

using platform::DispatchKind;
using platform::DispatchStatus;
using platform::EDispatchError;

namespace {

QString MemberName(int dispId)
{
    // Methods are searched before properties; an id found in neither table is shown as its number.
    if (auto* m = FindZelvikMethod(dispId))
        return QString::fromLatin1(m->Name);
    if (auto* p = FindZelvikProperty(dispId))
        return QString::fromLatin1(p->Name);
    return QString::number(dispId);
}

[[noreturn]] void WrongKind(int dispId)
{
    throw EDispatchError(
        DispatchStatus::UnknownMember, QStringLiteral("Недопустимое обращение к члену %1").arg(MemberName(dispId)));
}

void NeedGet(int dispId, DispatchKind kind)
{
    // A put on a read-only property gets its own message. Any other kind that is not a get gets
    // the generic wrong-kind error, with the same UnknownMember status.
    if (kind == DispatchKind::PropertyPut)
        throw EDispatchError(DispatchStatus::UnknownMember,
            QStringLiteral("Свойство %1 доступно только для чтения").arg(MemberName(dispId)));
    if (kind != DispatchKind::PropertyGet)
        WrongKind(dispId);
}

void NeedArgs(int dispId, const QVariantList& args, qsizetype count)
{
    // The count must match exactly; extra arguments are refused just like missing ones.
    if (args.size() != count)
        throw EDispatchError(
            DispatchStatus::BadArguments, QStringLiteral("Неверное число аргументов для %1").arg(MemberName(dispId)));
}

void NeedMethod(int dispId, DispatchKind kind, const QVariantList& args, qsizetype count)
{
    // The kind is checked before the count, so a property id called as a method reports the wrong
    // kind, not the argument count.
    if (kind != DispatchKind::Method)
        WrongKind(dispId);
    NeedArgs(dispId, args, count);
}

bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A variant argument as the member's type. Currency takes integers only (ten-thousandths):
// converting a binary floating-point or text amount here would guess at its scale.
template <typename T> T FromVariant(int dispId, const QVariant& v)
{
    // A member typed QVariant takes its argument unchanged, with no check.
    if constexpr (std::is_same_v<T, QVariant>) {
        return v;
    } else {
        const QMetaType target = QMetaType::fromType<T>();
        // An argument that already has the member's exact type is taken without going through
        // convert.
        if (v.metaType() == target)
            return v.value<T>();
        QVariant converted = v;
        const bool allowed = !std::is_same_v<T, types::Currency> || IsIntegral(v);
        // An empty variant is refused outright instead of being read as a default-constructed
        // value.
        if (!allowed || !v.isValid() || !converted.convert(target))
            throw EDispatchError(DispatchStatus::BadArguments,
                QStringLiteral("Недопустимый тип значения для %1").arg(MemberName(dispId)));
        return converted.value<T>();
    }
}

template <typename T> QVariant ToVariant(const T& value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else
        return QVariant::fromValue(value);
}

} // namespace

int IZelvik50::GetIDOfName(const QString& name) const { return ZelvikDispIdOfName(name); }

QVariant IZelvik50::Invoke(int dispid, DispatchKind kind, QVariantList& args)
{
    // Each table entry becomes one case, keyed by its DISPID; a DISPID listed twice fails to
    // compile as a duplicate case label.
    switch (dispid) {
#define ZELVIK_METHOD(Name, DispId)        \
    case DispId:                           \
        NeedMethod(dispid, kind, args, 0); \
        return ToVariant(Name());
// The argument is converted before the member runs, so a bad type raises with the member
// untouched; input methods answer an empty variant.
#define ZELVIK_METHOD_IN(Name, DispId, Type)             \
    case DispId:                                         \
        NeedMethod(dispid, kind, args, 1);               \
        Name(FromVariant<types::Type>(dispid, args[0])); \
        return {};
#define ZELVIK_METHOD_OUT(Name, DispId, Type) \
    case DispId:                              \
        NeedMethod(dispid, kind, args, 0);    \
        return ToVariant(Name());
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

// A get takes no arguments and a put takes exactly one. A Method call on a property id falls
// through to the wrong-kind error.
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                 \
    case DispId:                                               \
        if (kind == DispatchKind::PropertyGet) {               \
            NeedArgs(dispid, args, 0);                         \
            return ToVariant(Get_##Name());                    \
        }                                                      \
        if (kind != DispatchKind::PropertyPut)                 \
            WrongKind(dispid);                                 \
        NeedArgs(dispid, args, 1);                             \
        Set_##Name(FromVariant<types::Type>(dispid, args[0])); \
        return {};
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) \
    case DispId:                               \
        NeedGet(dispid, kind);                 \
        NeedArgs(dispid, args, 0);             \
        return ToVariant(Get_##Name());
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO
    }
    // Only a DISPID matching no case in either table reaches this throw.
    throw EDispatchError(
        DispatchStatus::UnknownMember, QStringLiteral("Неизвестный идентификатор члена: %1").arg(dispid));
}

// Delegates to the class-id constructor with the driver's own class id.
TZelvik::TZelvik() : TZelvik(CLASS_Zelvik) {}

TZelvik::TZelvik(const QUuid& classId) : FObject(platform::ClassRegistry::Instance().Create(classId))
{
    // A registry that returns no object for the class id, whether unregistered or its factory
    // failed, ends construction here, before any part is bound.
    if (!FObject)
        throw EDispatchError(DispatchStatus::UnknownClass,
            QStringLiteral("Не удалось создать объект класса %1").arg(classId.toString()));
    CreateControl();
}

TZelvik::~TZelvik() = default;

void TZelvik::CreateControl()
{
    // The interface is cached, so later calls, such as GetControlInterface's, return here and do
    // not bind the parts again.
    if (FInterface)
        return;
    // The cast shares ownership with FObject, so the control lives while either pointer is held.
    FInterface = std::dynamic_pointer_cast<IZelvik50>(FObject);
    if (!FInterface)
        throw EDispatchError(
            DispatchStatus::UnknownClass, QStringLiteral("Объект драйвера не поддерживает интерфейс IZelvik50"));
    BindParts(FInterface.get());
}

void TZelvik::BindParts(IZelvik50* control)
{
    FIntf = control;
// Each part listed in PartList.def is handed the same raw pointer, valid for as long as this
// object keeps FInterface.
#define ZELVIK_PART(Part) T##Part##Members::BindPart(control);
#include "driver/members/PartList.def"
#undef ZELVIK_PART
}

template <class TInterface> TInterface* PartOf(TZelvik& binding)
{
    // The static cast picks the part's control base of the binding at compile time; an interface
    // that is not among TZelvik's parts does not compile.
    return &static_cast<TPartControl<TInterface>&>(binding).Control();
}
// Explicit instantiation for every part, so units that only see the declaration can link against
// it.
#define ZELVIK_PART(Part) template IZelvik##Part* PartOf<IZelvik##Part>(TZelvik&);
#include "driver/members/PartList.def"
#undef ZELVIK_PART

std::shared_ptr<IZelvik50> TZelvik::GetControlInterface()
{
    CreateControl();
    return FInterface;
}

int TZelvik::DispIdOf(const QString& name) const
{
    // The name is looked up again on every call; a negative id means the tables do not know the
    // name.
    const int dispId = FIntf->GetIDOfName(name);
    if (dispId < 0)
        throw EDispatchError(DispatchStatus::UnknownMember, QStringLiteral("Неизвестный член: %1").arg(name));
    return dispId;
}

QVariant TZelvik::CallMethod(const QString& name, QVariantList args)
{
    return FIntf->Invoke(DispIdOf(name), DispatchKind::Method, args);
}

QVariant TZelvik::GetProperty(const QString& name)
{
    // Invoke takes its arguments by non-const reference, so even a get needs a named empty list.
    QVariantList args;
    return FIntf->Invoke(DispIdOf(name), DispatchKind::PropertyGet, args);
}

void TZelvik::SetProperty(const QString& name, const QVariant& value)
{
    // A put passes the new value as the single argument that the property case requires.
    QVariantList args{value};
    FIntf->Invoke(DispIdOf(name), DispatchKind::PropertyPut, args);
}

} // namespace driver
