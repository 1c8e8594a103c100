// Help instances: where the help library is looked for, no handle when it is
// nowhere, and an instance that reports it cannot be used when it is found.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include "help.h"
#include "tests/support/temp_dir.h"

namespace {

struct LookupCase {
    const char* name;
    const char* libraryIn;   // "" : nowhere; "." : the current directory; else a folder named on HELP
    const char* helpValue;   // HELP, with {dir} for the temporary directory; null: unset
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class HelpLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HelpLookup, FindsTheLibraryHereOrAlongHelp) {
    TempDir dir;
    const LookupCase& c = GetParam();
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    if (std::string(c.libraryIn) == ".")
        WriteFileBytes(dir.file("client.hlp"), {'x'});
    else if (*c.libraryIn)
        WriteFileBytes(dir.file(std::string(c.libraryIn) + "/client.hlp"), {'x'});
    if (c.helpValue) {
        std::string value = c.helpValue;
        for (size_t at; (at = value.find("{dir}")) != std::string::npos;) value.replace(at, 5, dir.path());
        setenv("HELP", value.c_str(), 1);
    } else {
        unsetenv("HELP");
    }

    HELPINIT init{};
    init.cb = 44;
    init.pszHelpLibraryName = "client.hlp";
    HWND help = WinCreateHelpInstance(0, &init);
    unsetenv("HELP");
    if (!*c.libraryIn) {
        EXPECT_EQ(help, 0u);
        EXPECT_NE(init.ulReturnCode, 0u);
        return;
    }
    ASSERT_NE(help, 0u);
    // Reading a library is not done yet: the instance says it cannot be used.
    EXPECT_NE(init.ulReturnCode, 0u);
    EXPECT_TRUE(WinAssociateHelpInstance(help, 5));
    EXPECT_TRUE(WinAssociateHelpInstance(0, 5));
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    EXPECT_FALSE(WinDestroyHelpInstance(help));
}

INSTANTIATE_TEST_SUITE_P(Places, HelpLookup,
                         ::testing::Values(LookupCase{"Nowhere", "", nullptr},
                                           LookupCase{"NowhereAlongHelp", "", "{dir}/a:{dir}/b"},
                                           LookupCase{"CurrentDirectory", ".", nullptr},
                                           LookupCase{"SecondFolderOfHelp", "b", "{dir}/a::{dir}/b/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpInstance, NoLibraryNameOrRecordGivesNoHandle) {
    TempDir dir;
    HELPINIT init{};
    EXPECT_EQ(WinCreateHelpInstance(0, &init), 0u);
    EXPECT_EQ(WinCreateHelpInstance(0, nullptr), 0u);
    EXPECT_FALSE(WinDestroyHelpInstance(0));
    EXPECT_FALSE(WinAssociateHelpInstance(12345, 5));
}

}  // namespace
