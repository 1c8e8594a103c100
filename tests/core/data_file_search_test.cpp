// Where the data files are: each found by its own search along PATH (the
// current directory first), and on first use the two names beside the
// program's own file found along PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include "core/data_file_search.h"
#include "tests/support/deep_dir.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

TEST(FindDataFiles, EachFileIsFoundByItsOwnSearch) {
    struct {
        const char* name;
        const char* pro;  // where client.pro lies: "" nowhere, "." here, else a folder on PATH
        const char* prd;
        const char* wantPro;
        const char* wantPrd;
    } cases[] = {
        {"both here", ".", ".", "client.pro", "client.prd"},
        {"log on PATH", ".", "b", "client.pro", "b/client.prd"},
        {"both on PATH, apart", "b", "a", "b/client.pro", "a/client.prd"},
        {"no log", "a", "", "a/client.pro", ""},
        {"none", "", "", "", ""},
    };
    for (auto& c : cases) {
        TempDir dir;
        mkdir("a", 0755);
        mkdir("b", 0755);
        ScopedEnv path("PATH", dir.file("a") + ":" + dir.file("b"));
        if (*c.pro) WriteFileBytes(std::string(c.pro) + "/client.pro", {1});
        if (*c.prd) WriteFileBytes(std::string(c.prd) + "/client.prd", {});
        DataFilePaths found = FindDataFiles();
        EXPECT_EQ(found.projectFile, *c.wantPro ? dir.file(c.wantPro) : "") << c.name;
        EXPECT_EQ(found.timeLog, *c.wantPrd ? dir.file(c.wantPrd) : "") << c.name;
    }
}

TEST(DataFilesBesideProgram, AreTheTwoNamesInTheProgramsFolder) {
    TempDir dir;
    mkdir("tools", 0755);
    mkdir("here", 0755);
    WriteFileBytes("tools/client.exe", {});
    // Only the program's own file tells where first-use data goes; a data
    // file elsewhere on PATH does not.
    WriteFileBytes("here/client.pro", {});
    ScopedEnv path("PATH", dir.file("here") + ":" + dir.file("tools"));
    DataFilePaths beside = DataFilesBesideProgram();
    EXPECT_EQ(beside.projectFile, dir.file("tools/client.pro"));
    EXPECT_EQ(beside.timeLog, dir.file("tools/client.prd"));
}

TEST(DataFilesBesideProgram, NoProgramOnPathGivesNoPlace) {
    TempDir dir;
    ScopedEnv path("PATH", dir.file("missing"));
    DataFilePaths beside = DataFilesBesideProgram();
    EXPECT_EQ(beside.projectFile, "");
    EXPECT_EQ(beside.timeLog, "");
}

// In a current directory too deep for an absolute name, the program found
// there by its relative name puts the data files beside it by relative names.
TEST(DataFilesBesideProgram, ProgramInADeepCurrentDirectoryGivesRelativeNames) {
    TempDir dir;
    DeepCurrentDir deep(5000);
    WriteFileBytes("client.exe", {});
    ScopedEnv path("PATH", "/nonexistent");
    DataFilePaths beside = DataFilesBesideProgram();
    EXPECT_EQ(beside.projectFile, "client.pro");
    EXPECT_EQ(beside.timeLog, "client.prd");
}
