// Help instances: where the help library is looked for, and the three
// outcomes of creating an instance — no library (no handle), a library that
// cannot be read or parsed (a handle with an error), a good one (a handle, 0).
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include "dos_syscalls.h"
#include "help.h"
#include "tests/support/help_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Creates help instances against files in a temporary folder and checks both results, the handle
// returned and the code left in the HELPINIT record. A lookup or creation test lays out its files
// first, fills a record through HelpInitFor and passes it to WinCreateHelpInstance; a handle that
// comes back is destroyed again. The HELP variable and the fault table belong to the whole
// process, so the tests that change them put them back right after the creation, before a failed
// assertion can leave the test.
const std::string kGood = HelpLibraryText(3);

struct LookupCase {
    const char* name;
    const char* libraryIn; // "" : nowhere; "." : the current directory; else a folder named on HELP
    const char* helpValue; // HELP, with {dir} for the temporary directory; null: unset
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class HelpLookup : public ::testing::TestWithParam<LookupCase> {};

// The record keeps only the pointer, so the text behind library must outlive its use. All other
// fields stay zero, so no help table is asked for.
HELPINIT HelpInitFor(const char* library)
{
    HELPINIT init{};
    init.cb = 44;
    init.pszHelpWindowTitle = "Test Help";
    init.pszHelpLibraryName = library;
    return init;
}

TEST_P(HelpLookup, FindsTheLibraryHereOrAlongHelp)
{
    TempDir dir;
    const LookupCase& c = GetParam();
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    // A folder that bears the library's name is passed over.
    std::filesystem::create_directory(dir.file("a/client.hlp"));
    // An empty libraryIn takes neither branch: no library is written, and the folder a/client.hlp
    // is the only thing that bears the name.
    if (std::string(c.libraryIn) == ".")
        WriteTextFile(dir.file("client.hlp"), kGood);
    else if (*c.libraryIn)
        WriteTextFile(dir.file(std::string(c.libraryIn) + "/client.hlp"), kGood);
    if (c.helpValue) {
        std::string value = c.helpValue;
        // Replaces one {dir} (5 characters) per turn until none is left: with /tmp/t,
        // "{dir}/a:{dir}/b" becomes "/tmp/t/a:/tmp/t/b".
        for (size_t at; (at = value.find("{dir}")) != std::string::npos;)
            value.replace(at, 5, dir.path());
        setenv("HELP", value.c_str(), 1);
    } else {
        // A HELP inherited from the caller's environment could otherwise lead to a library the
        // case does not expect.
        unsetenv("HELP");
    }

    HELPINIT init = HelpInitFor("client.hlp");
    HWND help = WinCreateHelpInstance(0, &init);
    unsetenv("HELP");
    if (!*c.libraryIn) {
        EXPECT_EQ(help, 0u);
        // An unreadable library gives this same code but with a handle, so only the handle tells
        // the two outcomes apart.
        EXPECT_EQ(init.ulReturnCode, HMERR_OPEN_LIB_FILE);
        return;
    }
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_NO_ERROR);
    EXPECT_TRUE(WinAssociateHelpInstance(help, 5));
    // Handle 0 is accepted here, while a number that is no instance is refused (see
    // NoLibraryNameOrRecordGivesNoHandle).
    EXPECT_TRUE(WinAssociateHelpInstance(0, 5));
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    // The first destroy ended the instance, so its handle is no longer known.
    EXPECT_FALSE(WinDestroyHelpInstance(help));
}

// SecondFolderOfHelp covers three rules in one list: a is passed over because its client.hlp is a
// folder, the empty entry between the colons is skipped, and the trailing slash of b/ does no
// harm.
INSTANTIATE_TEST_SUITE_P(Places, HelpLookup,
                         ::testing::Values(LookupCase{"Nowhere", "", nullptr},
                                           LookupCase{"NowhereAlongHelp", "", "{dir}/a:{dir}/b"},
                                           LookupCase{"CurrentDirectory", ".", nullptr},
                                           LookupCase{"SecondFolderOfHelp", "b", "{dir}/a::{dir}/b/"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    const char* content; // null: a good library whose read fails
    ULONG returnCode;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class HelpCreation : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(HelpCreation, GivesAHandleWhoseReturnCodeSaysIfTheLibraryCanBeUsed)
{
    TempDir dir;
    const OutcomeCase& c = GetParam();
    WriteTextFile(dir.file("client.hlp"), c.content ? c.content : kGood);
    // The file itself is good and can be opened; only the first read fails, with EIO, through the
    // wrappers that DosFaultInstall puts into the table.
    if (!c.content) {
        DosFaultInstall();
        DosFaultArm(DOS_READ, 1, EIO, DOS_FAULT_ONCE);
    }
    HELPINIT init = HelpInitFor("client.hlp");
    // HelpInitFor leaves 0 here, which would look like success; 77 shows that the creation really
    // writes the code, also when all went well.
    init.ulReturnCode = 77;
    HWND help = WinCreateHelpInstance(0, &init);
    DosFaultReset();
    DosFaultUninstall();
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, c.returnCode);
    EXPECT_TRUE(WinDestroyHelpInstance(help));
}

INSTANTIATE_TEST_SUITE_P(Libraries, HelpCreation,
                         ::testing::Values(OutcomeCase{"Good", kGood.c_str(), HMERR_NO_ERROR},
                                           OutcomeCase{"NotALibrary", "x", HMERR_LOAD_LIB_FILE},
                                           OutcomeCase{"DamagedPanel", "vellmora-help 1\n:panel 0 Broken\n",
                                                       HMERR_LOAD_LIB_FILE},
                                           OutcomeCase{"Unreadable", nullptr, HMERR_OPEN_LIB_FILE}),
                         [](const auto& info) { return std::string(info.param.name); });

// The library is good, so the code can come only from the table; the instance still gets a handle,
// which has to be destroyed.
TEST(HelpCreation, AHelpTableThatIsNotAmongTheResourcesIsAnError)
{
    TempDir dir;
    WriteTextFile(dir.file("client.hlp"), kGood);
    HELPINIT init = HelpInitFor("client.hlp");
    init.phtHelpTable = HelpTableFromResource(857); // no resources are registered here
    HWND help = WinCreateHelpInstance(0, &init);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_LOAD_HELP_TABLE);
    EXPECT_TRUE(WinDestroyHelpInstance(help));
}

TEST(HelpCreation, AnAbsoluteNameIsTakenAsItStands)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("lib"));
    WriteTextFile(dir.file("lib/other.hlp"), kGood);
    // A decoy: if the folder were dropped from the name and other.hlp found here, the text would
    // not parse and the code would not be HMERR_NO_ERROR.
    WriteTextFile(dir.file("other.hlp"), "damaged");
    std::string path = dir.file("lib/other.hlp");
    HELPINIT init = HelpInitFor(path.c_str());
    HWND help = WinCreateHelpInstance(0, &init);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, HMERR_NO_ERROR);
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    std::string missing = dir.file("lib/none.hlp");
    HELPINIT none = HelpInitFor(missing.c_str());
    EXPECT_EQ(WinCreateHelpInstance(0, &none), 0u);
}

// A zeroed record has a null library name; with a null record there is not even a place for a
// code, so 0 is the whole answer.
TEST(HelpInstance, NoLibraryNameOrRecordGivesNoHandle)
{
    TempDir dir;
    HELPINIT init{};
    EXPECT_EQ(WinCreateHelpInstance(0, &init), 0u);
    EXPECT_EQ(WinCreateHelpInstance(0, nullptr), 0u);
    EXPECT_FALSE(WinDestroyHelpInstance(0));
    EXPECT_FALSE(WinAssociateHelpInstance(12345, 5));
}

} // namespace
