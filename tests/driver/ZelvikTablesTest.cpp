/*
 * Pins the generated member tables to the specified interface. It checks counts of methods and of
 * properties by type and access, each method's argument and result shape, and a set of fixed
 * DispIds. It also checks that ids and case-insensitive names are unique, that properties stay in
 * their DispId ranges, and that lookup ignores case. Every test reads the tables through
 * ZelvikMethods, ZelvikProperties and the three lookups, and none touches a control.
 */
#include "driver/ZelvikTables.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

using namespace driver;

namespace {

struct TTypeCount {
    TZelvikType Type;
    int Count;
};

// The interface as specified: how many members of each kind the tables hold. A line added to a
// part, driver/members/<Part>Methods.def or <Part>Properties.def, is counted here, and nowhere else.
constexpr struct {
    int Methods = 431;
    int WritableProperties = 627;
    int ReadOnlyProperties = 208;
    // The eight counts add up to 835, which is the 627 writable plus the 208 read-only properties,
    // as PropertiesByType checks.
    TTypeCount PropertiesByType[8] = {
        {TZelvikType::Integer, 498},
        {TZelvikType::WideString, 134},
        {TZelvikType::WordBool, 124},
        {TZelvikType::Currency, 53},
        {TZelvikType::TDateTime, 14},
        {TZelvikType::TOleEnum, 6},
        {TZelvikType::Double, 5},
        {TZelvikType::OleVariant, 1},
    };
} Specified;

int CountProperties(TZelvikType type, bool writable)
{
    // Scans the whole table on each call; the test below makes sixteen such calls.
    const auto props = ZelvikProperties();
    return int(std::count_if(props.begin(), props.end(),
        [&](const TZelvikPropertyInfo& p) { return p.Type == type && p.Writable == writable; }));
}

} // namespace

TEST(ZelvikTables, PropertiesByTypeAndAccess)
{
    const auto props = ZelvikProperties();
    int all = 0;
    for (const auto& c : Specified.PropertiesByType) {
        const int total = CountProperties(c.Type, true) + CountProperties(c.Type, false);
        EXPECT_EQ(total, c.Count) << int(c.Type);
        all += total;
    }
    // Matching the table size means no property has a type outside these eight.
    EXPECT_EQ(all, int(props.size()));
    EXPECT_EQ(int(props.size()), Specified.WritableProperties + Specified.ReadOnlyProperties);

    // Checked on its own, since the totals per type would still match if a property only moved
    // between writable and read-only.
    const auto writable = std::count_if(props.begin(), props.end(), [](const auto& p) { return p.Writable; });
    EXPECT_EQ(writable, Specified.WritableProperties);
}

TEST(ZelvikTables, MethodShapes)
{
    const auto methods = ZelvikMethods();
    EXPECT_EQ(int(methods.size()), Specified.Methods);

    struct Shape {
        const char* Name;
        TZelvikType Argument;
        TZelvikType Result;
    };
    // Every method not listed here must take no argument and return Integer.
    const Shape special[] = {
        {"SetIsString", TZelvikType::WordBool, TZelvikType::None},
        {"SetFieldSize", TZelvikType::Integer, TZelvikType::None},
        {"SetFieldMinValue", TZelvikType::Integer, TZelvikType::None},
        {"SetFieldMaxValue", TZelvikType::Integer, TZelvikType::None},
        {"MethodSupported", TZelvikType::None, TZelvikType::WordBool},
        {"PropertySupported", TZelvikType::None, TZelvikType::WordBool},
        {"GetPortNames", TZelvikType::None, TZelvikType::WideString},
    };
    for (const auto& m : methods) {
        const auto it = std::find_if(
            std::begin(special), std::end(special), [&](const Shape& s) { return qstrcmp(s.Name, m.Name) == 0; });
        const TZelvikType argument = it == std::end(special) ? TZelvikType::None : it->Argument;
        const TZelvikType result = it == std::end(special) ? TZelvikType::Integer : it->Result;
        EXPECT_EQ(m.Argument, argument) << m.Name;
        EXPECT_EQ(m.Result, result) << m.Name;
    }
    // Without this check, a listed name dropped or renamed in the tables would pass silently,
    // since the loop above only starts from names found in the tables.
    for (const auto& s : special)
        EXPECT_NE(ZelvikDispIdOfName(s.Name), -1) << s.Name;

    // Two methods whose names differ by a transposition.
    const int misspelt = ZelvikDispIdOfName("FNAcceptMakringCode");
    const int spelt = ZelvikDispIdOfName("FNAcceptMarkingCode");
    EXPECT_NE(misspelt, -1);
    EXPECT_NE(spelt, -1);
    EXPECT_NE(misspelt, spelt);
}

TEST(ZelvikTables, GivenDispIds)
{
    struct Case {
        const char* Name;
        int DispId;
    };
    const Case cases[] = {
        {"ECRInput", 136},
        {"ECROutput", 140},
        {"FieldNumber", 147},
        {"OperatorNumber", 187},
        {"Password", 188},
        {"ResultCode", 201},
        {"ResultCodeDescription", 202},
        {"RowNumber", 206},
        {"TableNumber", 223},
        {"TransferBytes", 231},
        {"ValueOfFieldInteger", 245},
        {"ValueOfFieldString", 246},
        {"SysAdminPassword", 514},
        {"ConnectionType", 522},
        {"ModelParamValue", 1903},
        {"ModelParamNumber", 1904},
        {"BinaryConversion", 1974},
        {"TagNumber", 2177},
        {"TagType", 2178},
        {"TagValueInt", 2179},
        {"TagValueStr", 2180},
        {"FNOSUSupportStatus", 2461},
        {"Summ17", 247200},
        {"ProductAssignedStatus", 247299},
        {"Summ18", 247300},
        {"Summ19", 247400},
        {"Summ20", 247500},
        {"TaxValue7", 247600},
        {"TaxValue8", 247700},
        {"TaxValue9", 247800},
        {"TaxValue10", 247900},
        {"AddTaxesEnabled", 248000},
        {"TaxValue7Enabled", 248100},
        {"TaxValue8Enabled", 248200},
        {"TaxValue9Enabled", 248300},
        {"TaxValue10Enabled", 248400},
    };
    // Lookup must work both ways: the name yields the id, and the id yields a property whose name
    // matches with case, which also shows each listed name is a property.
    for (const auto& c : cases) {
        EXPECT_EQ(ZelvikDispIdOfName(c.Name), c.DispId) << c.Name;
        const auto* info = FindZelvikProperty(c.DispId);
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_STREQ(info->Name, c.Name);
    }
}

TEST(ZelvikTables, DispIdsAreUniqueAndPropertiesKeepTheirRange)
{
    QSet<int> ids;
    QSet<QString> names;
    for (const auto& m : ZelvikMethods()) {
        ids.insert(m.DispId);
        names.insert(QString::fromLatin1(m.Name).toLower());
        // The lookup must return the table's own entry, not a copy, since the addresses are
        // compared.
        EXPECT_EQ(FindZelvikMethod(m.DispId), &m);
    }
    for (const auto& p : ZelvikProperties()) {
        ids.insert(p.DispId);
        names.insert(QString::fromLatin1(p.Name).toLower());
        // For example, 2471 and 247299 pass, 247600 passes as a multiple of 100 in the late range,
        // and 2472 and 247650 fail.
        const bool early = p.DispId >= 11 && p.DispId <= 2471;
        const bool late = p.DispId == 247299 || (p.DispId >= 247200 && p.DispId <= 248400 && p.DispId % 100 == 0);
        EXPECT_TRUE(early || late) << p.Name << " " << p.DispId;
    }
    const qsizetype members = qsizetype(ZelvikMethods().size() + ZelvikProperties().size());
    // Set sizes equal to the member count mean no two members share an id or a name differing only
    // in case, methods and properties taken together.
    EXPECT_EQ(ids.size(), members);
    EXPECT_EQ(names.size(), members);
}

TEST(ZelvikTables, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(ZelvikDispIdOfName("password"), 188);
    EXPECT_EQ(ZelvikDispIdOfName("RESULTCODE"), 201);
    EXPECT_EQ(ZelvikDispIdOfName("getecrstatus"), ZelvikDispIdOfName("GetECRStatus"));
    EXPECT_EQ(ZelvikDispIdOfName("NoSuchMember"), -1);
    // 5 lies below the lowest property id, and 188 is Password, so the method lookup does not
    // answer for property ids.
    EXPECT_EQ(FindZelvikProperty(5), nullptr);
    EXPECT_EQ(FindZelvikMethod(188), nullptr);
}
