/*
 * Checks TZelvik, the typed wrapper, against TScriptedZelvik. The fixture registers a class whose
 * factory hands back the scripted control's object, and each test constructs a TZelvik from that
 * class id. The tests then compare what the wrapper passes or raises with what the control
 * recorded. One test each covers property proxies, methods with and without arguments, access by
 * name with its type conversions, dispatch refusals and creation failures.
 */
#include "driver/LumeqLib_TLB.h"
#include "tests/fixtures/ScriptedZelvik.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace driver;
using driver::testing::TScriptedZelvik;
using platform::ClassRegistry;
using platform::DispatchKind;
using platform::DispatchStatus;
using platform::EDispatchError;

// Read-only properties take no assignment, and no property member can be copied out by mistake.
static_assert(std::is_assignable_v<decltype((std::declval<TZelvik&>().Password)), int>);
static_assert(std::is_assignable_v<decltype((std::declval<TZelvik&>().StringForPrinting)), QString>);
static_assert(!std::is_assignable_v<decltype((std::declval<TZelvik&>().ResultCode)), int>);
static_assert(!std::is_assignable_v<decltype((std::declval<TZelvik&>().ECRInput)), QString>);
// A property member is a proxy that cannot be copied, so auto x = zelvik.Password fails to
// compile; a read needs an explicit target type, as in const int password below.
static_assert(!std::is_copy_constructible_v<std::remove_cvref_t<decltype(std::declval<TZelvik&>().Password)>>);

namespace {

const QUuid TestClass{"{0d5b8e8a-2f4c-4c1e-9a37-1b6f0e9c7a21}"};
const QUuid PlainClass{"{7e2a1c55-6d0b-4e8f-b1a9-3c4d5e6f7a8b}"};

class ZelvikBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory captures this, so TearDown must unregister it before the fixture is
        // destroyed, or the singleton registry would keep a dangling factory.
        ClassRegistry::Instance().Register(TestClass, "TestZelvik", [this] { return Control->Object(); });
    }
    void TearDown() override { ClassRegistry::Instance().Unregister(TestClass); }

    // A fresh control per test, so logs, scripts and values never carry over.
    std::shared_ptr<TScriptedZelvik> Control = std::make_shared<TScriptedZelvik>();
};

// An automation object that is not a driver control.
class TPlainObject : public platform::IDispatchObject {
public:
    // Knows no names and answers every invoke with an empty value: a dispatch object, but not a
    // driver control.
    int GetIDOfName(const QString&) const override { return -1; }
    QVariant Invoke(int, DispatchKind, QVariantList&) override { return {}; }
};

// Turns an EDispatchError into its status and returns DispatchStatus(0) when nothing is thrown;
// any other exception passes through.
DispatchStatus StatusOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDispatchError& e) {
        return e.Status();
    }
    return DispatchStatus(0);
}

} // namespace

TEST_F(ZelvikBinding, PropertiesReachTheControlOnEveryAccess)
{
    TZelvik zelvik(TestClass);
    zelvik.Password = 30;
    EXPECT_EQ(Control->Value("Password").toInt(), 30);

    // Each read fetches the control's current value, so a value changed behind the wrapper is seen
    // at once.
    Control->Put("Password", 7);
    const int password = zelvik.Password;
    EXPECT_EQ(password, 7);

    zelvik.StringForPrinting = QStringLiteral("Чек");
    zelvik.Price = 123400;
    zelvik.Connected = true;
    EXPECT_EQ(Control->Value("StringForPrinting").toString(), QStringLiteral("Чек"));
    EXPECT_EQ(Control->Value("Price").toLongLong(), 123400);
    EXPECT_TRUE(Control->Value("Connected").toBool());

    // One property assigned from another passes the value, not the proxy.
    Control->Put("SysAdminPassword", 29);
    // The right side converts to the value 29 before the assignment, so Password receives the
    // number read from the control.
    zelvik.Password = zelvik.SysAdminPassword;
    EXPECT_EQ(Control->Value("Password").toInt(), 29);
}

TEST_F(ZelvikBinding, NonZeroResultRaisesNothingAndFailuresRaiseTheirText)
{
    TZelvik zelvik(TestClass);
    // A nonzero answer is returned as it is, without an exception, and the control copies it into
    // ResultCode.
    Control->Script("Connect", {5});
    EXPECT_EQ(zelvik.Connect(), 5);
    const int code = zelvik.ResultCode;
    EXPECT_EQ(code, 5);

    // An exception from the control reaches the caller unchanged, message included.
    Control->OnCall("Disconnect",
        [](TScriptedZelvik&) { throw EDispatchError(DispatchStatus::MemberFailed, QStringLiteral("Порт занят")); });
    try {
        zelvik.Disconnect();
        FAIL() << "no exception";
    } catch (const EDispatchError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Порт занят"));
    }

    Control->FailGet("ECRMode", QStringLiteral("Нет связи"));
    try {
        const int mode = zelvik.ECRMode;
        // Streaming mode keeps the variable used; reaching this line means the failing read
        // returned.
        FAIL() << mode;
    } catch (const EDispatchError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Нет связи"));
    }
}

TEST_F(ZelvikBinding, SettersWithAnArgumentAndTheInterfaceProperties)
{
    TZelvik zelvik(TestClass);
    zelvik.SetFieldSize(12);
    EXPECT_EQ(Control->LastArgument().toInt(), 12);
    // Exactly one logged call shows the wrapper made no other method call for the setter.
    ASSERT_EQ(Control->Calls().size(), 1u);
    EXPECT_EQ(Control->Calls()[0].Method, "SetFieldSize");

    // All three accessors must return the very object the factory produced.
    EXPECT_EQ(zelvik.GetControlInterface().get(), Control->Object().get());
    EXPECT_EQ(zelvik.DefaultInterface().get(), Control->Object().get());
    EXPECT_EQ(zelvik.ControlInterface().get(), Control->Object().get());
}

TEST_F(ZelvikBinding, AccessByNameUsesThePropertyType)
{
    TZelvik zelvik(TestClass);
    // The name is matched without regard to case, and the text "30" is converted to the property's
    // int type before it is stored.
    zelvik.SetProperty("password", QStringLiteral("30"));
    EXPECT_EQ(Control->Value("Password").metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(Control->Value("Password").toInt(), 30);

    zelvik.SetProperty("Summ1", 15000);
    // The int given for Summ1 is stored as qint64, the property's own type, not as the int passed
    // in.
    EXPECT_EQ(Control->Value("Summ1").metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(zelvik.GetProperty("SUMM1").toLongLong(), 15000);

    Control->Put("ECRInput", QStringLiteral("11 22"));
    EXPECT_EQ(zelvik.GetProperty("ECRInput"), QVariant(QStringLiteral("11 22")));

    Control->Script("Beep", {3});
    // "beep" finds Beep, and the scripted 3 comes back as the call's QVariant result.
    EXPECT_EQ(zelvik.CallMethod("beep"), QVariant(3));
    zelvik.CallMethod("SetIsString", {true});
    EXPECT_EQ(Control->LastArgument(), QVariant(true));
}

TEST_F(ZelvikBinding, DispatchRefusesWhatDoesNotFit)
{
    TZelvik zelvik(TestClass);
    struct Case {
        const char* What;
        std::function<void()> Action;
        DispatchStatus Status;
    };
    // The wrong kind of member (reading a method, calling a property, writing a read-only one)
    // counts as an unknown member. A member that fits but gets the wrong number of arguments or an
    // unconvertible value counts as bad arguments; 12.5 is refused for Price rather than rounded.
    const Case cases[] = {
        {"unknown name", [&] { zelvik.GetProperty("NoSuchProperty"); }, DispatchStatus::UnknownMember},
        {"put on read-only", [&] { zelvik.SetProperty("ResultCode", 0); }, DispatchStatus::UnknownMember},
        {"property called", [&] { zelvik.CallMethod("Password"); }, DispatchStatus::UnknownMember},
        {"method read", [&] { zelvik.GetProperty("Connect"); }, DispatchStatus::UnknownMember},
        {"argument to a plain method", [&] { zelvik.CallMethod("Connect", {1}); }, DispatchStatus::BadArguments},
        {"missing argument", [&] { zelvik.CallMethod("SetFieldSize"); }, DispatchStatus::BadArguments},
        {"text for an integer", [&] { zelvik.SetProperty("Password", "abc"); }, DispatchStatus::BadArguments},
        {"fraction for a currency", [&] { zelvik.SetProperty("Price", 12.5); }, DispatchStatus::BadArguments},
        {"empty value", [&] { zelvik.SetProperty("Password", QVariant()); }, DispatchStatus::BadArguments},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusOf(c.Action), c.Status) << c.What;

    QVariantList none;
    EXPECT_EQ(
        StatusOf([&] { Control->Object()->Invoke(99999, DispatchKind::Method, none); }), DispatchStatus::UnknownMember);
    // None of the refused writes reached the control, so Password is still unset.
    EXPECT_EQ(Control->Value("Password"), QVariant());
}

TEST_F(ZelvikBinding, CreationFailures)
{
    // A fresh random class id was never registered.
    EXPECT_EQ(StatusOf([] { TZelvik zelvik(QUuid::createUuid()); }), DispatchStatus::UnknownClass);

    ClassRegistry::Instance().Register(PlainClass, "Plain", [] { return std::make_shared<TPlainObject>(); });
    // A registered class whose object is not a driver control gets the same status as an unknown
    // class.
    EXPECT_EQ(StatusOf([] { TZelvik zelvik(PlainClass); }), DispatchStatus::UnknownClass);
    ClassRegistry::Instance().Unregister(PlainClass);
}
