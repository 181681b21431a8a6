/*
 * Checks that platform::LibraryFunction resolves a function from a shared library into a callable
 * pointer, and that a missing library or symbol raises std::runtime_error naming both the library
 * and what was missing.
 */
#include "platform/LibraryAtFirstUse.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

TEST(LibraryAtFirstUse, AFunctionOfALoadedLibraryIsCalledThroughItsPointer)
{
    // The template argument gives the pointer the signature of std::strlen, so it is called like
    // the library function itself.
    const auto length = platform::LibraryFunction<decltype(std::strlen)>("libc.so.6", "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("eleven char"), 11u);
}

TEST(LibraryAtFirstUse, AMissingLibraryOrFunctionIsRaisedWithWhatIsMissing)
{
    const struct {
        const char* soname;
        const char* name;
        const char* told;
    } cases[] = {
        {"libkkt-never-installed.so.0", "strlen", "libkkt-never-installed.so.0"},
        {"libc.so.6", "kkt_no_such_function", "kkt_no_such_function"},
    };
    for (const auto& c : cases) {
        try {
            // Called only to see whether it throws; reaching the next line means the lookup
            // succeeded when it should not have.
            platform::LibraryFunction(c.soname, c.name);
            ADD_FAILURE() << c.soname << " " << c.name << " was found";
        } catch (const std::runtime_error& error) {
            // The message must name the missing item and also the library, so a missing function
            // still reports which soname was searched.
            EXPECT_NE(std::string(error.what()).find(c.told), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.soname), std::string::npos) << error.what();
        }
    }
}
